#include "codeplug/csv.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "codeplug/channels.h"
#include "codeplug/document.h"

namespace rq::csv {

namespace {

// The standard columns in the order the other tools write them.
// No Power column: the radio has no per-channel power, and those tools refuse a row whose
// Power cell is empty, while an absent column gives their default.
constexpr std::array<const char*, 22> kStandardColumns{
    "Location", "Name",     "Frequency", "Duplex",     "Offset",   "Tone",   "rToneFreq", "cToneFreq",
    "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode", "TStep",  "Skip",
    "Comment",  "URCALL",   "RPT1CALL",  "RPT2CALL",   "DVCODE",   "Group",  "Channel"};

// The channel fields with a 0/1 column of their own, in the field table's order.
const std::vector<const ChannelFieldDef*>& OwnColumnFields() {
    static const std::vector<const ChannelFieldDef*> fields = [] {
        std::vector<const ChannelFieldDef*> out;
        for (const ChannelFieldDef& f : ChannelFields())
            if (f.csvColumn) out.push_back(&f);
        return out;
    }();
    return fields;
}

// The standard columns, then our own.
std::vector<std::string> AllColumns() {
    std::vector<std::string> out(kStandardColumns.begin(), kStandardColumns.end());
    for (const ChannelFieldDef* f : OwnColumnFields()) out.push_back(f->csvColumn);
    return out;
}

// Shifts up to this size are written as "+" / "-"; anything wider as "split".
constexpr long long kPlainShiftHz = 1'000'000;
constexpr const char* kUnusedCtcss = "88.5";
constexpr const char* kUnusedDcs = "023";

std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

std::string Lower(std::string_view t) {
    std::string s(t);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string FormatHz(long long hz) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld.%06lld", hz / 1'000'000, hz % 1'000'000);
    return buf;
}

long long MHzToHz(double mhz) { return std::llround(mhz * 1'000'000.0); }

// A whole number without sign or fraction.
std::optional<long long> ParseCount(std::string_view t) {
    t = Trim(t);
    if (t.empty() || t.size() > 9) return std::nullopt;
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The stored frequency of a channel in hertz; no value when it holds none.
std::optional<long long> StoredHz(const FixedText<8>& f, const BandLimits& band) {
    const DisplayResult d = ToDisplayFrequency(f.raw(), band);
    long long hz = 0;
    if (d.text.empty() || !ParseFrequencyHz(d.text, hz)) return std::nullopt;
    return hz;
}

struct Tone {
    enum Kind { None, Ctcss, Dcs } kind = None;
    int index = 0;  // into the CTCSS or the DCS table
    bool operator==(const Tone&) const = default;
};

Tone ToneOf(int16_t type, int16_t ctcss, int16_t dcs) {
    const int p = ToneToPosition(type, ctcss, dcs);
    if (p <= 0) return {};  // a damaged index counts as no tone rather than another tone
    if (p <= CtcssCount) return {Tone::Ctcss, p - 1};
    return {Tone::Dcs, p - 1 - CtcssCount};
}

int PositionOf(const Tone& t) {
    switch (t.kind) {
        case Tone::Ctcss: return 1 + t.index;
        case Tone::Dcs: return 1 + CtcssCount + t.index;
        default: return 0;
    }
}

std::string CtcssText(int index) { return ToneListText(1 + index); }
// "D023N" is written "023".
std::string DcsText(int index) { return ToneListText(1 + CtcssCount + index).substr(1, 3); }

std::optional<int> ParseCtcss(std::string_view t) {
    const auto v = ParseNumber(Trim(t));
    if (!v) return std::nullopt;
    for (int i = 0; i < CtcssCount; ++i)
        if (std::fabs(*ParseNumber(CtcssText(i)) - *v) < 0.05) return i;
    return std::nullopt;
}

std::optional<int> ParseDcs(std::string_view t) {
    t = Trim(t);
    if (!t.empty() && (t.front() == 'D' || t.front() == 'd')) t.remove_prefix(1);
    if (t.empty() || t.size() > 3) return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '7') return std::nullopt;
    std::string code(3 - t.size(), '0');
    code += t;
    for (int i = 0; i < DcsCount; ++i)
        if (DcsText(i) == code) return i;
    return std::nullopt;
}

std::string QuoteCell(const std::string& cell) {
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

// --- export --------------------------------------------------------------------------

std::vector<std::string> ExportRow(const ChannelEntry& ch, int group, const BandLimits& band) {
    std::map<std::string, std::string> v;
    v["Location"] = std::to_string(60 * group + ch.ChannelNo);
    const auto rx = StoredHz(ch.RxFreq, band);
    const auto tx = StoredHz(ch.TxFreq, band);
    v["Frequency"] = rx ? FormatHz(*rx) : "";
    v["Offset"] = FormatHz(0);
    if (!tx) {
        v["Duplex"] = "off";
    } else if (rx && *tx != *rx) {
        const long long shift = *tx - *rx;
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
        v["CrossMode"] = std::string(side(txTone.kind)) + "->" + side(rxTone.kind);
        if (txTone.kind == Tone::Ctcss) v["rToneFreq"] = CtcssText(txTone.index);
        if (txTone.kind == Tone::Dcs) v["DtcsCode"] = DcsText(txTone.index);
        if (rxTone.kind == Tone::Ctcss) v["cToneFreq"] = CtcssText(rxTone.index);
        if (rxTone.kind == Tone::Dcs) v["RxDtcsCode"] = DcsText(rxTone.index);
    }

    v["Mode"] = "FM";
    v["TStep"] = "10.00";
    v["Skip"] = ch.ScanAdd == 0 ? "S" : "";
    v["Group"] = std::string(1, static_cast<char>('A' + group));
    v["Channel"] = std::to_string(ch.ChannelNo);
    // A damaged word (neither 0 nor 1) is written as the "on" the radio would make of it.
    for (const ChannelFieldDef* f : OwnColumnFields())
        v[f->csvColumn] = ChannelListPosition(ch, f->field) == 0 ? "0" : "1";

    std::vector<std::string> row;
    for (const std::string& c : AllColumns()) row.push_back(v[c]);
    return row;
}

// --- import --------------------------------------------------------------------------

// One checked row, ready to be stored.
struct Planned {
    int line = 0;
    int group = 0;
    int channelNo = 0;
    long long rxHz = 0;
    enum class Tx { Same, Off, Hz } tx = Tx::Same;
    long long txHz = 0;
    bool tones = false;  // the file has a Tone column: decode/encode below replace the old
    Tone decode, encode;
    std::optional<int> scan;                    // list position 0 Del, 1 Add
    std::vector<std::optional<int>> options = std::vector<std::optional<int>>(OwnColumnFields().size());
    std::string otherMode;  // the Mode cell when it is not one the radio has
    bool named = false;     // a Name the radio cannot keep
    bool commented = false;  // a Comment the radio cannot keep
};

class RowChecker {
public:
    // `placing`: the caller places the rows itself, Location, Group and Channel are not read.
    RowChecker(const std::vector<std::string>& header, const BandLimits& band, bool placing)
        : header_(header), band_(band), placing_(placing) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            const std::string name = Lower(Trim(header[i]));
            if (!index_.count(name)) index_[name] = static_cast<int>(i);
        }
    }

