/*
 * Converts a frequency between four forms: typed text, the stored digit text, the displayed MHz
 * text and the radio's three BCD bytes with a fine offset. The stored form is the two MHz digits
 * followed by the fraction with no point: "2802" is 28.02 MHz. Display text shows six decimals,
 * and all-F or blank stored text means no frequency. It also maps the 143-entry tone list ("Off",
 * 38 CTCSS tones, 104 DCS codes) to and from type/index words. Number parsing and formatting use
 * from_chars and to_chars, so the locale never affects them.
 */
#include "codeplug/codecs.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace rq {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view t) {
    if (t.empty()) return false;
    for (char c : t)
        if (!IsDigit(c)) return false;
    return true;
}

std::string_view TrimSpaces(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

// Rounds to a whole number, halves to the even neighbour, whatever the FPU mode is.
int64_t RoundHalfEven(double x) {
    const double fl = std::floor(x);
    const double diff = x - fl;
    auto r = static_cast<int64_t>(fl);
    if (diff > 0.5 || (diff == 0.5 && (r % 2 != 0))) ++r;
    return r;
}

bool IsEightF(std::string_view t) { return t == "FFFFFFFF"; }

constexpr std::array<const char*, 38> kCtcss{
    "67.0",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",  "88.5",  "91.5",  "94.8",
    "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3", "131.8",
    "136.5", "141.3", "146.2", "151.4", "156.7", "162.2", "167.9", "173.8", "179.9", "186.2",
    "192.8", "203.5", "210.7", "218.1", "225.7", "233.6", "241.8", "250.3"};

// Written as they are shown: three octal digits.
constexpr std::array<int, 104> kDcsCodes{
    23,  25,  26,  31,  32,  36,  43,  47,  51,  53,  54,  65,  71,  72,  73,  74,  114, 115, 116, 122, 125,
    131, 132, 134, 143, 145, 152, 155, 156, 162, 165, 172, 174, 205, 212, 223, 225, 226, 243, 244, 245, 246,
    251, 252, 255, 261, 263, 265, 266, 271, 274, 306, 311, 315, 325, 331, 332, 343, 346, 351, 356, 364, 365,
    371, 411, 412, 413, 423, 431, 432, 445, 446, 452, 454, 455, 462, 464, 465, 466, 503, 506, 516, 523, 526,
    532, 546, 565, 606, 612, 624, 627, 631, 632, 654, 662, 664, 703, 712, 723, 731, 732, 734, 743, 754};

constexpr bool WellFormedDcsList() {
    for (std::size_t i = 0; i < kDcsCodes.size(); ++i) {
        const int c = kDcsCodes[i];
        // Every digit must be 0-7, and each code must be greater than the one before, which also
        // rules out duplicates.
        if (c / 100 > 7 || c / 10 % 10 > 7 || c % 10 > 7) return false;
        if (i > 0 && c <= kDcsCodes[i - 1]) return false;
    }
    return true;
}
static_assert(WellFormedDcsList(), "DCS codes are octal and shown in ascending order");

std::array<std::string, ToneListSize> BuildToneList() {
    std::array<std::string, ToneListSize> list;
    list[0] = "Off";
    // CTCSS entries take positions 1-38 and DCS entries follow from 39, matching ToneToPosition
    // and PositionToTone.
    for (std::size_t i = 0; i < kCtcss.size(); ++i) list[1 + i] = kCtcss[i];
    for (std::size_t i = 0; i < kDcsCodes.size(); ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "D%03dN", kDcsCodes[i]);
        list[1 + kCtcss.size() + i] = buf;
    }
    return list;
}

}  // namespace

