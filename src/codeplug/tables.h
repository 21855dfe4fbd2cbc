// Model, band and test-frequency tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "codeplug/codecs.h"

namespace rq {

inline constexpr const char* kBand28 = "28.000000 - 29.700000 MHz";
inline constexpr const char* kBand24 = "24.715000 - 30.105000 MHz";

std::string BandTextOf(int index);
int BandIndexOf(std::string_view bandText);          // exact comparison
int16_t ModelCodeOf(std::string_view modelId);       // trimmed
int LandMobileBandIndex(std::string_view bandText);  // first 13 characters

// The band-limit parser: " - " separated, " MHz" terminated; 100 / 500 when unreadable.
BandLimits ParseBandLimits(std::string_view bandText);

// Land-mobile band limits (index 0-5) and the default test frequencies built from them
// (slots 1-16; 7-16 hold one NUL).
struct LandMobileBand {
    double low, high;
};
const std::array<LandMobileBand, 6>& LandMobileBands();
struct TestFrequencyTable {
    std::array<std::array<std::string, 17>, 6> rx;  // [band][slot], slot 1-16
    std::array<std::array<std::string, 17>, 6> tx;
};
const TestFrequencyTable& DefaultTestFrequencies();

// "KM41" is shown as "RQ7700"; anything else cut at NUL and right-trimmed.
std::string ModelDisplayName(std::string_view modelId);

}  // namespace rq