    bool Has(const char* name) const { return index_.count(Lower(name)) != 0; }

    // Errors go to `errors`; returns the plan when the row is to be stored.
    std::optional<Planned> Check(const CsvRow& row, std::vector<ImportError>& errors) {
        row_ = &row;
        errors_ = &errors;
        placed_ = false;
        const std::size_t before = errors.size();
        if (row.cells.size() < header_.size()) {
            Error(static_cast<int>(row.cells.size()) + 1,
                  "the row has " + std::to_string(row.cells.size()) + " cells, the header " +
                      std::to_string(header_.size()));
            return std::nullopt;
        }
        Planned p;
        p.line = row.line;
        const std::string freq = Cell("Frequency");
        if (freq.empty()) {
            skipped_ = true;
            return std::nullopt;
        }
        skipped_ = false;

        const std::size_t beforePlace = errors.size();
        if (!placing_) Place(p);
        placed_ = !placing_ && errors.size() == beforePlace;
        place_ = {p.group, p.channelNo};
        if (!Frequency("Frequency", freq, p.rxHz)) p.rxHz = -1;
        Transmit(p);
        Tones(p);
        Switches(p);
        Dropped(p);
        if (errors.size() != before) return std::nullopt;
        return p;
    }

    bool skipped() const { return skipped_; }
    bool badLocation() const { return badLocation_; }
    // Group and channel of the last row checked, when its place was readable (even if
    // another cell of it was refused), so that a later row can be told it repeats it.
    std::optional<std::pair<int, int>> place() const {
        return placed_ ? std::optional<std::pair<int, int>>(place_) : std::nullopt;
    }
    int ColumnOf(const char* name) const {
        auto it = index_.find(Lower(name));
        return it == index_.end() ? 0 : it->second + 1;
    }

private:
    std::string Cell(const char* name) const {
        auto it = index_.find(Lower(name));
        if (it == index_.end()) return {};
        return std::string(Trim(row_->cells[static_cast<std::size_t>(it->second)]));
    }

