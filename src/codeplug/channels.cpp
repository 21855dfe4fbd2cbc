#include "codeplug/channels.h"

#include <algorithm>

#include "i18n/captions.h"

namespace rq {

namespace {

bool ValidGroup(int group) { return group >= 0 && group < GroupCount; }

// The 0/1 word behind a switch or the scan mark; null for other fields.
template <class Channel>
auto SwitchField(Channel& ch, int field) -> decltype(&ch.Busy) {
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
    if (language != i18n::English && language != i18n::Chinese) return {};
    if (field >= FieldBusy && field <= FieldRb)
        return {i18n::Caption("Channel.Disable", language), i18n::Caption("Channel.Enable", language)};
    if (field == FieldScan)
        return {i18n::Caption("Channel.ScanDel", language), i18n::Caption("Channel.ScanAdd", language)};
    if (field == FieldDecode || field == FieldEncode) return {ToneList().begin(), ToneList().end()};
    return {};
}

int ChannelListPosition(const ChannelEntry& ch, int field) {
    if (field == FieldDecode) return ToneToPosition(ch.DecodeType, ch.DecodeCtcss, ch.DecodeDcs);
    if (field == FieldEncode) return ToneToPosition(ch.EncodeType, ch.EncodeCtcss, ch.EncodeDcs);
    if (const int16_t* flag = SwitchField(ch, field)) return *flag == 0 || *flag == 1 ? *flag : -1;
    return -1;
}

CellText ChannelCellText(const ChannelEntry& ch, int field, i18n::Language language, const BandLimits& band) {
    if (field == FieldRx || field == FieldTx) {
        auto d = ToDisplayFrequency(field == FieldRx ? ch.RxFreq.raw() : ch.TxFreq.raw(), band);
        // A channel exists only with a receive frequency: a blank one is damage, shown
        // like any stored text that is not a number rather than as an empty row.
        if (field == FieldRx && d.text.empty()) return {FormatShortest(band.low), true};
        return {d.text, d.notNumeric};
    }
    if (!IsListField(field)) return {};
    const int p = ChannelListPosition(ch, field);
    if (field == FieldDecode || field == FieldEncode) return {ToneListText(p), false};
    const auto list = ListTexts(field, language);
    if (p < 0 || p >= static_cast<int>(list.size())) return {};
    return {list[static_cast<std::size_t>(p)], false};
}

int ChannelStore::ChannelCount(int group) const {
    if (!ValidGroup(group)) return 0;
    return std::clamp<int>(rec_.GroupChannelCount[group], 0, ChannelsPerGroup);
}

int ChannelStore::FindSlot(int group, int channelNo) const {
    const int count = ChannelCount(group);
    for (int s = 1; s <= count; ++s)
        if (rec_.slot(group, s).ChannelNo == channelNo) return s;
    return 0;
}

bool ChannelStore::AddChannel(int channelNo, int group, std::string_view rxText) {
    if (!ValidGroup(group) || channelNo < 1 || channelNo > ChannelsPerGroup) return false;
    const int count = ChannelCount(group);
    if (count >= ChannelsPerGroup || FindSlot(group, channelNo) != 0) return false;
    rec_.GroupChannelCount[group] = static_cast<int16_t>(count + 1);
    ChannelEntry& ch = rec_.slot(group, count + 1);
    const std::string stored = ToStoredFrequency(rxText, band_);
    ch.ChannelNo = static_cast<int16_t>(channelNo);
    ch.InUse = 1;
    ch.RxFreq.assign(stored);
    ch.TxFreq.assign(stored);
    for (const ChannelFieldDef& f : ChannelFields())
        if (f.flag) ch.*f.flag = f.newChannel;
    return true;
}

bool ChannelStore::DeleteChannel(int slot, int group) {
    const int count = ChannelCount(group);
    if (slot < 1 || slot > count) return false;
    for (int s = slot; s < count; ++s) rec_.slot(group, s) = rec_.slot(group, s + 1);
    rec_.GroupChannelCount[group] = static_cast<int16_t>(count - 1);
    return true;
}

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

int ChannelStore::CheckEmergencyChannel(int group, int n) const {
    if (FindSlot(group, n) != 0) return n;
    if (ChannelCount(group) == 0) return 0;
    return rec_.slot(group, 1).ChannelNo;
}

void ChannelStore::RecheckEmergencyChannels() {
    for (int g = 0; g < GroupCount; ++g) {
        const int n = CheckEmergencyChannel(g, rec_.emergencyChannel(g) + 1);
        rec_.emergencyChannel(g) = static_cast<int16_t>(n - 1);
    }
}

StoreResult ChannelStore::StoreChannelField(int group, int channelNo, int field, const CellValue& value) {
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
        const auto typed = TrimSpaces(*text);
        cleared = typed.empty();
        std::string normal;
        if (!cleared) {
            const NormaliseResult n = NormaliseFrequency(typed, field == FieldTx, band_);
            if (n.outOfRange) out.warning = i18n::Msg::RangeError;
            // A typo keeps the old value: only clearing RX deletes, and a TX the user
            // never chose (the band edge) must not stand in for a mistyped one.
            if (n.outOfRange || n.text.empty()) return out;
            normal = n.text;
        }
        v = normal;
    } else if (!std::holds_alternative<int>(value)) {
        out.effect = Effect::Refused;
        return out;
    }

    const int slot = FindSlot(group, channelNo);
    if (slot == 0) {
        // A missing channel is created from a typed RX only.
        if (field != FieldRx || std::get<std::string>(v).empty()) return out;
        if (!AddChannel(channelNo, group, std::get<std::string>(v))) {
            out.effect = Effect::Refused;
            return out;
        }
        RecheckEmergencyChannels();
        out.effect = Effect::Added;
        return out;
    }

    if (field == FieldRx && cleared) {
        if (ChannelCount(group) > 1) {
            DeleteChannel(slot, group);
            RecheckEmergencyChannels();
            out.effect = Effect::Deleted;
        }
        return out;
    }

    ChannelEntry& ch = rec_.slot(group, slot);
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
    if (simplex) SetChannelField(ch, FieldTx, v);
    out.effect = ch == before ? Effect::Unchanged : Effect::Changed;
    return out;
}

}  // namespace rq
