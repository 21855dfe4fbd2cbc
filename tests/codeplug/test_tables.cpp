/*
 * Checks the lookup tables: band text and index, model codes and display names, land-mobile band
 * indexes and limits, the band-limit parser and the default test frequencies. Each lookup is shown
 * falling back to a fixed answer on text or indexes it does not know.
 */
#include <gtest/gtest.h>

#include <string>

#include "codeplug/tables.h"

using namespace rq;
using namespace std::string_literals;

TEST(BandTable, TextAndIndex) {
    EXPECT_EQ(BandTextOf(0), kBand28);
    EXPECT_EQ(BandTextOf(1), kBand24);
    EXPECT_EQ(BandTextOf(2), kBand28);
    // Index 2 and -1 both give the 28 MHz band text, so an out-of-range index still yields a band.
    EXPECT_EQ(BandTextOf(-1), kBand28);

    EXPECT_EQ(BandIndexOf(kBand28), 0);
    EXPECT_EQ(BandIndexOf(kBand24), 1);
    // A trailing space or lower-case "mhz" gives 0, the same result as unknown text.
    EXPECT_EQ(BandIndexOf(std::string(kBand24) + " "), 0) << "the comparison is exact";
    EXPECT_EQ(BandIndexOf("24.715000 - 30.105000 mhz"), 0);
    EXPECT_EQ(BandIndexOf(""), 0);
    for (int i : {0, 1}) EXPECT_EQ(BandIndexOf(BandTextOf(i)), i);
}

TEST(ModelTable, ModelCodeOfTrimsAndFallsBackTo248) {
    struct Case {
        const char* id;
        int16_t code;
    };
    const Case cases[] = {
        {"693", 249},  {" 693 ", 249}, {"4716", 252}, {"  4716", 252}, {"KM41", 248},
        {"TV63", 248}, {"836", 248},   {"5829", 248}, {"", 248},       {"6930", 248},
    };
    for (const auto& c : cases) EXPECT_EQ(ModelCodeOf(c.id), c.code) << '"' << c.id << '"';
}

TEST(ModelTable, DisplayName) {
    EXPECT_EQ(ModelDisplayName("KM41"), "RQ7700");
    // The NUL and whatever follows it are ignored.
    EXPECT_EQ(ModelDisplayName("KM41\0 "s), "RQ7700");
    EXPECT_EQ(ModelDisplayName("TV63\0 "s), "TV63");
    EXPECT_EQ(ModelDisplayName("693   "), "693");
    EXPECT_EQ(ModelDisplayName(""), "");
}

TEST(LandMobile, BandIndexComparesTheFirst13Characters) {
    struct Case {
        const char* text;
        int index;
    };
    // Only the first 13 characters are compared, so text continuing after "450 - 520 MHz" still
    // gives 5, while the shorter "450 - 520" gives 0.
    const Case cases[] = {
        {"136 - 174 MHz", 0},
        {"245 - 246 MHz", 1},
        {"350 - 390 MHz", 2},
        {"400 - 470 MHz", 3},
        {"470 - 512 MHz", 4},
        {"450 - 520 MHz", 5},
        {"450 - 520 MHz and more", 5},
        {"28.000000 - 29.700000 MHz", 0},
        {"450 - 520", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LandMobileBandIndex(c.text), c.index) << c.text;
}

TEST(BandLimitParser, Cases) {
    struct Case {
        const char* text;
        double low, high;
    };
    const Case cases[] = {
        {"28.000000 - 29.700000 MHz", 28.0, 29.7},
        {"24.715000 - 30.105000 MHz", 24.715, 30.105},
        {"26.51500 - 27.85500 MHz", 26.515, 27.855},
        {"no separator here", 100, 500},
        {"", 100, 500},
        {"abc - 29.7 MHz", 100, 29.7},
        {"28 - xyz MHz", 28, 500},
        {"28 - 29.7", 28, 29.7},
        {"28 - 29.7 MHz - 31 MHz", 28, 29.7},
    };
    for (const auto& c : cases) {
        const BandLimits b = ParseBandLimits(c.text);
        EXPECT_DOUBLE_EQ(b.low, c.low) << c.text;
        EXPECT_DOUBLE_EQ(b.high, c.high) << c.text;
    }
}

TEST(LandMobile, BandLimits) {
    const auto& b = LandMobileBands();
    const double expected[6][2] = {{136, 174}, {255, 256}, {350, 390}, {400, 470}, {470, 512}, {450, 520}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b[i].low, expected[i][0]);
        EXPECT_EQ(b[i].high, expected[i][1]);
    }
}

TEST(LandMobile, DefaultTestFrequencies) {
    const auto& t = DefaultTestFrequencies();
    struct Case {
        int band, slot;
        const char* rx;
        const char* tx;
    };
    const Case cases[] = {
        {0, 1, "155.05", "155.1"}, {0, 2, "136.05", "136.1"}, {0, 3, "173.95", "173.9"}, {0, 4, "155", "155"},
        {0, 5, "155.2", "155.2"},  {0, 6, "155.4", "155.4"},  {1, 1, "255.55", "255.6"}, {1, 3, "255.95", "255.9"},
        {1, 4, "255.5", "255.5"},  {3, 1, "435.05", "435.1"}, {4, 2, "470.05", "470.1"}, {5, 6, "485.4", "485.4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.rx[c.band][c.slot], c.rx) << c.band << '/' << c.slot;
        EXPECT_EQ(t.tx[c.band][c.slot], c.tx) << c.band << '/' << c.slot;
    }
    // Slots 1 to 6 hold numbers for every band; slots 7 to 16 hold a single NUL character.
    for (int b = 0; b < 6; ++b) {
        for (int s = 1; s <= 6; ++s) {
            EXPECT_TRUE(IsNumber(t.rx[b][s])) << t.rx[b][s];
            EXPECT_TRUE(IsNumber(t.tx[b][s])) << t.tx[b][s];
        }
        for (int s = 7; s <= 16; ++s) {
            EXPECT_EQ(t.rx[b][s], "\0"s);
            EXPECT_EQ(t.tx[b][s], "\0"s);
        }
    }
}