    void Error(int column, std::string message) {
        ImportError e;
        e.line = row_->line;
        e.column = column;
        if (column >= 1 && column <= static_cast<int>(header_.size()))
            e.header = std::string(Trim(header_[static_cast<std::size_t>(column - 1)]));
        e.message = std::move(message);
        errors_->push_back(std::move(e));
    }
    void Error(const char* name, std::string message) { Error(ColumnOf(name), std::move(message)); }

    bool InBand(long long hz) const { return hz >= MHzToHz(band_.low) && hz <= MHzToHz(band_.high); }
    std::string BandText() const { return FormatMHz(band_.low) + " - " + FormatMHz(band_.high) + " MHz"; }

    bool Frequency(const char* name, const std::string& text, long long& hz) {
        if (!ParseFrequencyHz(text, hz)) {
            Error(name, "\"" + text + "\" is not a frequency");
            return false;
        }
        if (!InBand(hz)) {
            Error(name, FormatHz(hz) + " MHz is outside the band " + BandText());
            return false;
        }
        return true;
    }

    void Place(Planned& p) {
        std::optional<int> group, channel;
        const std::string g = Cell("Group");
        if (!g.empty()) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(g[0])));
            if (g.size() == 1 && c >= 'A' && c <= 'F')
                group = c - 'A';
            else
                Error("Group", "\"" + g + "\" is not a group A-F");
        }
        const std::string n = Cell("Channel");
        if (!n.empty()) {
            const auto v = ParseCount(n);
            if (v && *v >= 1 && *v <= ChannelsPerGroup)
                channel = static_cast<int>(*v);
            else
                Error("Channel", "\"" + n + "\" is not a channel number 1-60");
        }
        if (!g.empty() && !n.empty()) {
            p.group = group.value_or(0);
            p.channelNo = channel.value_or(1);
            return;
        }
        const std::string loc = Cell("Location");
        const auto v = ParseCount(loc);
        if (!v || *v < 1 || *v > GroupCount * ChannelsPerGroup) {
            if (v) badLocation_ = true;
            Error("Location", "\"" + loc + "\" is not a location 1-360");
            return;
        }
        p.group = group.value_or(static_cast<int>((*v - 1) / ChannelsPerGroup));
        p.channelNo = channel.value_or(static_cast<int>((*v - 1) % ChannelsPerGroup + 1));
    }

    void Transmit(Planned& p) {
        const std::string duplex = Lower(Cell("Duplex"));
        const std::string offset = Cell("Offset");
        if (duplex.empty()) return;
        if (duplex == "off") {
            p.tx = Planned::Tx::Off;
            return;
        }
        if (duplex != "+" && duplex != "-" && duplex != "split") {
            Error("Duplex", "\"" + Cell("Duplex") + "\" is not a duplex (\"\", +, -, split or off)");
            return;
        }
        long long off = 0;
        if (!(offset.empty() && duplex != "split") && !ParseFrequencyHz(offset, off)) {
            Error(Has("Offset") ? "Offset" : "Duplex", "\"" + offset + "\" is not an offset");
            return;
        }
        if (p.rxHz < 0) return;  // already refused
        p.tx = Planned::Tx::Hz;
        p.txHz = duplex == "split" ? off : duplex == "+" ? p.rxHz + off : p.rxHz - off;
        if (!InBand(p.txHz))
            Error(Has("Offset") ? "Offset" : "Duplex",
                  "transmit frequency " + FormatHz(p.txHz) + " MHz is outside the band " + BandText());
    }

    // The CTCSS tone of one side; `primary` is the column that normally holds it.
    std::optional<int> CtcssFrom(const char* primary, const char* other) {
        const char* name = Has(primary) ? primary : Has(other) ? other : nullptr;
        if (!name) {
            Error("Tone", std::string("a CTCSS tone needs a ") + primary + " column");
            return std::nullopt;
        }
        const std::string text = Cell(name);
        const auto t = ParseCtcss(text);
        if (!t) Error(name, "\"" + text + "\" is not a CTCSS tone of the radio");
        return t;
    }

    std::optional<int> DcsFrom(const char* primary, int polarityPos) {
        const char* name = Has(primary) ? primary : Has("DtcsCode") ? "DtcsCode" : nullptr;
        if (!name) {
            Error("Tone", "a DCS code needs a DtcsCode column");
            return std::nullopt;
        }
        const std::string text = Cell(name);
        const auto d = ParseDcs(text);
        if (!d) Error(name, "\"" + text + "\" is not a DCS code of the radio");
        const std::string pol = Cell("DtcsPolarity");
        if (!pol.empty()) {
            const bool ok = pol.size() == 2 && (pol[0] == 'N' || pol[0] == 'R') && (pol[1] == 'N' || pol[1] == 'R');
            if (!ok)
                Error("DtcsPolarity", "\"" + pol + "\" is not a polarity (NN, NR, RN or RR)");
            else if (pol[static_cast<std::size_t>(polarityPos)] != 'N')
                Error("DtcsPolarity", "the radio has no reversed DCS codes (\"" + pol + "\")");
        }
        return d;
    }

    void Tones(Planned& p) {
        if (!Has("Tone")) return;
        p.tones = true;
        const std::string mode = Lower(Cell("Tone"));
        if (mode.empty()) return;
        if (mode == "tone") {
            if (auto t = CtcssFrom("rToneFreq", "cToneFreq")) p.encode = {Tone::Ctcss, *t};
        } else if (mode == "tsql") {
            if (auto t = CtcssFrom("cToneFreq", "rToneFreq")) p.encode = p.decode = {Tone::Ctcss, *t};
        } else if (mode == "dtcs") {
            const auto tx = DcsFrom("DtcsCode", 0);
            if (tx) p.encode = {Tone::Dcs, *tx};
            const std::string pol = Cell("DtcsPolarity");
            if (tx && (pol.size() != 2 || pol[1] == 'N')) p.decode = p.encode;
            else if (tx) Error("DtcsPolarity", "the radio has no reversed DCS codes (\"" + pol + "\")");
        } else if (mode == "cross") {
            std::string cross = Has("CrossMode") ? Cell("CrossMode") : "Tone->Tone";
            if (cross.empty()) cross = "Tone->Tone";
            const auto arrow = cross.find("->");
            const std::string txSide = arrow == std::string::npos ? "?" : Lower(Trim(cross.substr(0, arrow)));
            const std::string rxSide = arrow == std::string::npos ? "?" : Lower(Trim(cross.substr(arrow + 2)));
            const auto known = [](const std::string& s) { return s.empty() || s == "tone" || s == "dtcs"; };
            if (!known(txSide) || !known(rxSide) || (txSide.empty() && rxSide.empty())) {
                Error("CrossMode", "\"" + cross + "\" is not a cross mode");
                return;
            }
            if (txSide == "tone") {
                if (auto t = CtcssFrom("rToneFreq", "cToneFreq")) p.encode = {Tone::Ctcss, *t};
            } else if (txSide == "dtcs") {
                if (auto t = DcsFrom("DtcsCode", 0)) p.encode = {Tone::Dcs, *t};
            }
            if (rxSide == "tone") {
                if (auto t = CtcssFrom("cToneFreq", "rToneFreq")) p.decode = {Tone::Ctcss, *t};
            } else if (rxSide == "dtcs") {
                if (auto t = DcsFrom("RxDtcsCode", 1)) p.decode = {Tone::Dcs, *t};
            }
        } else {
            Error("Tone", "\"" + Cell("Tone") + "\" is not a tone mode (\"\", Tone, TSQL, DTCS or Cross)");
        }
    }

    void Switches(Planned& p) {
        if (Has("Skip")) {
            const std::string s = Cell("Skip");
            if (s.empty() || s == "P" || s == "p")
                p.scan = 1;
            else if (s == "S" || s == "s")
                p.scan = 0;
            else
                Error("Skip", "\"" + s + "\" is not a skip mark (\"\" or S)");
        }
        for (std::size_t i = 0; i < OwnColumnFields().size(); ++i) {
            const char* column = OwnColumnFields()[i]->csvColumn;
            const std::string s = Cell(column);
            if (s.empty()) continue;
            if (s == "0" || s == "1")
                p.options[i] = s == "1";
            else
                Error(column, "\"" + s + "\" is not 0 or 1");
        }
    }

    // What the radio has no place for: only counted, for the import's summary.
    void Dropped(Planned& p) {
        const std::string mode = Cell("Mode");
        const std::string m = Lower(mode);
        if (!m.empty() && m != "fm" && m != "nfm") p.otherMode = mode;
        p.named = !Cell("Name").empty();
        p.commented = !Cell("Comment").empty();
    }

    const std::vector<std::string>& header_;
    BandLimits band_;
    bool placing_ = false;
    bool badLocation_ = false;
    std::map<std::string, int> index_;
    const CsvRow* row_ = nullptr;
    std::vector<ImportError>* errors_ = nullptr;
    bool skipped_ = false;
    bool placed_ = false;
    std::pair<int, int> place_;
};

