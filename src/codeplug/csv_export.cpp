// Writing a channel list: one row per channel in the other tools' columns, then our own.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

#include "codeplug/channels.h"
#include "codeplug/csv_rows.h"
#include "codeplug/document.h"

namespace rq::csv {

using namespace detail;

namespace {

// The standard columns in the order the other tools write them.
// No Power column: the radio has no per-channel power, and those tools refuse a row whose
// Power cell is empty, while an absent column gives their default.
constexpr std::array<const char*, 22> kStandardColumns{
    "Location", "Name",         "Frequency",  "Duplex",    "Offset", "Tone",   "rToneFreq", "cToneFreq",
    "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",   "TStep",  "Skip",      "Comment",
    "URCALL",   "RPT1CALL",     "RPT2CALL",   "DVCODE",    "Group",  "Channel"};

// The standard columns, then our own.
std::vector<std::string> AllColumns() {
    std::vector<std::string> out(kStandardColumns.begin(), kStandardColumns.end());
    // Each of our own fields adds one column after the 22 standard ones, in the field table's
    // order; the list is rebuilt on every call, while ExportColumns keeps one copy.
    for (const ChannelFieldDef* f : OwnColumnFields()) out.push_back(f->csvColumn);
    return out;
}

// Shifts up to this size are written as "+" / "-"; anything wider as "split".
constexpr long long kPlainShiftHz = 1'000'000;
// Written into every CTCSS and DCS cell a row does not use, so those cells are never empty; the
// tone branches below overwrite only the cells they need.
constexpr const char* kUnusedCtcss = "88.5";
constexpr const char* kUnusedDcs = "023";

// The stored frequency of a channel in hertz; no value when it holds none.
std::optional<long long> StoredHz(const FixedText<8>& f, const BandLimits& band) {
    const DisplayResult d = ToDisplayFrequency(f.raw(), band);
    long long hz = 0;
    // Empty display text and text that does not parse as a frequency both count as no stored
    // frequency.
    if (d.text.empty() || !ParseFrequencyHz(d.text, hz)) return std::nullopt;
    return hz;
}

std::string QuoteCell(const std::string& cell) {
    // Quoting is needed for a comma, quote or line break inside the cell, or a space at either
    // end; each quote inside is doubled, so a"b is written "a""b".
    const bool needs = cell.find_first_of(",\"\r\n") != std::string::npos ||
                       (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
    if (!needs) return cell;
    std::string out = "\"";
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> ExportRow(const ChannelEntry& ch, int group, const BandLimits& band) {
    std::map<std::string, std::string> v;
    // Location numbers run on across groups, 60 per group: channel 5 of group 2 is 125.
    v["Location"] = std::to_string(60 * group + ch.ChannelNo);
    const auto rx = StoredHz(ch.RxFreq, band);
    const auto tx = StoredHz(ch.TxFreq, band);
    v["Frequency"] = rx ? FormatHz(*rx) : "";
    v["Offset"] = FormatHz(0);
    // With no transmit frequency the row is Duplex off; a transmit frequency equal to the receive
    // one, or one with no receive frequency, leaves Duplex empty with Offset 0.
    if (!tx) {
        v["Duplex"] = "off";
    } else if (rx && *tx != *rx) {
        const long long shift = *tx - *rx;
        // A shift of exactly 1 MHz is still + or -. Receive 145.500000 and transmit 144.900000
        // give a shift of -600000 Hz: Duplex - with an Offset of 600000 Hz; a wider shift writes
        // split with the transmit frequency itself as Offset.
        if (std::llabs(shift) <= kPlainShiftHz) {
            v["Duplex"] = shift > 0 ? "+" : "-";
            v["Offset"] = FormatHz(std::llabs(shift));
        } else {
            v["Duplex"] = "split";
            v["Offset"] = FormatHz(*tx);
        }
    }

    const Tone rxTone = ToneOf(ch.DecodeType, ch.DecodeCtcss, ch.DecodeDcs);
    const Tone txTone = ToneOf(ch.EncodeType, ch.EncodeCtcss, ch.EncodeDcs);
    v["rToneFreq"] = v["cToneFreq"] = kUnusedCtcss;
    v["DtcsCode"] = v["RxDtcsCode"] = kUnusedDcs;
    v["DtcsPolarity"] = "NN";
    v["CrossMode"] = "Tone->Tone";
    // Decode none with encode CTCSS is Tone, equal CTCSS both ways is TSQL, equal DCS both ways is
    // DTCS; every other pair, including different tones on each side or a tone on the decode side
    // only, is Cross.
    if (rxTone.kind == Tone::None && txTone.kind == Tone::None) {
        v["Tone"] = "";
    } else if (rxTone.kind == Tone::None && txTone.kind == Tone::Ctcss) {
        v["Tone"] = "Tone";
        v["rToneFreq"] = CtcssText(txTone.index);
    } else if (rxTone == txTone && rxTone.kind == Tone::Ctcss) {
        v["Tone"] = "TSQL";
        v["cToneFreq"] = CtcssText(rxTone.index);
    } else if (rxTone == txTone && rxTone.kind == Tone::Dcs) {
        v["Tone"] = "DTCS";
        v["DtcsCode"] = DcsText(rxTone.index);
    } else {
        v["Tone"] = "Cross";
        const auto side = [](Tone::Kind k) { return k == Tone::Ctcss ? "Tone" : k == Tone::Dcs ? "DTCS" : ""; };
        // A side without a tone adds nothing to its half, so encode none with decode CTCSS gives
        // "->Tone".
        v["CrossMode"] = std::string(side(txTone.kind)) + "->" + side(rxTone.kind);
        if (txTone.kind == Tone::Ctcss) v["rToneFreq"] = CtcssText(txTone.index);
        if (txTone.kind == Tone::Dcs) v["DtcsCode"] = DcsText(txTone.index);
        if (rxTone.kind == Tone::Ctcss) v["cToneFreq"] = CtcssText(rxTone.index);
        if (rxTone.kind == Tone::Dcs) v["RxDtcsCode"] = DcsText(rxTone.index);
    }

    v["Mode"] = "FM";
    v["TStep"] = "10.00";
    // Only a ScanAdd of 0 marks the row as skipped.
    v["Skip"] = ch.ScanAdd == 0 ? "S" : "";
    // Group 0 is written as A, group 1 as B, and so on.
    v["Group"] = std::string(1, static_cast<char>('A' + group));
    v["Channel"] = std::to_string(ch.ChannelNo);
    // A damaged word (neither 0 nor 1) is written as the "on" the radio would make of it.
    for (const ChannelFieldDef* f : OwnColumnFields())
        v[f->csvColumn] = ChannelListPosition(ch, f->field) == 0 ? "0" : "1";

    std::vector<std::string> row;
    // Reading the map inserts an empty cell for every column no branch set, such as Name or
    // Comment.
    for (const std::string& c : AllColumns()) row.push_back(v[c]);
    return row;
}

}  // namespace

const std::vector<std::string>& detail::ExportColumns() {
    static const std::vector<std::string> columns = AllColumns();
    return columns;
}

// The header is written even when the group is out of range; numbers with no slot in the group are
// skipped, a number given twice gives two rows, and only the comma separator quotes cells.
std::string ExportChannelRows(const CodeplugRecord& rec, const BandLimits& band, int group,
                              const std::vector<int>& channelNos, char separator) {
    std::string out;
    const auto writeRow = [&out, separator](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out += separator;
            out += separator == ',' ? QuoteCell(cells[i]) : cells[i];
        }
        out += "\r\n";
    };
    writeRow(AllColumns());
    if (group < 0 || group >= GroupCount) return out;
    for (int n : channelNos)
        if (const int slot = FindSlotByChannelNo(rec, group, n))
            writeRow(ExportRow(rec.slot(group, slot), group, band));
    return out;
}

std::string TabsToCsv(std::string_view text) {
    std::string out, cell;
    const auto endCell = [&] {
        out += QuoteCell(cell);
        cell.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t') {
            endCell();
            out += ',';
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, so it does not leave an empty row between lines.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endCell();
            out += "\r\n";
        } else {
            cell += c;
        }
    }
    // A last line without a line end closes its cell only when that cell is not empty, and gets no
    // line end; "a\tb" becomes a,b.
    if (!cell.empty()) endCell();
    return out;
}

std::string ExportChannels(const CodeplugRecord& rec, const BandLimits& band) {
    std::string out;
    const auto writeRow = [&out](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out += ',';
            out += QuoteCell(cells[i]);
        }
        out += "\r\n";
    };
    writeRow(AllColumns());
    for (int g = 0; g < GroupCount; ++g) {
        std::vector<const ChannelEntry*> chans;
        // Slots count from 1 up to the group's occupied count; the stable sort keeps equal channel
        // numbers in slot order, and groups follow one another by index.
        for (int s = 1; s <= rec.occupied(g); ++s) chans.push_back(&rec.slot(g, s));
        std::stable_sort(chans.begin(), chans.end(),
                         [](const ChannelEntry* a, const ChannelEntry* b) { return a->ChannelNo < b->ChannelNo; });
        for (const ChannelEntry* ch : chans) writeRow(ExportRow(*ch, g, band));
    }
    return out;
}

}  // namespace rq::csv
