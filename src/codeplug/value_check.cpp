/*
 * Walks a record in file order and collects every value outside what the windows offer. It checks
 * the selected group, then each group's count and its occupied slots (channel number, repeats,
 * frequencies, switch flags, tones), then every option word against its table range, and finally
 * the band. UnreadableChannelCount looks only at the group counts and decides whether the bytes
 * are a channel list at all.
 */
#include "codeplug/value_check.h"

#include <set>

#include "codeplug/channel_fields.h"
#include "codeplug/option_table.h"

namespace rq {

namespace {

// The finding shows the stored text in quotes, e.g. "28AB0000", instead of a number.
std::string Quoted(std::string_view stored) { return "\"" + CutText(stored) + "\""; }

// A stored frequency the grid can show and the radio can hold: eight digits inside the
// band. No value (no TX) is allowed where `blankAllowed`.
bool FrequencyFits(const FixedText<8>& f, const BandLimits& band, bool blankAllowed) {
    const std::string t = CutText(f.raw());
    // Empty text or all F reads as no frequency, which is allowed only where blankAllowed (TX).
    if (t.empty() || t == "FFFFFFFF") return blankAllowed;
    const DisplayResult d = ToDisplayFrequency(t, band);
    if (d.notNumeric || d.text.empty() || t.size() != 8) return false;
    const auto mhz = ParseNumber(d.text);
    // The 1e-7 margin keeps a value parsed exactly at an edge, such as 29.7 against a high edge of
    // 29.7, from failing through rounding.
    return mhz && *mhz >= band.low - 1e-7 && *mhz <= band.high + 1e-7;
}

// Group -1 marks findings tied to no group: the selected group, an option word or the band.
OddValue Finding(OddValue::Kind kind, int group = -1) {
    OddValue v;
    v.kind = kind;
    v.group = group;
    return v;
}

}  // namespace

std::vector<OddValue> FindOddValues(const CodeplugRecord& rec, const BandLimits& band) {
    using Kind = OddValue::Kind;
    std::vector<OddValue> out;
    const auto odd = [&out](OddValue v, long value) {
        v.value = std::to_string(value);
        out.push_back(std::move(v));
    };
    if (rec.CurrentGroup < 0 || rec.CurrentGroup >= GroupCount)
        odd(Finding(Kind::SelectedGroup), rec.CurrentGroup);
    for (int g = 0; g < GroupCount; ++g) {
        const int count = rec.GroupChannelCount[g];
        // The count is reported as stored, but the slot walk goes through occupied(). A count of
        // 75 still walks 60 slots, and -3 walks none.
        if (count < 0 || count > ChannelsPerGroup) odd(Finding(Kind::ChannelCount, g), count);
        // Only numbers inside 1-60 enter the set, so a number seen three times gives two
        // RepeatedNumber findings.
        std::set<int> numbers;
        for (int s = 1; s <= rec.occupied(g); ++s) {
            const ChannelEntry& ch = rec.slot(g, s);
            const bool numbered = ch.ChannelNo >= 1 && ch.ChannelNo <= ChannelsPerGroup;
            const auto at = [&](Kind kind, int field = 0) {
                OddValue v = Finding(kind, g);
                // An out-of-range number cannot name the channel, so channel is 0 and slot
                // identifies it.
                v.channel = numbered ? ch.ChannelNo : 0;
                v.slot = s;
                v.field = field;
                return v;
            };
            if (!numbered) odd(at(Kind::ChannelNumber), ch.ChannelNo);
            else if (!numbers.insert(ch.ChannelNo).second) odd(at(Kind::RepeatedNumber), ch.ChannelNo);
            const auto frequency = [&](ChannelField field, const FixedText<8>& text, bool blankAllowed) {
                if (FrequencyFits(text, band, blankAllowed)) return;
                OddValue v = at(Kind::Field, field);
                v.value = Quoted(text.raw());
                out.push_back(std::move(v));
            };
            // RX must hold a frequency; TX may be blank.
            frequency(FieldRx, ch.RxFreq, false);
            frequency(FieldTx, ch.TxFreq, true);
            for (const ChannelFieldDef& f : ChannelFields()) {
                // Every flag field must be 0 or 1; any other value is reported with its field.
                if (f.flag && ch.*f.flag != 0 && ch.*f.flag != 1) odd(at(Kind::Field, f.field), ch.*f.flag);
            }
            for (const ChannelFieldDef& f : ChannelFields()) {
                if (f.field != FieldDecode && f.field != FieldEncode) continue;
                const bool rx = f.field == FieldDecode;
                const int16_t type = rx ? ch.DecodeType : ch.EncodeType;
                const int16_t ctcss = rx ? ch.DecodeCtcss : ch.EncodeCtcss;
                const int16_t dcs = rx ? ch.DecodeDcs : ch.EncodeDcs;
                // A type outside 0-2 is reported as ToneType. A valid type whose code has no list
                // position reports the CTCSS code for type 1 and the DCS code otherwise.
                if (type < 0 || type > 2) odd(at(Kind::ToneType, f.field), type);
                else if (ToneToPosition(type, ctcss, dcs) < 0)
                    odd(at(Kind::Field, f.field), type == 1 ? ctcss : dcs);
            }
        }
    }
    for (const OptionDef& o : OptionWords()) {
        const int v = rec.OptionalFeatures[static_cast<std::size_t>(o.word)];
        // Each word is checked against min and max from the option table.
        if (v >= o.min && v <= o.max) continue;
        OddValue option = Finding(Kind::Option);
        option.word = o.word;
        odd(option, v);
    }
    // Only 0 and 1 are bands, matching BandTextOf and BandIndexOf.
    if (rec.ModelInfo.BandIndex != 0 && rec.ModelInfo.BandIndex != 1)
        odd(Finding(Kind::Band), rec.ModelInfo.BandIndex);
    return out;
}

std::optional<OddValue> UnreadableChannelCount(const CodeplugRecord& rec) {
    std::optional<OddValue> first;
    int unreadable = 0;
    for (int g = 0; g < GroupCount; ++g) {
        const int n = rec.GroupChannelCount[g];
        if (n >= 0 && n <= ChannelsPerGroup) continue;
        ++unreadable;
        if (first) continue;
        first = Finding(OddValue::Kind::ChannelCount, g);
        first->value = std::to_string(n);
    }
    // One or two damaged counts leave a file worth opening; noise rarely has even one.
    if (unreadable * 2 <= GroupCount) return std::nullopt;
    return first;
}

}  // namespace rq