void StoreTone(ChannelStore& store, ChannelEntry& ch, int column, const Tone& t) {
    store.SetChannelField(ch, column, CellValue(PositionOf(t)));
}

}  // namespace

std::string ImportError::Text() const {
    std::string s = "line " + std::to_string(line);
    if (column > 0) {
        s += ", column " + std::to_string(column);
        if (!header.empty()) s += " (" + header + ")";
    }
    return s + ": " + message;
}

bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, int& badLine, int& badColumn) {
    rows.clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CsvRow row;
        row.line = line;
        std::string cell;
        bool rowDone = false;
        while (!rowDone) {
            if (i < text.size() && text[i] == '"') {
                const int openLine = line;
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < text.size() && text[i] == '"') {
                            cell += '"';
                            ++i;
                        } else {
                            closed = true;
                            break;
                        }
                    } else {
                        if (c == '\n' || (c == '\r' && (i >= text.size() || text[i] != '\n'))) ++line;
                        cell += c;
                    }
                }
                if (!closed) {
                    badLine = openLine;
                    badColumn = static_cast<int>(row.cells.size()) + 1;
                    return false;
                }
            }
            // Unquoted text (or what follows a closing quote) up to the next separator.
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') cell += text[i++];
            row.cells.push_back(std::move(cell));
            cell.clear();
            if (i >= text.size()) {
                rowDone = true;
            } else if (text[i] == ',') {
                ++i;
            } else {
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                ++i;
                ++line;
                rowDone = true;
            }
        }
        rows.push_back(std::move(row));
    }
    return true;
}

