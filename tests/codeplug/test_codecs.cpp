/*
 * Checks the codeplug codecs with table-driven tests. They cover number parsing and formatting
 * that ignore the C locale, and trimming of fixed-width text fields. They also cover the frequency
 * forms the program moves between: display text in MHz, the stored digit string, and the radio's
 * three BCD bytes plus a signed fine offset. Frequencies snap to 10 Hz steps counted from a band's
 * lower limit, and out-of-band or unreadable values fall back to a band limit. The tone tests pin
 * down the one list of positions that joins the tone type, CTCSS index and DCS index fields to
 * their texts.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

#include "codeplug/codecs.h"

using namespace rq;
using namespace std::string_literals;

namespace {

// Band limits of 28.0–29.7 MHz, and a wider band whose lower limit of 24.715 shows that fallbacks
// and step snapping start from the band's own lower limit rather than from 28.
const BandLimits kBand28{28.0, 29.7};
const BandLimits kBand24{24.715, 30.105};

using Bytes = std::array<uint8_t, 3>;

}  // namespace

// Accepted: an optional sign, digits with at most one point and at least one digit, and spaces
// around them, so ".5" and "5." pass while "." and "+" fail. A tab is not a blank ("\t28" fails
// though " 28.5  " passes), and exponents, hex, commas and inner spaces are refused.
TEST(Numbers, IsNumberAcceptsOnlyPlainDecimals) {
    struct Case {
        const char* text;
        bool number;
    };
    const Case cases[] = {
        {"28", true},   {"28.015", true}, {" 28.5  ", true}, {"+1", true},    {"-1.5", true},
        {".5", true},   {"5.", true},     {"", false},       {"   ", false},  {".", false},
        {"+", false},   {"1.2.3", false}, {"1,5", false},    {"1e5", false},  {"0x1A", false},
        {"- 1", false}, {"12a", false},   {"2 8", false},    {"\t28", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNumber(c.text), c.number) << '"' << c.text << '"';
    // The s suffix builds a three-character std::string that holds the NUL; a plain literal would
    // end at the NUL and test "28" instead.
    EXPECT_FALSE(IsNumber("28\0"s)) << "an embedded NUL is not part of a number";
}

// Under a locale whose decimal mark is a comma, reading and writing must still use the point, and
// the comma form "28,015" stays unreadable.
TEST(Numbers, ParseNumberReadsWithPointWhateverTheLocale) {
    // A comma locale must not change how "." texts are read or how numbers are written.
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"};
    // setlocale with a null name returns the current locale's name in a buffer that the next call
    // may overwrite, so the name is copied first.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    bool switched = false;
    // setlocale returns null for a locale that is not installed; the first installed one is used.
    for (const char* l : commaLocales)
        if (std::setlocale(LC_ALL, l)) {
            switched = true;
            break;
        }

    EXPECT_DOUBLE_EQ(*ParseNumber("28.015"), 28.015);
    EXPECT_DOUBLE_EQ(*ParseNumber(" -1.5 "), -1.5);
    EXPECT_DOUBLE_EQ(*ParseNumber(".5"), 0.5);
    EXPECT_DOUBLE_EQ(*ParseNumber("+7."), 7.0);
    EXPECT_FALSE(ParseNumber("28,015"));
    EXPECT_EQ(FormatMHz(28.015), "28.015000");
    EXPECT_EQ(FormatShortest(155.05), "155.05");

    // The locale is restored before the skip, because GTEST_SKIP returns from the test and would
    // otherwise leave later tests in the comma locale. Without a comma locale, the checks above
    // still ran in the C locale.
    std::setlocale(LC_ALL, old.c_str());
    if (!switched) GTEST_SKIP() << "no comma-decimal locale installed; checked in the C locale only";
}

TEST(Numbers, Formatting) {
    struct Case {
        double v;
        const char* shortest;
        const char* mhz;
    };
    const Case cases[] = {
        {28.015, "28.015", "28.015000"},
        {29.7, "29.7", "29.700000"},
        {28, "28", "28.000000"},
        {24.715, "24.715", "24.715000"},
        {155 + 0.05, "155.05", "155.050000"},
        {256 - 0.05, "255.95", "255.950000"},
        {0.1 + 0.2, "0.3", "0.300000"},
        {-0.0, "0", "0.000000"},
        {5, "5", "5.000000"},
        {28.0000049, "28.0000049", "28.000005"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatShortest(c.v), c.shortest) << c.v;
        EXPECT_EQ(FormatMHz(c.v), c.mhz) << c.v;
    }
}

// CutText ends a field at its first NUL and keeps everything before it, blanks included: "ab \0"
// gives "ab " and "HI  \0 x" gives "HI  ". Only a field with no NUL loses its trailing spaces ("ab
// " gives "ab"). Leading spaces stay, and a NUL in the first place gives "". ByteToHex writes two
// uppercase hex digits, with a leading zero below 16.
TEST(Text, CutTextAndByteToHex) {
    struct Case {
        std::string in;
        const char* out;
    };
    const Case cases[] = {
        {"KM41\0 "s, "KM41"},
        {"ab  ", "ab"},
        {"ab \0  "s, "ab "},
        {"", ""},
        // A value that ends in blanks keeps them: only the padding after its NUL goes.
        {"HI  \0      "s, "HI  "},
        {"HI  \0 x  "s, "HI  "},
        {"  ab", "  ab"},
        {"\0abc"s, ""},
        {"Z700", "Z700"},
        {"a\0b\0"s, "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(CutText(c.in), c.out);

    EXPECT_EQ(ByteToHex(0), "00");
    EXPECT_EQ(ByteToHex(10), "0A");
    EXPECT_EQ(ByteToHex(0x28), "28");
    EXPECT_EQ(ByteToHex(255), "FF");
}

// The stored form is the MHz digits with the point removed. The integer part is written as two
// digits ("7.5" gives "075", ".5" gives "005", "155.05" gives "1505"), and the fraction keeps its
// digits as typed, so "28.02" becomes "2802". Empty text gives empty. Text that is not a number,
// including the comma form "28,5", gives the band's lower limit in the same form: "28" or "24715".
TEST(Frequency, ToStoredFrequency) {
    struct Case {
        const char* text;
        BandLimits band;
        const char* stored;
    };
    const Case cases[] = {
        {"28.015000", kBand28, "28015000"},
        {"28.02", kBand28, "2802"},
        {"28", kBand28, "28"},
        {"7.5", kBand28, "075"},
        {".5", kBand28, "005"},
        {"", kBand28, ""},
        {"155.05", kBand28, "1505"},
        {" 28.5 ", kBand28, "285"},
        {"+28.5", kBand28, "285"},
        {"abc", kBand28, "28"},
        {"abc", kBand24, "24715"},
        {"28,5", kBand28, "28"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToStoredFrequency(c.text, c.band), c.stored) << c.text;
}

// Stored strings are read as eight digits, with blank or NUL padding counted as zeros, so "2802
// " is 28.020000; no band check is made ("24715   " reads in the 28 MHz band). Blank, all-NUL,
// "FFFFFFFF" and empty give "" without the notNumeric flag. A non-digit among the digits, such as
// "28A15000" or a stored point, sets notNumeric and gives the band's lower limit in shortest form.
TEST(Frequency, ToDisplayFrequency) {
    struct Case {
        std::string stored;
        BandLimits band;
        const char* text;
        bool notNumeric;
    };
    const Case cases[] = {
        {"28015000", kBand28, "28.015000", false},
        {"2802    ", kBand28, "28.020000", false},
        {"28      ", kBand28, "28.000000", false},
        {"24715   ", kBand28, "24.715000", false},
        {"28\0     "s, kBand28, "28.000000", false},
        {"        ", kBand28, "", false},
        {std::string(8, '\0'), kBand28, "", false},
        {"FFFFFFFF", kBand28, "", false},
        {"", kBand28, "", false},
        {"28A15000", kBand28, "28", true},
        {"28A15000", kBand24, "24.715", true},
        {"28.01500", kBand28, "28", true},
    };
    for (const auto& c : cases) {
        const auto r = ToDisplayFrequency(c.stored, c.band);
        EXPECT_EQ(r.text, c.text) << '"' << c.stored << '"';
        EXPECT_EQ(r.notNumeric, c.notNumeric) << '"' << c.stored << '"';
    }
}

// The three BCD bytes hold the first six digits, two per byte: 28015000 gives 0x28 (MHz), 0x01
// (100 and 10 kHz) and 0x50 (1 kHz and 100 Hz). The last two digits are dropped, so this round
// trip holds only because every case ends in 00.
TEST(Frequency, RoundTripsDisplayStoredBcd) {
    struct Case {
        const char* display;
        const char* stored;
        Bytes bcd;
    };
    const Case cases[] = {
        {"28.015000", "28015000", {0x28, 0x01, 0x50}}, {"29.700000", "29700000", {0x29, 0x70, 0x00}},
        {"24.715000", "24715000", {0x24, 0x71, 0x50}}, {"30.105000", "30105000", {0x30, 0x10, 0x50}},
        {"28.000100", "28000100", {0x28, 0x00, 0x01}}, {"28.999900", "28999900", {0x28, 0x99, 0x99}},
    };
    for (const auto& c : cases) {
        const std::string stored = ToStoredFrequency(c.display, kBand28);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(ToDisplayFrequency(stored, kBand28).text, c.display);
        EXPECT_EQ(StoredToBcd(stored), c.bcd) << c.display;
        // The two zero bytes are the fine offset, so the stored string comes back unchanged and
        // fineHz is 0.
        const auto back = BcdToStored(c.bcd[0], c.bcd[1], c.bcd[2], 0, 0);
        ASSERT_TRUE(back.stored) << c.display;
        EXPECT_EQ(*back.stored, stored);
        EXPECT_EQ(back.fineHz, 0);
    }
}

// The radio keeps 10 Hz steps: a finer value goes to the nearest step, not down to the
// one below it (28.012345 is 28.012350, never 28.012340).
TEST(Frequency, SnapToStepRoundsToTheNearestTenHertzFromTheLowerLimit) {
    // Steps are counted from the band's lower limit and rounded to the nearest, with a half step
    // going up: 4.9 Hz above 28 goes down to 28.0, and 5 Hz goes up to 28.00001. With a lower
    // limit of 27.000005, 28.0 is 99999.5 steps up and becomes 28.000005. The value 1e300 comes
    // back as it was.
    struct Case {
        double in;
        BandLimits band;
        double out;
    };
    const Case cases[] = {
        {28.012345, kBand28, 28.01235},
        {28.1234567, kBand28, 28.12346},
        {28.0000049, kBand28, 28.0},
        {28.000005, kBand28, 28.00001},
        {28.00001, kBand28, 28.00001},
        {28.000019, kBand28, 28.00002},
        {29.7, kBand28, 29.7},
        {29.699996, kBand28, 29.7},
        {24.7150149, kBand24, 24.71501},
        {24.7150194, kBand24, 24.71502},
        {28.0, BandLimits{27.000005, 29.7}, 28.000005},
        {1e300, kBand28, 1e300},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(SnapToStep(c.in, c.band), c.out) << c.in;
}

// In band, the text is the snapped value with six decimals, and rounded is set only when snapping
// moved it (28.01234 is already on a step). A value that snaps onto the limit, like 29.699999, is
// in range. Out of band or unreadable (including "." and ""), outOfRange is set. A TX value is
// clamped to the nearer limit, and an unreadable TX value to the lower limit, while an RX value
// gives empty text.
TEST(Frequency, NormaliseFrequency) {
    struct Case {
        const char* value;
        bool tx;
        BandLimits band;
        const char* text;
        bool warn;
        bool rounded;
    };
    const Case cases[] = {
        {"28.0000049", false, kBand28, "28.000000", false, true},
        {"28.1234567", false, kBand28, "28.123460", false, true},
        {"28.012345", false, kBand28, "28.012350", false, true},
        {"28.01234", false, kBand28, "28.012340", false, false},
        {"28", false, kBand28, "28.000000", false, false},
        {"29.7", true, kBand28, "29.700000", false, false},
        {"29.699999", true, kBand28, "29.700000", false, true},
        {"29.70001", true, kBand28, "29.700000", true, false},
        {"29.70001", false, kBand28, "", true, false},
        {"27.9", true, kBand28, "28.000000", true, false},
        {"27.9", false, kBand28, "", true, false},
        {"abc", true, kBand28, "28.000000", true, false},
        {"abc", false, kBand28, "", true, false},
        {".", true, kBand28, "28.000000", true, false},
        {"", true, kBand28, "28.000000", true, false},
        {"24.7150194", false, kBand24, "24.715020", false, true},
        {"30.105", true, kBand24, "30.105000", false, false},
        {"31", true, kBand24, "30.105000", true, false},
    };
    for (const auto& c : cases) {
        const auto r = NormaliseFrequency(c.value, c.tx, c.band);
        EXPECT_EQ(r.text, c.text) << c.value << (c.tx ? " tx" : " rx");
        EXPECT_EQ(r.outOfRange, c.warn) << c.value << (c.tx ? " tx" : " rx");
        EXPECT_EQ(r.rounded, c.rounded) << c.value << (c.tx ? " tx" : " rx");
    }
}

// Position 0 is Off, positions 1–38 are CTCSS (type 1, index = position − 1), and positions 39–142
// are DCS (type 2, index = position − 39), so 142 has DCS index 103. Every position must come back
// through both the fields and the list text. Positions outside the list give all-zero fields, the
// same as Off.
TEST(Tones, EveryPositionRoundTripsThroughTheFields) {
    for (int p = 0; p < ToneListSize; ++p) {
        const ToneFields t = PositionToTone(p);
        EXPECT_EQ(ToneToPosition(t.type, t.ctcss, t.dcs), p);
        EXPECT_EQ(ToneListPosition(ToneListText(p)), p);
    }
    struct Case {
        int p;
        ToneFields t;
    };
    const Case cases[] = {
        {0, {0, 0, 0}},     {1, {1, 0, 0}},  {38, {1, 37, 0}}, {39, {2, 0, 0}},
        {142, {2, 0, 103}}, {-1, {0, 0, 0}}, {143, {0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(PositionToTone(c.p), c.t) << c.p;
}

// Only the index the type selects is read: type 1 with CTCSS 7 is position 8 whatever the DCS
// index, and type 2 with DCS 9 is 48. A type other than 0 or 1 (here 5 and −1) is read as DCS, so
// index 3 gives 42. An index outside its list gives −1.
TEST(Tones, ToneToPositionIgnoresTheOtherIndexAndRefusesIndexesOutsideTheLists) {
    struct Case {
        int16_t type, ctcss, dcs;
        int p;
    };
    const Case cases[] = {
        {0, 7, 9, 0},   {1, 7, 9, 8},   {2, 7, 9, 48},   {5, 0, 3, 42},  {-1, 0, 3, 42},
        {1, 38, 0, -1}, {1, -1, 0, -1}, {2, 0, 104, -1}, {2, 0, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToneToPosition(c.type, c.ctcss, c.dcs), c.p) << c.type << ' ' << c.ctcss << ' ' << c.dcs;
}

// DCS texts are "D", three octal digits and "N"; since they all have the same length, their string
// order is their numeric order. CTCSS texts ascend as numbers.
TEST(Tones, ListTexts) {
    const auto& list = ToneList();
    EXPECT_EQ(list[0], "Off");
    EXPECT_EQ(list[1], "67.0");
    EXPECT_EQ(list[8], "88.5");
    EXPECT_EQ(list[12], "100.0");
    EXPECT_EQ(list[38], "250.3");
    EXPECT_EQ(list[39], "D023N");
    EXPECT_EQ(list[142], "D754N");
    // No two positions share a text, so the lookup from text to position has one answer.
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size());
    for (int p = 39; p < ToneListSize; ++p) {
        const std::string& t = list[p];
        ASSERT_EQ(t.size(), 5u) << t;
        EXPECT_TRUE(t[0] == 'D' && t[4] == 'N') << t;
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(t[i] >= '0' && t[i] <= '7') << t;
        if (p > 39) {
            EXPECT_LT(list[p - 1], t) << "DCS codes ascend";
        }
    }
    for (int p = 2; p <= 38; ++p) EXPECT_LT(std::stod(list[p - 1]), std::stod(list[p]));
    // Out-of-range positions give "", and a text not in the list, such as a code the radio lacks,
    // gives −1.
    EXPECT_EQ(ToneListText(-1), "");
    EXPECT_EQ(ToneListText(143), "");
    EXPECT_EQ(ToneListPosition("D024N"), -1);
}

// PadStoredFrequency turns blank or NUL padding into zeros and an empty field into "FFFFFFFF", and
// leaves other text alone. StoredToBcd packs the first six digits. Empty, "FFFFFFFF", any
// non-digit or a sign gives 0xFF in all three bytes, while all blanks give zeros.
TEST(Bcd, PadStoredFrequencyAndStoredToBcd) {
    struct Case {
        std::string stored;
        const char* padded;
        Bytes bcd;
    };
    const Case cases[] = {
        {"28015000", "28015000", {0x28, 0x01, 0x50}},
        {"28015050", "28015050", {0x28, 0x01, 0x50}},  // 10 Hz and 1 Hz digits are not sent
        {"2802    ", "28020000", {0x28, 0x02, 0x00}},
        {"2802\0   "s, "28020000", {0x28, 0x02, 0x00}},
        {"        ", "00000000", {0x00, 0x00, 0x00}},
        {"FFFFFFFF", "FFFFFFFF", {0xFF, 0xFF, 0xFF}},
        {"", "FFFFFFFF", {0xFF, 0xFF, 0xFF}},
        {"2801A000", "2801A000", {0xFF, 0xFF, 0xFF}},
        {"-2801500", "-2801500", {0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PadStoredFrequency(c.stored, 8), c.padded) << '"' << c.stored << '"';
        EXPECT_EQ(StoredToBcd(c.stored), c.bcd) << '"' << c.stored << '"';
    }
}

// The fine offset is a little-endian 16-bit value: the low 15 bits count 10 Hz steps, and the top
// bit (0x80 in the second byte) makes them a subtraction. So 0x05, 0x80 is minus 50 Hz (28015000 −
// 50 = 28014950), and 0xFF, 0x7F adds 32767 × 10 = 327670 Hz, giving 28342670. fineHz is the size
// of the offset without its sign. A result below zero or past eight digits (99999900 + 160), a
// non-decimal nibble (0x0A) or 0xFF bytes give no stored string.
TEST(Bcd, BcdToStoredAppliesTheSignedFineOffset) {
    struct Case {
        Bytes b;
        uint8_t f0, f1;
        std::optional<std::string> stored;
        int fine;
    };
    const Case cases[] = {
        {{0x28, 0x01, 0x50}, 0x00, 0x00, "28015000", 0},    {{0x28, 0x01, 0x50}, 0x05, 0x80, "28014950", 50},
        {{0x28, 0x01, 0x50}, 0x05, 0x00, "28015050", 50},   {{0x28, 0x01, 0x50}, 0xFF, 0x7F, "28342670", 327670},
        {{0x05, 0x00, 0x00}, 0x00, 0x00, "05000000", 0},  // keeps the two MHz digits
        {{0x00, 0x00, 0x00}, 0x01, 0x80, std::nullopt, 10}, {{0x99, 0x99, 0x99}, 0x10, 0x00, std::nullopt, 160},
        {{0xFF, 0xFF, 0xFF}, 0x00, 0x00, std::nullopt, 0},  {{0x28, 0x0A, 0x50}, 0x00, 0x00, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto r = BcdToStored(c.b[0], c.b[1], c.b[2], c.f0, c.f1);
        EXPECT_EQ(r.stored, c.stored) << ByteToHex(c.b[0]) << ByteToHex(c.b[1]) << ByteToHex(c.b[2]);
        EXPECT_EQ(r.fineHz, c.fine);
    }
    // The stored "05000000" keeps its leading zero, so it displays as 5 MHz rather than 50.
    EXPECT_EQ(ToDisplayFrequency(*BcdToStored(0x05, 0, 0, 0, 0).stored, kBand28).text, "5.000000");
}
