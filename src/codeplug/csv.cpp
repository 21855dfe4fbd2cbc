/*
 * Reads and checks channel lists held as CSV text. It finds the separator and text encoding,
 * splits rows into cells, and turns cells into frequencies, tones and channel names.
 * DetectSeparator and ChannelRowsText both run ParseCsv on the first meaningful line and accept it
 * when it looks like a header or a positional row (IsPositionalRow). Frequencies are parsed from
 * their digits into whole units rather than through a double, so rounding happens only at one
 * chosen digit. ImportError::Text and ImportResult::Summary build localized messages from i18n
 * captions, and Shown makes quoted cells printable.
 */
#include "codeplug/csv.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "codeplug/csv_rows.h"
#include "i18n/captions.h"

namespace rq::csv {

namespace detail {

// The channel fields with a 0/1 column of their own, in the field table's order.
const std::vector<const ChannelFieldDef*>& OwnColumnFields() {
    // Built once, on the first call, and kept for the program's life; it holds pointers into the
    // table ChannelFields() returns, in that table's order.
    static const std::vector<const ChannelFieldDef*> fields = [] {
        std::vector<const ChannelFieldDef*> out;
        for (const ChannelFieldDef& f : ChannelFields())
            if (f.csvColumn) out.push_back(&f);
        return out;
    }();
    return fields;
}

std::vector<std::string> PositionalHeader(std::size_t cells) {
    // The other tools' full column order, Power included.
    static const std::vector<std::string> standard{
        "Location",  "Name",     "Frequency",    "Duplex",     "Offset",    "Tone",     "rToneFreq",
        "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
        "Skip",      "Power",    "Comment",      "URCALL",     "RPT1CALL",  "RPT2CALL", "DVCODE"};
    // A row exactly as wide as this program's own export is read with the export's columns; any
    // other width gets the standard order. Five cells, for example, give Location to Offset.
    std::vector<std::string> names = cells == ExportColumns().size() ? ExportColumns() : standard;
    // Names are only cut, never added, so a row wider than the chosen list keeps just as many
    // names as the list has.
    if (names.size() > cells) names.resize(cells);
    return names;
}

bool IsPositionalRow(const std::vector<std::string>& cells) {
    long long hz = 0;
    // At least three cells, the first a bare count and the third a frequency, with a decimal comma
    // accepted there: "1;A1;28,4" read with ';' qualifies.
    return cells.size() >= 3 && ParseCount(cells[0]).has_value() && ParseFrequencyHz(DecimalPoint(cells[2]), hz);
}

std::string DecimalPoint(std::string_view cell) {
    const std::string_view t = Trim(cell);
    const auto comma = t.find(',');
    // The cell is left alone if it has no comma, any point at all, or a second comma or point
    // after the first one.
    if (comma == std::string_view::npos || t.find_first_of(".,", comma + 1) != std::string_view::npos ||
        t.find('.') != std::string_view::npos)
        return std::string(cell);
    std::size_t whole = 0;
    while (whole < comma && std::isdigit(static_cast<unsigned char>(t[whole]))) ++whole;
    std::size_t digits = comma + 1;
    while (digits < t.size() && std::isdigit(static_cast<unsigned char>(t[digits]))) ++digits;
    // There must be at least one digit before the comma, nothing but digits before it, and at
    // least one digit after it.
    if (whole == 0 || whole != comma || digits == comma + 1) return std::string(cell);
    const std::string unit = Lower(Trim(t.substr(digits)));
    // Only a unit, or nothing, may follow the digits: "28,4 MHz" becomes "28.4 MHz" and "28,4x"
    // stays as it was. Unchanged cells come back untrimmed, changed ones trimmed.
    if (!unit.empty() && unit != "mhz" && unit != "khz" && unit != "hz") return std::string(cell);
    // "28,400 kHz" may as well be an English writer's 28400 kHz: left for the user to say.
    if ((unit == "khz" || unit == "hz") && digits - comma - 1 == 3) return std::string(cell);
    std::string out(t);
    out[comma] = '.';
    return out;
}

char DetectSeparator(std::string_view text) {
    // A UTF-8 byte-order mark is skipped so that it cannot become part of the first cell.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string_view first;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        // After a "\r\n" the next pass sees an empty line, which the blank test below skips.
        at = end + 1;
        // An empty row as a spreadsheet saves it (";;;") is blank too, whatever its separator.
        if (Trim(line).find_first_not_of(",;\t ") == std::string_view::npos || Trim(line).front() == '#') continue;
        first = line;
        break;
    }
    // The first separator that yields a header or a positional row wins. "Location;Frequency" read
    // with ',' or a tab is one cell that matches neither name, so ';' is chosen.
    for (const char separator : {',', '\t', ';'}) {
        std::vector<CsvRow> rows;
        int badLine = 0, badColumn = 0;
        // When every line is blank or a comment, the first line is empty, no separator parses a
        // row from it, and the result is ','.
        if (!ParseCsv(first, rows, badLine, badColumn, separator) || rows.empty()) continue;
        const auto& cells = rows.front().cells;
        const bool header = std::any_of(cells.begin(), cells.end(), [](const std::string& c) {
            const std::string name = Lower(Trim(c));
            return name == "location" || name == "frequency";
        });
        // A header of one column has no separator in it: its rows' commas can only be
        // decimal commas (a spreadsheet in a German locale writes "28,4" and nothing else).
        if (header && cells.size() == 1) return ';';
        if (header || IsPositionalRow(cells)) return separator;
    }
    return ',';
}

std::string Utf8FromUtf16(std::string_view text) {
    // Only text that starts with a UTF-16 byte-order mark, FF FE for little-endian or FE FF for
    // big-endian, is converted; anything else comes back unchanged.
    const bool little = text.substr(0, 2) == "\xFF\xFE";
    if (!little && text.substr(0, 2) != "\xFE\xFF") return std::string(text);
    const auto unit = [&](std::size_t at) -> unsigned {
        const auto lo = static_cast<unsigned char>(text[at + (little ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(text[at + (little ? 1 : 0)]);
        // The shift binds tighter than the bitwise OR, so this is lo + hi * 256.
        return lo | hi << 8;
    };
    std::string out;
    // Encodes one code point as one to four UTF-8 bytes, chosen by its range.
    const auto put = [&out](unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    // The mark itself is written as UTF-8's, which the reader drops like any other.
    for (std::size_t at = 0; at + 1 < text.size(); at += 2) {
        unsigned cp = unit(at);
        if (cp >= 0xD800 && cp < 0xDC00 && at + 3 < text.size() && unit(at + 2) >= 0xDC00 &&
            unit(at + 2) < 0xE000) {
            // A high and a low surrogate combine into one code point: D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600, and the extra unit is consumed.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;  // half a pair: shown as what it is, not taken for something else
        }
        put(cp);
    }
    // A final odd byte cannot form a unit and is written as U+FFFD.
    if (text.size() % 2) put(0xFFFD);
    return out;
}

std::string_view Trim(std::string_view t) {
    // Besides spaces and tabs: the no-break space a web page's table leaves when copied,
    // and the ideographic space of a Chinese input method.
    static constexpr std::string_view kWide[] = {"\xC2\xA0", "\xE3\x80\x80"};
    // Each lambda gives the width of one whitespace item at its end of the text, or 0 when there
    // is none.
    const auto front = [&t] {
        if (!t.empty() && (t.front() == ' ' || t.front() == '\t')) return std::size_t{1};
        for (std::string_view w : kWide)
            if (t.substr(0, w.size()) == w) return w.size();
        return std::size_t{0};
    };
    const auto back = [&t] {
        if (!t.empty() && (t.back() == ' ' || t.back() == '\t')) return std::size_t{1};
        for (std::string_view w : kWide)
            if (t.size() >= w.size() && t.substr(t.size() - w.size()) == w) return w.size();
        return std::size_t{0};
    };
    // Stripping repeats until nothing matches, so a mixed run such as " \xC2\xA0 " goes entirely.
    // The result views the caller's text, which must outlive it.
    for (std::size_t n; (n = front()) != 0;) t.remove_prefix(n);
    for (std::size_t n; (n = back()) != 0;) t.remove_suffix(n);
    return t;
}

std::string Lower(std::string_view t) {
    std::string s(t);
    // The unsigned char cast keeps bytes above 0x7F from reaching tolower as negative values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string FormatHz(long long hz) {
    char buf[48];
    // For a non-negative count of hertz: 28015000 gives "28.015000".
    std::snprintf(buf, sizeof buf, "%lld.%06lld", hz / 1'000'000, hz % 1'000'000);
    return buf;
}

// Rounds to the nearest hertz, halves away from zero: 28.0150004 MHz gives 28015000.
long long MHzToHz(double mhz) { return std::llround(mhz * 1'000'000.0); }

// A whole number without sign or fraction.
std::optional<long long> ParseCount(std::string_view t) {
    t = Trim(t);
    // At most nine digits, so the value stays below one billion and fits an int where callers
    // narrow it. A cell that is empty after trimming gives no value.
    if (t.empty() || t.size() > 9) return std::nullopt;
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

Tone ToneOf(int16_t type, int16_t ctcss, int16_t dcs) {
    const int p = ToneToPosition(type, ctcss, dcs);
    // Position 0 (Off) and -1 (an index outside its list) both give the default Tone.
    if (p <= 0) return {};  // a damaged index counts as no tone rather than another tone
    if (p <= CtcssCount) return {Tone::Ctcss, p - 1};
    // Positions 39 to 142 are DCS indexes 0 to 103; position 40, for example, is DCS index 1.
    return {Tone::Dcs, p - 1 - CtcssCount};
}

// The inverse of ToneOf. Any kind other than Ctcss or Dcs gives 0, the "Off" position, and the
// index is not range-checked.
int PositionOf(const Tone& t) {
    switch (t.kind) {
    case Tone::Ctcss: return 1 + t.index;
    case Tone::Dcs: return 1 + CtcssCount + t.index;
    default: return 0;
    }
}

// CTCSS index 0 is list position 1, "67.0"; DcsText keeps the three digits between the 'D' and the
// 'N'.
std::string CtcssText(int index) { return ToneListText(1 + index); }
// "D023N" is written "023".
std::string DcsText(int index) { return ToneListText(1 + CtcssCount + index).substr(1, 3); }

std::optional<int> ParseCtcss(std::string_view t) {
    t = Trim(t);
    // An "Hz" suffix is removed only when something comes before it, so "67 Hz" and "67.0" both
    // give index 0.
    if (t.size() > 2 && Lower(t.substr(t.size() - 2)) == "hz") t = Trim(t.substr(0, t.size() - 2));
    const auto v = ParseNumber(t);
    if (!v) return std::nullopt;
    // Any number within 0.05 of a listed tone matches it: "67.04" gives index 0.
    for (int i = 0; i < CtcssCount; ++i)
        if (std::fabs(*ParseNumber(CtcssText(i)) - *v) < 0.05) return i;
    return std::nullopt;
}

std::optional<int> ParseDcs(std::string_view t) {
    t = Trim(t);
    // Strips a leading 'D' and, when at least two characters remain, a trailing 'N'. "d23n"
    // becomes "23", which is padded to "023" and looked up.
    if (!t.empty() && (t.front() == 'D' || t.front() == 'd')) t.remove_prefix(1);
    // "D023N": the radio's own way of writing the code, normal polarity.
    if (t.size() >= 2 && (t.back() == 'N' || t.back() == 'n')) t.remove_suffix(1);
    // Only one to three octal digits may remain; digits that name no listed code give no value.
    if (t.empty() || t.size() > 3) return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '7') return std::nullopt;
    std::string code(3 - t.size(), '0');
    code += t;
    for (int i = 0; i < DcsCount; ++i)
        if (DcsText(i) == code) return i;
    return std::nullopt;
}

}  // namespace detail

using namespace detail;

namespace {

// A cell quoted back to the user: a file in Latin-1 or GBK holds bytes that are not
// UTF-8, and each is shown as "\xB1" so that the message says what the file has.
std::string Shown(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length; a stray continuation byte or a lead byte above
        // F7 gives 0 and is shown as an escape.
        const std::size_t n = c < 0x80             ? 1
                              : (c & 0xE0) == 0xC0 ? 2
                              : (c & 0xF0) == 0xE0 ? 3
                              : (c & 0xF8) == 0xF0 ? 4
                                                   : 0;
        // Rejects truncated sequences, the overlong two-byte leads C0 and C1, and leads above F4.
        bool valid = n > 0 && i + n <= text.size() && !(n == 2 && c < 0xC2) && !(n == 4 && c > 0xF4);
        for (std::size_t k = 1; valid && k < n; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid && n == 3) {
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            // Rejects overlong three-byte forms (E0 followed by a byte below A0) and encoded
            // surrogates (ED followed by a byte from A0 up).
            valid = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
        }
        if (valid && n == 4) {
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            // Rejects overlong four-byte forms and anything beyond U+10FFFF.
            valid = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
        }
        if (valid) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            char buf[8];
            // Only the lead byte is escaped and scanning resumes at the next byte, so "28\xB1" is
            // shown as 28\xB1 with the escape in plain text.
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string ImportError::Text(i18n::Language language) const {
    const auto cap = [language](const char* key) { return i18n::Caption(key, language); };
    std::string s = i18n::Fill(cap("Csv.Line"), std::to_string(line));
    // The column, and the header name after it, are added only when the error names a column.
    if (column > 0) {
        s += i18n::Fill(cap("Csv.Column"), std::to_string(column));
        if (!header.empty()) s += i18n::Fill(cap("Csv.Header"), Shown(header));
    }
    // The reason caption is filled with up to three values; any that are missing fill in as empty
    // text.
    const auto value = [this](std::size_t i) { return i < values.size() ? Shown(values[i]) : std::string(); };
    return s + cap("Csv.Colon") + i18n::Fill(cap(reason), value(0), value(1), value(2));
}

bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, int& badLine, int& badColumn, char separator) {
    // Rows that end in a newline produce no empty row after them, and empty text gives no rows and
    // true. An empty line gives a row with one empty cell.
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
                        // A line break inside quotes is kept in the cell but counted, so later
                        // rows keep their true line numbers. A "\r\n" pair counts once.
                        if (c == '\n' || (c == '\r' && (i >= text.size() || text[i] != '\n'))) ++line;
                        cell += c;
                    }
                }
                if (!closed) {
                    // An unclosed quote reports the line where it opened and its cell's 1-based
                    // position; rows keeps the rows already finished.
                    badLine = openLine;
                    badColumn = static_cast<int>(row.cells.size()) + 1;
                    return false;
                }
            }
            // Unquoted text (or what follows a closing quote) up to the next separator.
            while (i < text.size() && text[i] != separator && text[i] != '\r' && text[i] != '\n')
                cell += text[i++];
            row.cells.push_back(std::move(cell));
            cell.clear();
            if (i >= text.size()) {
                rowDone = true;
            } else if (text[i] == separator) {
                // A separator at the very end of the text still produces a final empty cell: "a,"
                // gives two cells.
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

namespace {

// The frequency in units of 10^-extra Hz, rounded half up at the last of them.
bool ParseFrequencyUnits(std::string_view text, int extra, long long& units) {
    std::string t = Lower(Trim(text));
    int scale = 6;  // digits of the unit below one hertz: MHz unless told otherwise
    // "mhz" and "khz" are tried before "hz", since "hz" ends both of them.
    const auto endsWith = [&](const char* unit) {
        const std::string u(unit);
        if (t.size() < u.size() || t.compare(t.size() - u.size(), u.size(), u) != 0) return false;
        t = std::string(Trim(t.substr(0, t.size() - u.size())));
        return true;
    };
    if (endsWith("mhz")) scale = 6;
    else if (endsWith("khz")) scale = 3;
    else if (endsWith("hz")) scale = 0;
    scale += extra;
    // Signs are refused here because IsNumber allows them. A bare ".5" passes with an empty whole
    // part, which counts as 0.
    if (t.empty() || t.front() == '-' || t.front() == '+' || !IsNumber(t)) return false;
    const auto point = t.find('.');
    const std::string whole = point == std::string::npos ? t : t.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : t.substr(point + 1);
    // With at most nine whole digits and seven fraction digits, the scaled value stays far below
    // the long long limit.
    if (whole.size() > 9) return false;
    long long v = whole.empty() ? 0 : std::stoll(whole);
    bool roundUp = false;
    if (fraction.size() > static_cast<std::size_t>(scale)) {
        // The first digit past the kept ones decides rounding. "28.0150049" MHz in hertz keeps
        // "015004" and rounds up, giving 28015005.
        roundUp = fraction[static_cast<std::size_t>(scale)] >= '5';
        fraction.resize(static_cast<std::size_t>(scale));
    }
    fraction.append(static_cast<std::size_t>(scale) - fraction.size(), '0');
    for (int k = 0; k < scale; ++k) v *= 10;
    if (!fraction.empty()) v += std::stoll(fraction);
    units = v + (roundUp ? 1 : 0);
    return true;
}

}  // namespace

bool ParseFrequencyHz(std::string_view text, long long& hz) { return ParseFrequencyUnits(text, 0, hz); }

bool ParseFrequencyStep(std::string_view text, long long& hz, bool& rounded) {
    // Tenths of a hertz are enough to tell 4.9 Hz (down) from 5 Hz (up).
    long long tenths = 0;
    if (!ParseFrequencyUnits(text, 1, tenths)) return false;
    // Rounds tenths to the nearest 10 Hz, halves up: 28.0150049 MHz is 280150049 tenths, and
    // (280150049 + 50) / 100 * 10 gives 28015000 Hz with rounded set.
    hz = (tenths + 50) / 100 * 10;
    rounded = hz * 10 != tenths;
    return true;
}

std::optional<std::string> ChannelRowsText(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // The first line that is neither blank nor a comment decides.
    std::string_view first;
    for (std::size_t at = 0; at < text.size();) {
        // Lines are split at '\n' with a trailing '\r' removed. Unlike DetectSeparator, a line of
        // separators alone is taken as the first line here.
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = Trim(line);
        at = end + 1;
        if (line.empty() || line.front() == '#') continue;
        first = line;
        break;
    }
    if (first.empty()) return std::nullopt;
    // A spreadsheet's copy separates cells with tabs; a CSV line holds none.
    const bool tabs = first.find('\t') != std::string_view::npos;
    // The whole text is returned already converted when tabs are used, so callers read it as
    // ordinary CSV.
    std::string csvText = tabs ? TabsToCsv(text) : std::string(text);
    std::vector<CsvRow> rows;
    int badLine = 0, badColumn = 0;
    std::string firstCsv = tabs ? TabsToCsv(first) : std::string(first);
    if (!ParseCsv(firstCsv, rows, badLine, badColumn) || rows.empty()) return std::nullopt;
    const auto& cells = rows.front().cells;
    // A spreadsheet's own list may have no channel numbers: its Frequency column tells.
    const bool header = std::any_of(cells.begin(), cells.end(),
                                    [](const std::string& c) { return Lower(Trim(c)) == "frequency"; });
    // The text is accepted when its first cell is "Location", any cell is "Frequency", or the line
    // is a positional row; anything else gives no value.
    if (Lower(Trim(cells.front())) == "location" || header || IsPositionalRow(cells)) return csvText;
    return std::nullopt;
}

std::optional<std::pair<int, int>> ParseChannelName(std::string_view text) {
    text = Trim(text);
    if (text.size() < 2) return std::nullopt;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    // One letter among the first GroupCount letters, either case, then a number from 1 to
    // ChannelsPerGroup. "b12" gives {1, 12}, a 0-based group and a 1-based channel.
    if (c < 'A' || c >= 'A' + GroupCount) return std::nullopt;
    // ParseCount trims, so "A 5" is accepted.
    const auto n = ParseCount(text.substr(1));
    if (!n || *n < 1 || *n > ChannelsPerGroup) return std::nullopt;
    return std::pair<int, int>{c - 'A', static_cast<int>(*n)};
}

std::string ChannelName(int group, int channelNo) {
    // The inverse of ParseChannelName, without range checks: group 0, channel 5 gives "A5".
    return std::string(1, static_cast<char>('A' + group)) + std::to_string(channelNo);
}

std::string ImportResult::Summary(i18n::Language language) const {
    const auto cap = [language](const char* key) { return i18n::Caption(key, language); };
    const auto count = [&](int n, const char* one, const char* many) {
        // The singular caption is used only when n is exactly 1; every other count, 0 included,
        // takes the plural.
        return i18n::Fill(cap(n == 1 ? one : many), std::to_string(n));
    };
    const auto names = [](const std::vector<std::string>& list) {
        std::string s;
        for (const auto& n : list) s += (s.empty() ? "" : ", ") + n;
        return s;
    };
    const std::string comma = cap("CsvSummary.Comma"), semicolon = cap("CsvSummary.Semicolon");
    std::string s = count(channels, "CsvSummary.Imported1", "CsvSummary.Imported");
    std::vector<std::string> parts;
    if (!added.empty()) parts.push_back(i18n::Fill(cap("CsvSummary.New"), std::to_string(added.size())));
    if (!replaced.empty())
        parts.push_back(i18n::Fill(cap("CsvSummary.Replaced"), std::to_string(replaced.size()), names(replaced)));
    std::string inner;
    // New and replaced channels are joined with the comma caption; removed ones follow after the
    // semicolon caption.
    for (std::size_t i = 0; i < parts.size(); ++i) inner += (i ? comma : "") + parts[i];
    if (!removed.empty())
        inner += (inner.empty() ? "" : semicolon) +
                 i18n::Fill(cap("CsvSummary.Removed"), std::to_string(removed.size()), names(removed));
    // The aside appears only when something was added, replaced or removed.
    if (!inner.empty()) s += i18n::Fill(cap("CsvSummary.Aside"), inner);
    if (leftOutRows) s += semicolon + count(leftOutRows, "CsvSummary.LeftOut1", "CsvSummary.LeftOut");
    if (skipped) s += semicolon + count(skipped, "CsvSummary.Skipped1", "CsvSummary.Skipped");
    if (roundedRows) s += semicolon + count(roundedRows, "CsvSummary.Rounded1", "CsvSummary.Rounded");
    if (otherModeRows)
        s += semicolon + i18n::Fill(cap(otherModeRows == 1 ? "CsvSummary.OtherMode1" : "CsvSummary.OtherMode"),
                                    std::to_string(otherModeRows), names(otherModes));
    // When both names and comments were dropped, one combined caption replaces the two separate
    // notices.
    if (namesDropped && commentsDropped) s += semicolon + cap("CsvSummary.NoNamesComments");
    else if (namesDropped) s += semicolon + cap("CsvSummary.NoNames");
    else if (commentsDropped) s += semicolon + cap("CsvSummary.NoComments");
    if (byPosition) s += semicolon + cap("CsvSummary.ByPosition");
    return s + cap("CsvSummary.End");
}

}  // namespace rq::csv