// Allows one optional sign, digits and at most one point, with at least one digit: ".5" and "5."
// pass, while "." , "" and "1e3" fail. Blanks inside the text fail.
bool IsNumber(std::string_view text) {
    std::string_view t = TrimSpaces(text);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    bool digits = false;
    bool point = false;
    for (char c : t) {
        if (IsDigit(c)) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

std::optional<double> ParseNumber(std::string_view text) {
    if (!IsNumber(text)) return std::nullopt;
    std::string_view t = TrimSpaces(text);
    bool negative = false;
    // The sign is stripped by hand because from_chars rejects a leading '+'.
    if (t.front() == '+' || t.front() == '-') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // from_chars never consults the locale; it does want a digit on each side of "."
    std::string s(t);
    // For example, ".5" becomes "0.5" and "5." becomes "5".
    if (s.front() == '.') s.insert(s.begin(), '0');
    if (s.back() == '.') s.pop_back();
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return negative ? -v : v;
}

std::string FormatShortest(double value) {
    char buf[64];
    // Fifteen significant digits in general format, so 28.0 prints as "28".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (ec != std::errc()) return {};
    std::string s(buf, end);
    if (s == "-0") s = "0";
    return s;
}

std::string FormatMHz(double value) {
    char buf[400];  // room for every finite double in fixed notation
    // Six decimals, so the text resolves to the hertz: 28.02 prints as "28.020000".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (ec != std::errc()) return {};
    std::string s(buf, end);
    if (s == "-0.000000") s = "0.000000";
    return s;
}

std::string CutText(std::string_view text) {
    // Trim first: only the padding after the NUL goes. Blanks in front of the NUL are
    // part of the value (a message line that ends in blanks keeps them on the radio).
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // For example, "AB \0  " loses its trailing blanks, then stops at the NUL, giving "AB ".
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    return std::string(text);
}

std::string ByteToHex(uint8_t b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[b >> 4], kHex[b & 0x0F]};
}

std::string ToStoredFrequency(std::string_view text, const BandLimits& band) {
    if (text.empty()) return {};
    std::string work;
    if (IsNumber(text)) {
        std::string_view t = TrimSpaces(text);
        if (t.front() == '+') t.remove_prefix(1);
        work = t;
    } else {
        work = FormatShortest(band.low);
    }
    // With no point the text is returned unchanged, so "28" stays "28".
    if (work.find('.') == std::string::npos) return work;
    while (work.find('.') < 2) work.insert(work.begin(), '0');
    const auto point = work.find('.');
    return work.substr(0, 2) + work.substr(point + 1);
}

DisplayResult ToDisplayFrequency(std::string_view stored, const BandLimits& band) {
    const std::string s = CutText(stored);
    if (s.empty() || IsEightF(s)) return {};
    if (IsNumber(s)) {
        // A point goes back in after two digits: "2802" becomes "28.02", then "28.020000". "28"
        // becomes "28.", which parses as 28.
        std::string t = s.substr(0, 2) + "." + (s.size() > 2 ? s.substr(2) : std::string());
        if (auto v = ParseNumber(t)) return {FormatMHz(*v), false};
    }
    // Text that cannot be read as a number shows as the band's lower limit and is flagged, while
    // blank and all-F return empty text unflagged.
    return {FormatShortest(band.low), true};
}

double SnapToStep(double mhz, const BandLimits& band) {
    // Whole hertz must fit 64 bits; nothing that large is a frequency of this radio.
    constexpr double kLimit = 1e9;
    // Written as a negated test so that a NaN input also comes back unchanged.
    if (!(std::fabs(mhz) < kLimit && std::fabs(band.low) < kLimit)) return mhz;
    const int64_t b = RoundHalfEven(band.low * 1'000'000.0);
    // Counted in thousandths of a hertz first, so that a typed 28.000005 is exactly half
    // a step and 28.0000049 is below it, whatever the binary form of the double.
    const int64_t milli = RoundHalfEven(mhz * 1'000'000'000.0) - b * 1000;
    // Steps are 10 Hz (10000 thousandths) counted from the band's lower limit, and a half step
    // always rounds upward on either side of it. With a lower limit of 28.0, 28.000005 gives milli
    // 5000 and one step (28.00001), while 28.0000049 gives 4900 and none.
    const int64_t steps = milli >= 0 ? (milli + 5000) / 10000 : -((-milli + 4999) / 10000);
    return static_cast<double>(b + steps * 10) / 1'000'000.0;
}

NormaliseResult NormaliseFrequency(std::string_view value, bool isTransmit, const BandLimits& band) {
    NormaliseResult out;
    double result = 0;
    if (auto f = ParseNumber(value)) {
        if (*f < band.low) {
            out.outOfRange = true;
            // An RX outside the band gets 0, so its text stays empty. A TX gets the nearer band
            // edge, but is still marked out of range.
            result = isTransmit ? band.low : 0;
        } else if (*f > band.high) {
            out.outOfRange = true;
            result = isTransmit ? band.high : 0;
        } else {
            result = SnapToStep(*f, band);
            // The band's upper limit is on a step itself, so a value below it never
            // rounds past it.
            if (result > band.high) result = SnapToStep(band.high, band);
            // Counts as rounded only when the result moved by more than a thousandth of a hertz,
            // so a value already on a step is not flagged because of binary error.
            out.rounded = std::fabs((result - *f) * 1'000'000.0) > 1e-3;
        }
    } else {
        out.outOfRange = true;
        result = isTransmit ? band.low : 0;
    }
    // A result of 0 leaves the text empty, which callers read as no usable value.
    if (result != 0) out.text = FormatMHz(result);
    return out;
}

int ToneToPosition(int16_t type, int16_t ctcssIndex, int16_t dcsIndex) {
    // Type 0 means no tone and type 1 means CTCSS; any other type is read as DCS. An index outside
    // its table gives -1.
    if (type == 0) return 0;
    if (type == 1) return ctcssIndex >= 0 && ctcssIndex < CtcssCount ? ctcssIndex + 1 : -1;
    return dcsIndex >= 0 && dcsIndex < DcsCount ? dcsIndex + 1 + CtcssCount : -1;
}

ToneFields PositionToTone(int position) {
    // Position 0 and any out-of-range position give a default-constructed ToneFields.
    if (position <= 0 || position >= ToneListSize) return {};
    if (position <= CtcssCount) return {1, static_cast<int16_t>(position - 1), 0};
    return {2, 0, static_cast<int16_t>(position - 1 - CtcssCount)};
}

const std::array<std::string, ToneListSize>& ToneList() {
    // Built on first use and kept for the program's life, so the references returned stay valid.
    static const auto list = BuildToneList();
    return list;
}

std::string ToneListText(int position) {
    if (position < 0 || position >= ToneListSize) return {};
    return ToneList()[static_cast<std::size_t>(position)];
}

// Exact, case-sensitive match; "d023n" or " D023N" gives -1.
int ToneListPosition(std::string_view text) {
    const auto& list = ToneList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == text) return static_cast<int>(i);
    return -1;
}

std::string PadStoredFrequency(std::string_view text, std::size_t n) {
    // Both blank and all-F come out as "FFFFFFFF", the form that means no frequency.
    if (text.empty() || IsEightF(text)) return "FFFFFFFF";
    std::string t = CutText(text);
    // Zeros are added on the right, so the stored "2802" becomes "28020000" at n = 8.
    if (t.size() < n) t.append(n - t.size(), '0');
    return t;
}

std::array<uint8_t, 3> StoredToBcd(std::string_view stored) {
    const std::string t = PadStoredFrequency(stored, 8);
    // Only plain digits make BCD; anything else would turn into bytes the radio misreads.
    if (t.size() != 8 || !AllDigits(t)) return {0xFF, 0xFF, 0xFF};
    std::array<uint8_t, 3> out{};
    for (std::size_t k = 0; k < 3; ++k)
        out[k] = static_cast<uint8_t>(((t[2 * k] - '0') << 4) | (t[2 * k + 1] - '0'));
    return out;
}

BcdDecoded BcdToStored(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t f0, uint8_t f1) {
    BcdDecoded out;
    // The low 15 bits of f1:f0 count 10 Hz units, and bit 7 of f1 gives the sign. fineHz is set
    // even when the stored text below fails.
    out.fineHz = (((f1 & 0x7F) << 8) | f0) * 10;
    const std::string s = ByteToHex(b0) + ByteToHex(b1) + ByteToHex(b2) + "00";
    // Any nibble above 9 shows as a hex letter and fails here, leaving stored empty.
    if (!AllDigits(s)) return out;
    int64_t hz = std::stoll(s);
    // For example, bytes 28 02 00 with f0 = 1 and f1 = 0 give 28020000 + 10 = 28020010, stored as
    // "28020010".
    hz += (f1 & 0x80) ? -out.fineHz : out.fineHz;
    // Below 0 or beyond eight digits there is no stored form for it.
    if (hz < 0 || hz > 99'999'999) return out;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08lld", static_cast<long long>(hz));
    out.stored = buf;
    return out;
}

}  // namespace rq