bool ParseFrequencyHz(std::string_view text, long long& hz) {
    std::string t = Lower(Trim(text));
    int scale = 6;  // digits of the unit below one hertz: MHz unless told otherwise
    const auto endsWith = [&](const char* unit) {
        const std::string u(unit);
        if (t.size() < u.size() || t.compare(t.size() - u.size(), u.size(), u) != 0) return false;
        t = std::string(Trim(t.substr(0, t.size() - u.size())));
        return true;
    };
    if (endsWith("mhz")) scale = 6;
    else if (endsWith("khz")) scale = 3;
    else if (endsWith("hz")) scale = 0;
    if (t.empty() || t.front() == '-' || t.front() == '+' || !IsNumber(t)) return false;
    const auto point = t.find('.');
    const std::string whole = point == std::string::npos ? t : t.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : t.substr(point + 1);
    if (whole.size() > 9) return false;
    long long v = whole.empty() ? 0 : std::stoll(whole);
    bool roundUp = false;
    if (fraction.size() > static_cast<std::size_t>(scale)) {
        roundUp = fraction[static_cast<std::size_t>(scale)] >= '5';
        fraction.resize(static_cast<std::size_t>(scale));
    }
    fraction.append(static_cast<std::size_t>(scale) - fraction.size(), '0');
    for (int k = 0; k < scale; ++k) v *= 10;
    if (!fraction.empty()) v += std::stoll(fraction);
    hz = v + (roundUp ? 1 : 0);
    return true;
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
        for (int s = 1; s <= rec.occupied(g); ++s) chans.push_back(&rec.slot(g, s));
        std::stable_sort(chans.begin(), chans.end(),
                         [](const ChannelEntry* a, const ChannelEntry* b) { return a->ChannelNo < b->ChannelNo; });
        for (const ChannelEntry* ch : chans) writeRow(ExportRow(*ch, g, band));
    }
    return out;
}

