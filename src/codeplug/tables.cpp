/*
 * Translates between model identifiers, band texts and band indexes, and builds the default test
 * frequencies from the land-mobile band limits. Both the limits and the test table are
 * function-local statics: each is built on its first call and shared by every later caller.
 */
#include "codeplug/tables.h"

namespace rq {

namespace {

constexpr std::array<const char*, 6> kLandMobileTexts{"136 - 174 MHz", "245 - 246 MHz", "350 - 390 MHz",
                                                      "400 - 470 MHz", "470 - 512 MHz", "450 - 520 MHz"};

std::string_view TrimSpaces(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

// With centre C, slot 1 is C + 0.05 for RX and C + 0.1 for TX. Slot 2 is the low edge plus those
// offsets and slot 3 the high edge minus them, then come C, C + 0.2 and C + 0.4. For band 0
// (136-174), C = 155 and slot 2 is 136.05 / 136.1.
TestFrequencyTable BuildTestFrequencies() {
    TestFrequencyTable t;
    const auto& bands = LandMobileBands();
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const double L = bands[b].low, H = bands[b].high, C = (L + H) / 2;
        const std::array<double, 7> rx{0, C + 0.05, L + 0.05, H - 0.05, C, C + 0.2, C + 0.4};
        const std::array<double, 7> tx{0, C + 0.1, L + 0.1, H - 0.1, C, C + 0.2, C + 0.4};
        // Index 0 is left empty so the array index equals the 1-based slot.
        for (int slot = 1; slot <= 6; ++slot) {
            t.rx[b][slot] = FormatShortest(rx[slot]);
            t.tx[b][slot] = FormatShortest(tx[slot]);
        }
        for (int slot = 7; slot <= 16; ++slot) {
            t.rx[b][slot] = std::string(1, '\0');
            t.tx[b][slot] = std::string(1, '\0');
        }
    }
    return t;
}

}  // namespace

// Only index 1 gives the 24 MHz text; any other index, damaged ones included, gives the 28 MHz
// text.
std::string BandTextOf(int index) { return index == 1 ? kBand24 : kBand28; }

int BandIndexOf(std::string_view bandText) { return bandText == kBand24 ? 1 : 0; }

int16_t ModelCodeOf(std::string_view modelId) {
    const auto id = TrimSpaces(modelId);
    // Any other identifier, including an empty one, gives 248.
    if (id == "693") return 249;
    if (id == "4716") return 252;
    return 248;
}

int LandMobileBandIndex(std::string_view bandText) {
    // Text after the 13-character head is ignored, and no match reads as band 0.
    const auto head = bandText.substr(0, 13);
    for (std::size_t i = 0; i < kLandMobileTexts.size(); ++i)
        if (head == kLandMobileTexts[i]) return static_cast<int>(i);
    return 0;
}

BandLimits ParseBandLimits(std::string_view bandText) {
    BandLimits out{100, 500};
    const auto dash = bandText.find(" - ");
    if (dash == std::string_view::npos) return out;
    // Each edge falls back on its own, so a readable high edge is still taken when the low one is
    // not. kBand28 gives 28 and 29.7.
    if (auto low = ParseNumber(bandText.substr(0, dash))) out.low = *low;
    auto rest = bandText.substr(dash + 3);
    // Without " MHz" the whole remainder is the upper edge.
    if (auto unit = rest.find(" MHz"); unit != std::string_view::npos) rest = rest.substr(0, unit);
    if (auto high = ParseNumber(rest)) out.high = *high;
    return out;
}

const std::array<LandMobileBand, 6>& LandMobileBands() {
    static const std::array<LandMobileBand, 6> bands{
        {{136, 174}, {255, 256}, {350, 390}, {400, 470}, {470, 512}, {450, 520}}};
    return bands;
}

const TestFrequencyTable& DefaultTestFrequencies() {
    static const TestFrequencyTable table = BuildTestFrequencies();
    return table;
}

std::string ModelDisplayName(std::string_view modelId) {
    std::string name = CutText(modelId);
    return name == "KM41" ? std::string("RQ7700") : name;
}

}  // namespace rq
