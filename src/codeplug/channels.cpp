/*
 * Creates, edits and deletes channels in a CodeplugRecord that ChannelStore holds by reference,
 * and records each edit as a RecordChange for undo. A group's channels fill slots 1 to
 * GroupChannelCount; a channel's number (ChannelNo) is separate from its slot, so lookups go
 * through FindSlot. StoreChannelField copies the whole record, runs StoreInPlace and diffs the two
 * copies with ChangeBetween. This means side effects such as a simplex TX following RX, or a moved
 * emergency channel, land in the same change. Undo and Redo write a change's saved group lists,
 * option words and message lines back through Put. The free functions turn stored values into the
 * grid's cell texts and list positions.
 */
#include "codeplug/channels.h"

#include <algorithm>

#include "i18n/captions.h"

namespace rq {

namespace {

bool ValidGroup(int group) { return group >= 0 && group < GroupCount; }

// The 0/1 word behind a switch or the scan mark; null for other fields.
template <class Channel>
auto SwitchField(Channel& ch, int field) -> decltype(&ch.Busy) {
    // The return type follows the constness of Channel, so a const ChannelEntry gives a const
    // pointer. Only rows with a flag member match: the switches and the scan mark.
    for (const ChannelFieldDef& f : ChannelFields())
        if (f.field == field && f.flag) return &(ch.*f.flag);
    return nullptr;
}

std::string_view TrimSpaces(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

// Both stored texts name the same frequency ("2802" and "28020000" do).
bool SameFrequency(const FixedText<8>& a, const FixedText<8>& b, const BandLimits& band) {
    const DisplayResult x = ToDisplayFrequency(a.raw(), band);
    const DisplayResult y = ToDisplayFrequency(b.raw(), band);
    return !x.notNumeric && !y.notNumeric && !x.text.empty() && x.text == y.text;
}

}  // namespace

std::vector<std::string> ListTexts(int field, i18n::Language language) {
    // Any other language gets empty lists. ChannelCellText then shows a switch or scan cell as
    // kUnknownCell.
    if (language != i18n::English && language != i18n::Chinese) return {};
    if (field >= FieldBusy && field <= FieldRb)
        return {i18n::Caption("frmCommChInfo.Option0", language),
                i18n::Caption("frmCommChInfo.Option1", language)};
    if (field == FieldScan)
        return {i18n::Caption("frmCommChInfo.Scan0", language), i18n::Caption("frmCommChInfo.Scan1", language)};
    if (field == FieldDecode || field == FieldEncode) {
        // The codes read the same in every language; "no tone" is a word of the language.
        std::vector<std::string> list(ToneList().begin(), ToneList().end());
        // Position 0 of the shared tone list reads "Off"; only that entry is swapped for the
        // language's caption.
        list[0] = i18n::Caption("frmCommChInfo.Tone0", language);
        return list;
    }
    return {};
}

int ChannelListPosition(const ChannelEntry& ch, int field) {
    if (field == FieldDecode) return ToneToPosition(ch.DecodeType, ch.DecodeCtcss, ch.DecodeDcs);
    if (field == FieldEncode) return ToneToPosition(ch.EncodeType, ch.EncodeCtcss, ch.EncodeDcs);
    // A frequency field has no flag, so it falls through to -1, like a damaged flag that is
    // neither 0 nor 1.
    if (const int16_t* flag = SwitchField(ch, field)) return *flag == 0 || *flag == 1 ? *flag : -1;
    return -1;
}

CellText ChannelCellText(const ChannelEntry& ch, int field, i18n::Language language, const BandLimits& band) {
    if (field == FieldRx || field == FieldTx) {
        // ToDisplayFrequency gives empty text for a blank or all-F stored value and does not flag
        // it. The RX case below turns that into the band's lower limit with notNumeric set, while
        // a blank TX stays an empty cell.
        auto d = ToDisplayFrequency(field == FieldRx ? ch.RxFreq.raw() : ch.TxFreq.raw(), band);
        // A channel exists only with a receive frequency: a blank one is damage, shown
        // like any stored text that is not a number rather than as an empty row.
        if (field == FieldRx && d.text.empty()) return {FormatShortest(band.low), true};
        return {d.text, d.notNumeric};
    }
    if (!IsListField(field)) return {};
    // A stored value no list entry stands for (a damaged file) shows as "?": a blank cell
    // would read as a channel without that setting, and the value must be chosen anew
    // before the channel can be written.
    const int p = ChannelListPosition(ch, field);
    if (field == FieldDecode || field == FieldEncode) {
        if (p < 0) return {kUnknownCell, false};
        // Position 0 is the only tone entry that differs by language; CTCSS and DCS entries come
        // straight from the shared tone list.
        return {p == 0 ? i18n::Caption("frmCommChInfo.Tone0", language) : ToneListText(p), false};
    }
    const auto list = ListTexts(field, language);
    if (p < 0 || p >= static_cast<int>(list.size())) return {kUnknownCell, false};
    return {list[static_cast<std::size_t>(p)], false};
}

int ChannelStore::ChannelCount(int group) const {
    if (!ValidGroup(group)) return 0;
    // Clamped so that a damaged count can never make FindSlot or a loop walk past the group's
    // slots.
    return std::clamp<int>(rec_.GroupChannelCount[group], 0, ChannelsPerGroup);
}

// Linear search over the occupied slots only. Slots are 1-based, so 0 can safely mean the channel
// number is absent.
int ChannelStore::FindSlot(int group, int channelNo) const {
    const int count = ChannelCount(group);
    for (int s = 1; s <= count; ++s)
        if (rec_.slot(group, s).ChannelNo == channelNo) return s;
    return 0;
}

// The channel goes at slot count+1, after the existing ones, so the group's slot order is order of
// adding, not channel number.
bool ChannelStore::AddChannel(int channelNo, int group, std::string_view rxText) {
    if (!ValidGroup(group) || channelNo < 1 || channelNo > ChannelsPerGroup) return false;
    const int count = ChannelCount(group);
    if (count >= ChannelsPerGroup || FindSlot(group, channelNo) != 0) return false;
    rec_.GroupChannelCount[group] = static_cast<int16_t>(count + 1);
    ChannelEntry& ch = rec_.slot(group, count + 1);
    // StoreInPlace passes text it has already normalised. Text that is not a number would be
    // stored as the band's lower limit.
    const std::string stored = ToStoredFrequency(rxText, band_);
    ch.ChannelNo = static_cast<int16_t>(channelNo);
    ch.InUse = 1;
    ch.RxFreq.assign(stored);
    // A new channel starts simplex, with TX equal to RX; StoreInPlace later relies on that
    // equality to keep TX following RX.
    ch.TxFreq.assign(stored);
    for (const ChannelFieldDef& f : ChannelFields())
        if (f.flag) ch.*f.flag = f.newChannel;
    return true;
}

// An invalid group gives a count of 0, so every slot fails the range test and nothing is touched.
bool ChannelStore::DeleteChannel(int slot, int group) {
    const int count = ChannelCount(group);
    if (slot < 1 || slot > count) return false;
    // Each later slot moves down by one, which keeps slots 1..count occupied with no gap.
    for (int s = slot; s < count; ++s) rec_.slot(group, s) = rec_.slot(group, s + 1);
    rec_.GroupChannelCount[group] = static_cast<int16_t>(count - 1);
    return true;
}

// Frequency text goes through ToStoredFrequency without range checking; StoreInPlace normalises it
// first.
bool ChannelStore::SetChannelField(ChannelEntry& ch, int field, const CellValue& value) const {
    if (IsFrequencyField(field)) {
        const auto* text = std::get_if<std::string>(&value);
        if (!text) return false;
        const std::string stored = ToStoredFrequency(*text, band_);
        (field == FieldRx ? ch.RxFreq : ch.TxFreq).assign(stored);
        return true;
    }
    const auto* pos = std::get_if<int>(&value);
    if (!pos || !IsListField(field)) return false;
    if (field == FieldDecode || field == FieldEncode) {
        // All three words of the tone are rewritten together, so a switch from CTCSS to DCS leaves
        // no stale type word. PositionToTone zeroes the index that goes unused.
        if (*pos < 0 || *pos >= ToneListSize) return false;
        const ToneFields t = PositionToTone(*pos);
        if (field == FieldDecode) {
            ch.DecodeType = t.type;
            ch.DecodeCtcss = t.ctcss;
            ch.DecodeDcs = t.dcs;
        } else {
            ch.EncodeType = t.type;
            ch.EncodeCtcss = t.ctcss;
            ch.EncodeDcs = t.dcs;
        }
        return true;
    }
    int16_t* flag = SwitchField(ch, field);
    if (!flag || (*pos != 0 && *pos != 1)) return false;
    *flag = static_cast<int16_t>(*pos);
    return true;
}

// n is a channel number (1-based). If the group lacks it, the emergency channel falls back to the
// channel in slot 1, and to 0 for an empty group.
int ChannelStore::CheckEmergencyChannel(int group, int n) const {
    if (FindSlot(group, n) != 0) return n;
    if (ChannelCount(group) == 0) return 0;
    return rec_.slot(group, 1).ChannelNo;
}

void ChannelStore::RecheckEmergencyChannels() {
    for (int g = 0; g < GroupCount; ++g) {
        // The record keeps the emergency channel 0-based, hence the +1 going in and -1 coming out.
        // For example, stored 4 means channel 5; if channel 5 is gone and slot 1 holds channel 2,
        // stored becomes 1. An empty group ends up storing -1.
        const int n = CheckEmergencyChannel(g, rec_.emergencyChannel(g) + 1);
        rec_.emergencyChannel(g) = static_cast<int16_t>(n - 1);
    }
}

StoreResult ChannelStore::StoreChannelField(int group, int channelNo, int field, const CellValue& value) {
    const CodeplugRecord before = rec_;
    StoreResult out = StoreInPlace(group, channelNo, field, value);
    // A diff of two whole-record copies, so anything StoreInPlace touched, such as the emergency
    // recheck or the TX moved along with RX, is part of the one undoable change.
    out.change = ChangeBetween(before, rec_);
    // Overrides the first changed group that ChangeBetween picked, so the caller returns to the
    // cell that was edited.
    out.change.group = group;
    out.change.channelNo = channelNo;
    return out;
}

StoreResult ChannelStore::StoreInPlace(int group, int channelNo, int field, const CellValue& value) {
    using Effect = StoreResult::Effect;
    StoreResult out;
    if (!ValidGroup(group) || channelNo < 1 || channelNo > ChannelsPerGroup ||
        !(IsFrequencyField(field) || IsListField(field))) {
        out.effect = Effect::Refused;
        return out;
    }

    CellValue v = value;
    bool cleared = false;
    if (IsFrequencyField(field)) {
        const auto* text = std::get_if<std::string>(&value);
        if (!text) {
            out.effect = Effect::Refused;
            return out;
        }
        // Only the outer blanks are trimmed; text that is nothing but blanks counts as clearing
        // the field.
        const auto typed = TrimSpaces(*text);
        cleared = typed.empty();
        std::string normal;
        if (!cleared) {
            // For an out-of-range TX, NormaliseFrequency does return the band edge, but the return
            // just below discards it. A rejected value therefore always keeps the old one and
            // comes back as Unchanged with RangeError.
            const NormaliseResult n = NormaliseFrequency(typed, field == FieldTx, band_);
            if (n.outOfRange) out.warning = i18n::Msg::RangeError;
            // A typo keeps the old value: only clearing RX deletes, and a TX the user
            // never chose (the band edge) must not stand in for a mistyped one.
            if (n.outOfRange || n.text.empty()) return out;
            normal = n.text;
            out.rounded = n.rounded;
        }
        // A cleared field carries on as an empty string; the branches below decide what clearing
        // means for RX and for TX.
        v = normal;
    } else if (!std::holds_alternative<int>(value)) {
        out.effect = Effect::Refused;
        return out;
    }

    const int slot = FindSlot(group, channelNo);
    if (slot == 0) {
        // A missing channel is created from a typed RX only.
        if (field != FieldRx || std::get<std::string>(v).empty()) return out;
        // AddChannel fails only on a full group here, because the number and group were checked
        // above and FindSlot found no such channel.
        if (!AddChannel(channelNo, group, std::get<std::string>(v))) {
            out.effect = Effect::Refused;
            return out;
        }
        RecheckEmergencyChannels();
        out.effect = Effect::Added;
        return out;
    }

    if (field == FieldRx && cleared) {
        // Clearing the RX of a group's only channel reports Unchanged, because a group always
        // keeps at least one channel.
        if (ChannelCount(group) > 1) {
            DeleteChannel(slot, group);
            RecheckEmergencyChannels();
            out.effect = Effect::Deleted;
        }
        return out;
    }

    ChannelEntry& ch = rec_.slot(group, slot);
    // A cleared TX takes the RX as shown. A damaged RX shows as the band's lower limit, so that
    // value is copied and NotIsNumeric is reported.
    if (field == FieldTx && std::get<std::string>(v).empty()) {
        const DisplayResult rx = ToDisplayFrequency(ch.RxFreq.raw(), band_);
        if (rx.notNumeric) out.warning = i18n::Msg::NotIsNumeric;
        v = rx.text;
    }
    const ChannelEntry before = ch;
    // A simplex channel stays simplex: its TX follows a new RX. A repeater or split
    // channel keeps the TX the user gave it.
    const bool simplex = field == FieldRx && SameFrequency(ch.RxFreq, ch.TxFreq, band_);
    if (!SetChannelField(ch, field, v)) {
        out.effect = Effect::Refused;
        return out;
    }
    // Cannot fail, since v already passed as RX text; TX gets the same normalised value.
    if (simplex) SetChannelField(ch, FieldTx, v);
    out.effect = ch == before ? Effect::Unchanged : Effect::Changed;
    return out;
}

bool ChannelStore::DeleteChannels(int group, const std::vector<int>& channelNos, RecordChange& change) {
    // Numbers are deduplicated and absent ones dropped first. The request is refused if the
    // remaining numbers cover every channel of the group.
    if (!ValidGroup(group)) return false;
    std::vector<int> present;
    for (int n : channelNos)
        if (FindSlot(group, n) != 0 && std::find(present.begin(), present.end(), n) == present.end())
            present.push_back(n);
    if (present.empty() || static_cast<int>(present.size()) >= ChannelCount(group)) return false;
    const CodeplugRecord before = rec_;
    // The slot is looked up again before each delete, because every earlier delete has moved the
    // later channels down.
    for (int n : present) DeleteChannel(FindSlot(group, n), group);
    RecheckEmergencyChannels();
    change = ChangeBetween(before, rec_);
    change.group = group;
    // The change points at the lowest removed number, whatever order the caller listed them in.
    change.channelNo = *std::min_element(present.begin(), present.end());
    return true;
}

RecordChange ChannelStore::StoreOptionWords(const std::array<int16_t, OptionWordCount>& words) {
    const CodeplugRecord before = rec_;
    rec_.OptionalFeatures = words;
    return ChangeBetween(before, rec_);
}

RecordChange ChannelStore::StoreMessageLine(int line, std::string_view bytes) {
    const CodeplugRecord before = rec_;
    if (line == 1 || line == 2) {
        FixedText<32>& field = line == 1 ? rec_.EmbeddedMessage.Line1 : rec_.EmbeddedMessage.Line2;
        // Longer input is cut to the field's 32 bytes before it is stored.
        field.assignWithNul(bytes.substr(0, FixedText<32>::Size));
    }
    return ChangeBetween(before, rec_);
}

RecordChange ChannelStore::StoreEmergencyChannel(int group, int channelNo) {
    const CodeplugRecord before = rec_;
    // An invalid group stores nothing, which leaves the change empty while it still names that
    // group.
    if (ValidGroup(group)) rec_.emergencyChannel(group) = static_cast<int16_t>(channelNo - 1);
    RecordChange change = ChangeBetween(before, rec_);
    change.group = group;
    return change;
}

std::optional<RecordChange> ChannelStore::Apply(const std::function<bool(CodeplugRecord&)>& apply) {
    const CodeplugRecord before = rec_;
    // The snapshot is just dropped on false, so apply must not have touched the record in that
    // case.
    if (!apply(rec_)) return std::nullopt;
    return ChangeBetween(before, rec_);
}

std::optional<std::pair<int, int>> ChannelStore::FindFrequency(std::string_view text, int fromGroup,
                                                               int fromChannel) const {
    const std::string_view wanted = TrimSpaces(text);
    if (wanted.empty()) return std::nullopt;
    constexpr int kPlaces = GroupCount * ChannelsPerGroup;
    // Places are numbered group * ChannelsPerGroup + channelNo - 1, by channel number, not slot.
    const int start =
        (ValidGroup(fromGroup) ? fromGroup : 0) * ChannelsPerGroup + std::clamp(fromChannel, 1, 60) - 1;
    // Steps run from 1 to kPlaces, so the start place itself is tested last: (start + kPlaces) %
    // kPlaces == start. With 60 channels per group, starting at group 0, channel 60 moves first to
    // group 1, channel 1.
    for (int step = 1; step <= kPlaces; ++step) {
        const int place = (start + step) % kPlaces;
        const int group = place / ChannelsPerGroup;
        const int slot = FindSlot(group, place % ChannelsPerGroup + 1);
        if (slot == 0) continue;
        const ChannelEntry& ch = rec_.slot(group, slot);
        for (int field : {FieldRx, FieldTx})
            if (ChannelCellText(ch, field, i18n::English, band_).text.find(wanted) != std::string::npos)
                return std::pair{group, static_cast<int>(ch.ChannelNo)};
    }
    return std::nullopt;
}

int ChannelStore::NextFreeChannel(int group, int channelNo) const {
    for (int step = 1; step <= ChannelsPerGroup; ++step) {
        // Wraps round to 1. With 60 per group, channelNo 5 tries 6 first, channelNo 60 tries 1
        // first, and channelNo 0 starts at 1.
        const int n = (std::clamp(channelNo, 0, ChannelsPerGroup) + step - 1) % ChannelsPerGroup + 1;
        if (FindSlot(group, n) == 0) return n;
    }
    return 0;
}

// ---------------------------------------------------------------------------------

namespace {

// Copies the count and the whole slot array, so unused slots count too when two lists are
// compared.
RecordParts::GroupList ListOf(const CodeplugRecord& rec, int group) {
    return {rec.GroupChannelCount[group], rec.ChannelSlots[group]};
}

// Writes back only the parts the change holds, so undoing one change leaves parts that other
// changes edited alone.
void Put(const RecordParts& parts, CodeplugRecord& rec) {
    for (int g = 0; g < GroupCount; ++g) {
        if (!parts.groups[g]) continue;
        rec.GroupChannelCount[g] = parts.groups[g]->count;
        rec.ChannelSlots[g] = parts.groups[g]->entries;
    }
    if (parts.options) rec.OptionalFeatures = *parts.options;
    if (parts.messages) rec.EmbeddedMessage = *parts.messages;
}

}  // namespace

RecordChange ChangeBetween(const CodeplugRecord& before, const CodeplugRecord& after) {
    RecordChange c;
    for (int g = 0; g < GroupCount; ++g) {
        RecordParts::GroupList was = ListOf(before, g), now = ListOf(after, g);
        if (was == now) continue;
        c.before.groups[g] = std::move(was);
        c.after.groups[g] = std::move(now);
        // The first group that differs becomes the change's location; if no group differs it stays
        // -1.
        if (c.group < 0) c.group = g;
    }
    if (before.OptionalFeatures != after.OptionalFeatures) {
        c.before.options = before.OptionalFeatures;
        c.after.options = after.OptionalFeatures;
    }
    if (!(before.EmbeddedMessage == after.EmbeddedMessage)) {
        c.before.messages = before.EmbeddedMessage;
        c.after.messages = after.EmbeddedMessage;
    }
    return c;
}

// ChangeBetween fills before and after together, so checking after alone is enough.
bool RecordChange::empty() const {
    for (const auto& g : after.groups)
        if (g) return false;
    return !after.options && !after.messages;
}

void RecordChange::Undo(CodeplugRecord& rec) const { Put(before, rec); }
void RecordChange::Redo(CodeplugRecord& rec) const { Put(after, rec); }

}  // namespace rq