struct ImportPlan::Rows {
    std::vector<Planned> plans;
    bool replaceGroups = false;
};

ImportPlan::ImportPlan() = default;
ImportPlan::~ImportPlan() = default;
ImportPlan::ImportPlan(ImportPlan&&) noexcept = default;
ImportPlan& ImportPlan::operator=(ImportPlan&&) noexcept = default;

std::optional<std::pair<int, int>> ParseChannelName(std::string_view text) {
    text = Trim(text);
    if (text.size() < 2) return std::nullopt;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (c < 'A' || c >= 'A' + GroupCount) return std::nullopt;
    const auto n = ParseCount(text.substr(1));
    if (!n || *n < 1 || *n > ChannelsPerGroup) return std::nullopt;
    return std::pair<int, int>{c - 'A', static_cast<int>(*n)};
}

std::string ChannelName(int group, int channelNo) {
    return std::string(1, static_cast<char>('A' + group)) + std::to_string(channelNo);
}

std::string ImportResult::Summary() const {
    const auto count = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    const auto names = [](const std::vector<std::string>& list) {
        std::string s;
        for (const auto& n : list) s += (s.empty() ? "" : ", ") + n;
        return s;
    };
    std::string s = count(channels, "channel", "channels") + " imported";
    std::vector<std::string> parts;
    if (!added.empty()) parts.push_back(std::to_string(added.size()) + " new");
    if (!replaced.empty()) parts.push_back(std::to_string(replaced.size()) + " replaced: " + names(replaced));
    std::string inner;
    for (std::size_t i = 0; i < parts.size(); ++i) inner += (i ? ", " : "") + parts[i];
    if (!removed.empty())
        inner += (inner.empty() ? "" : "; ") + std::to_string(removed.size()) + " removed: " + names(removed);
    if (!inner.empty()) s += " (" + inner + ")";
    if (skipped) s += "; " + count(skipped, "row", "rows") + " without a frequency skipped";
    if (otherModeRows)
        s += "; " + count(otherModeRows, "row", "rows") + " had" +
             " a mode the radio does not have (" + names(otherModes) + ")";
    if (namesDropped && commentsDropped) s += "; names and comments are not kept by the radio";
    else if (namesDropped) s += "; names are not kept by the radio";
    else if (commentsDropped) s += "; comments are not kept by the radio";
    return s + ".";
}

