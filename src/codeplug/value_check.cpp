#include "codeplug/value_check.h"

#include <set>

#include "codeplug/channel_fields.h"
#include "codeplug/option_table.h"

namespace rq {

namespace {

std::string Quoted(std::string_view stored) { return "\"" + CutText(stored) + "\""; }

// A stored frequency the grid can show and the radio can hold: eight digits inside the
// band. No value (no TX) is allowed where `blankAllowed`.
bool FrequencyFits(const FixedText<8>& f, const BandLimits& band, bool blankAllowed) {
    const std::string t = CutText(f.raw());
    if (t.empty() || t == "FFFFFFFF") return blankAllowed;
    const DisplayResult d = ToDisplayFrequency(t, band);
    if (d.notNumeric || d.text.empty() || t.size() != 8) return false;
    const auto mhz = ParseNumber(d.text);
    return mhz && *mhz >= band.low - 1e-7 && *mhz <= band.high + 1e-7;
}

}  // namespace

std::vector<OddValue> FindOddValues(const CodeplugRecord& rec, const BandLimits& band) {
    std::vector<OddValue> out;
    const auto odd = [&out](std::string where, long value) {
        out.push_back({std::move(where), std::to_string(value)});
    };
    if (rec.CurrentGroup < 0 || rec.CurrentGroup >= GroupCount) odd("CurrentGroup", rec.CurrentGroup);
    for (int g = 0; g < GroupCount; ++g) {
        const std::string group(1, static_cast<char>('A' + g));
        const int count = rec.GroupChannelCount[g];
        if (count < 0 || count > ChannelsPerGroup) odd("group " + group + " channel count", count);
        std::set<int> numbers;
        for (int s = 1; s <= rec.occupied(g); ++s) {
            const ChannelEntry& ch = rec.slot(g, s);
            const bool numbered = ch.ChannelNo >= 1 && ch.ChannelNo <= ChannelsPerGroup;
            const std::string name =
                numbered ? group + std::to_string(ch.ChannelNo) : group + " slot " + std::to_string(s);
            if (!numbered) odd(name + " channel number", ch.ChannelNo);
            else if (!numbers.insert(ch.ChannelNo).second) odd(name + " channel number (twice)", ch.ChannelNo);
            if (!FrequencyFits(ch.RxFreq, band, false)) out.push_back({name + " RX", Quoted(ch.RxFreq.raw())});
            if (!FrequencyFits(ch.TxFreq, band, true)) out.push_back({name + " TX", Quoted(ch.TxFreq.raw())});
            for (const ChannelFieldDef& f : ChannelFields()) {
                if (f.flag && ch.*f.flag != 0 && ch.*f.flag != 1) odd(name + " " + f.name, ch.*f.flag);
            }
            for (const ChannelFieldDef& f : ChannelFields()) {
                if (f.field != FieldDecode && f.field != FieldEncode) continue;
                const bool rx = f.field == FieldDecode;
                const int16_t type = rx ? ch.DecodeType : ch.EncodeType;
                const int16_t ctcss = rx ? ch.DecodeCtcss : ch.EncodeCtcss;
                const int16_t dcs = rx ? ch.DecodeDcs : ch.EncodeDcs;
                if (type < 0 || type > 2) odd(name + " " + f.name + " type", type);
                else if (ToneToPosition(type, ctcss, dcs) < 0) odd(name + " " + f.name, type == 1 ? ctcss : dcs);
            }
        }
    }
    for (const OptionDef& o : OptionWords()) {
        const int v = rec.OptionalFeatures[static_cast<std::size_t>(o.word)];
        if (v < o.min || v > o.max) odd(std::string("option ") + o.name, v);
    }
    if (rec.ModelInfo.BandIndex != 0 && rec.ModelInfo.BandIndex != 1) odd("BandIndex", rec.ModelInfo.BandIndex);
    return out;
}

std::optional<OddValue> UnreadableChannelCount(const CodeplugRecord& rec) {
    std::optional<OddValue> first;
    int unreadable = 0;
    for (int g = 0; g < GroupCount; ++g) {
        const int n = rec.GroupChannelCount[g];
        if (n >= 0 && n <= ChannelsPerGroup) continue;
        ++unreadable;
        if (!first) first = OddValue{std::string("group ") + static_cast<char>('A' + g), std::to_string(n)};
    }
    // One or two damaged counts leave a file worth opening; noise rarely has even one.
    if (unreadable * 2 <= GroupCount) return std::nullopt;
    return first;
}

}  // namespace rq