ImportResult CheckImport(std::string_view text, const CodeplugRecord& rec, const BandLimits& band,
                         const ImportOptions& options, ImportPlan& plan) {
    plan.rows_.reset();
    ImportResult result;
    std::vector<CsvRow> rows;
    int badLine = 0, badColumn = 0;
    if (!ParseCsv(text, rows, badLine, badColumn)) {
        result.errors.push_back({badLine, badColumn, {}, "a quoted cell is never closed"});
        return result;
    }

    const auto isComment = [](const CsvRow& r) { return !r.cells.empty() && !r.cells[0].empty() && r.cells[0][0] == '#'; };
    const auto isBlank = [](const CsvRow& r) {
        for (const auto& c : r.cells)
            if (!Trim(c).empty()) return false;
        return true;
    };

    std::size_t k = 0;
    while (k < rows.size() && (isComment(rows[k]) || isBlank(rows[k]))) ++k;
    // Our files and the other tools' begin the header with Location; one that has it
    // elsewhere is taken as well, since columns are matched by name.
    if (k == rows.size()) {
        result.errors.push_back({1, 1, {}, "the file has no header line"});
        return result;
    }
    const std::vector<std::string> header = rows[k].cells;
    const bool placing = options.placeFrom.has_value();
    RowChecker checker(header, band, placing);
    if (!checker.Has("Location")) {
        result.errors.push_back({rows[k].line, 1, {}, "the header line has no Location column"});
        return result;
    }
    if (!checker.Has("Frequency")) {
        result.errors.push_back({rows[k].line, static_cast<int>(header.size()) + 1, {}, "the header has no Frequency column"});
        return result;
    }

    // With a starting channel, rows take consecutive places from it, group A channel 1
    // being place 0 and group F channel 60 the last.
    constexpr int kPlaces = GroupCount * ChannelsPerGroup;
    int nextPlace = placing ? options.placeFrom->first * ChannelsPerGroup + options.placeFrom->second - 1 : 0;
    int firstRowNotFitting = 0, rowsNotFitting = 0;

    std::vector<Planned> plans;
    std::map<std::pair<int, int>, int> seen;  // (group, channel) -> line
    for (++k; k < rows.size(); ++k) {
        const CsvRow& row = rows[k];
        if (isComment(row) || isBlank(row)) continue;
        auto plan = checker.Check(row, result.errors);
        if (checker.skipped()) {
            ++result.skipped;
            continue;
        }
        if (placing) {
            if (nextPlace >= kPlaces) {
                if (!rowsNotFitting++) firstRowNotFitting = row.line;
            } else if (plan) {
                plan->group = nextPlace / ChannelsPerGroup;
                plan->channelNo = nextPlace % ChannelsPerGroup + 1;
            }
            ++nextPlace;
            if (plan && rowsNotFitting == 0) plans.push_back(*plan);
            continue;
        }
        if (checker.badLocation()) result.suggestPlacement = true;
        const auto place = checker.place();
        if (!place) continue;
        const auto key = *place;
        if (auto it = seen.find(key); it != seen.end()) {
            const int col = checker.Has("Channel") ? checker.ColumnOf("Channel") : checker.ColumnOf("Location");
            result.errors.push_back({row.line, col, std::string(Trim(header[static_cast<std::size_t>(col - 1)])),
                                     std::string("group ") + char('A' + key.first) + " channel " +
                                         std::to_string(key.second) + " is already on line " +
                                         std::to_string(it->second)});
            continue;
        }
        seen[key] = row.line;
        if (plan) plans.push_back(*plan);
    }
    if (rowsNotFitting) {
        // Half a list is no good to anyone: the whole file is refused.
        result.errors.push_back({firstRowNotFitting, checker.ColumnOf("Location"), "Location",
                                 "the file has " + std::to_string(rowsNotFitting) +
                                     (rowsNotFitting == 1 ? " row" : " rows") + " more than the channels from " +
                                     ChannelName(options.placeFrom->first, options.placeFrom->second) +
                                     " to F60 can take"});
        std::stable_sort(result.errors.begin(), result.errors.end(),
                         [](const ImportError& a, const ImportError& b) { return a.line < b.line; });
    }
    if (!result.errors.empty()) return result;

    // What applying will do, told before it is done.
    std::map<std::pair<int, int>, bool> named;
    for (const Planned& p : plans) {
        named[{p.group, p.channelNo}] = true;
        const std::string name = ChannelName(p.group, p.channelNo);
        if (FindSlotByChannelNo(rec, p.group, p.channelNo)) result.replaced.push_back(name);
        else result.added.push_back(name);
        if (!p.otherMode.empty()) {
            ++result.otherModeRows;
            if (std::find(result.otherModes.begin(), result.otherModes.end(), p.otherMode) == result.otherModes.end())
                result.otherModes.push_back(p.otherMode);
        }
        result.namesDropped = result.namesDropped || p.named;
        result.commentsDropped = result.commentsDropped || p.commented;
    }
    if (options.replaceGroups) {
        for (int g = 0; g < GroupCount; ++g) {
            const bool touched = std::any_of(plans.begin(), plans.end(), [g](const Planned& p) { return p.group == g; });
            if (!touched) continue;
            std::vector<int> gone;
            for (int s = 1; s <= rec.occupied(g); ++s)
                if (!named.count({g, rec.slot(g, s).ChannelNo})) gone.push_back(rec.slot(g, s).ChannelNo);
            std::sort(gone.begin(), gone.end());
            for (int n : gone) result.removed.push_back(ChannelName(g, n));
        }
    }
    result.channels = static_cast<int>(plans.size());
    result.ok = true;
    plan.rows_ = std::make_unique<ImportPlan::Rows>();
    plan.rows_->plans = std::move(plans);
    plan.rows_->replaceGroups = options.replaceGroups;
    return result;
}

bool ApplyImport(const ImportPlan& plan, CodeplugRecord& rec, const BandLimits& band) {
    if (!plan.rows_) return false;
    const std::vector<Planned>& plans = plan.rows_->plans;
    // Built in a copy, then taken whole.
    CodeplugRecord work = rec;
    if (plan.rows_->replaceGroups)
        for (const Planned& p : plans) work.GroupChannelCount[p.group] = 0;
    ChannelStore store(work, band);
    for (const Planned& p : plans) {
        const int oldSlot = FindSlotByChannelNo(rec, p.group, p.channelNo);
        const ChannelEntry* old = oldSlot ? &rec.slot(p.group, oldSlot) : nullptr;
        const bool inPlace = store.FindSlot(p.group, p.channelNo) != 0;
        const StoreResult rx = store.StoreChannelField(p.group, p.channelNo, FieldRx, CellValue(FormatHz(p.rxHz)));
        const int slot = store.FindSlot(p.group, p.channelNo);
        const bool stored = inPlace ? rx.effect == StoreResult::Effect::Changed || rx.effect == StoreResult::Effect::Unchanged
                                    : rx.effect == StoreResult::Effect::Added;
        if (!stored || slot == 0 || rx.warning) return false;
        ChannelEntry& ch = work.slot(p.group, slot);
        // What the file has no column for comes from the channel it replaces (kept in
        // place when merging, copied when its group was emptied first).
        if (old && !inPlace) {
            ch.InUse = old->InUse;
            for (const ChannelFieldDef& f : ChannelFields())
                if (f.flag) ch.*f.flag = old->*f.flag;
            for (const TonePart& t : ToneParts()) ch.*t.member = old->*t.member;
        } else if (!old) {
            // The slot still holds whatever it last held; a new channel starts without tones.
            StoreTone(store, ch, FieldDecode, {});
            StoreTone(store, ch, FieldEncode, {});
        }

        if (p.tx == Planned::Tx::Off)
            ch.TxFreq.assign("FFFFFFFF");
        else
            store.StoreChannelField(p.group, p.channelNo, FieldTx,
                                CellValue(FormatHz(p.tx == Planned::Tx::Hz ? p.txHz : p.rxHz)));
        // A fine offset belongs to the frequency it was read with.
        ch.RxFreqFine = old && old->RxFreq == ch.RxFreq ? old->RxFreqFine : 0;
        ch.TxFreqFine = old && old->TxFreq == ch.TxFreq ? old->TxFreqFine : 0;

        if (p.tones) {
            StoreTone(store, ch, FieldDecode, p.decode);
            StoreTone(store, ch, FieldEncode, p.encode);
        }
        if (p.scan) store.SetChannelField(ch, FieldScan, CellValue(*p.scan));
        for (std::size_t i = 0; i < OwnColumnFields().size(); ++i)
            if (p.options[i]) store.SetChannelField(ch, OwnColumnFields()[i]->field, CellValue(*p.options[i]));
    }
    // Each add rechecked the emergency channels against a list still being built; check the
    // ones the record held against the finished lists instead.
    for (int g = 0; g < GroupCount; ++g) work.emergencyChannel(g) = rec.emergencyChannel(g);
    store.RecheckEmergencyChannels();
    rec = work;
    return true;
}

ImportResult ImportChannels(std::string_view text, CodeplugRecord& rec, const BandLimits& band,
                            const ImportOptions& options) {
    ImportPlan plan;
    ImportResult result = CheckImport(text, rec, band, options, plan);
    if (result.ok && !ApplyImport(plan, rec, band)) {
        result.ok = false;
        result.errors.push_back({0, 0, {}, "the channels could not be stored"});
    }
    return result;
}

}  // namespace rq::csv
