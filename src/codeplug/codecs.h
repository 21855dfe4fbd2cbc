// Conversions between the three forms of a frequency (display text "28.015000", stored
// text "28015000", packed BCD 28 01 50) and between tone fields and list positions.
// Every number is parsed and formatted with "." whatever the user's locale.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rq {

struct BandLimits {
    double low = 28.0;   // MHz, inclusive
    double high = 29.7;  // MHz, inclusive
};

// "Is a number": optional surrounding spaces, optional sign, digits with an optional
// "." fraction. Locale-independent.
bool IsNumber(std::string_view text);
std::optional<double> ParseNumber(std::string_view text);
// Shortest decimal form of a double, up to 15 significant digits, no trailing zeros.
std::string FormatShortest(double value);
// "#0.000000"
std::string FormatMHz(double value);

std::string CutText(std::string_view text);
std::string ByteToHex(uint8_t b);

// "28.015000" gives "28015000", "28.02" gives "2802", "28" stays "28"; the caller pads
// to the field. Only two integer digits survive (155.05 gives "1505"), and a text that
// is not a number stands for the band's lower limit.
std::string ToStoredFrequency(std::string_view text, const BandLimits& band);

struct DisplayResult {
    std::string text;
    bool notNumeric = false;  // caller shows "Not IsNumeric"; text is then BandLow as a number
};
DisplayResult ToDisplayFrequency(std::string_view stored, const BandLimits& band);

// The nearest 10 Hz step counted from the band's lower limit (the radio keeps nothing
// finer); a frequency halfway between two steps goes up.
double SnapToStep(double mhz, const BandLimits& band);

struct NormaliseResult {
    std::string text;         // "#0.000000", or empty
    bool outOfRange = false;  // caller shows "Frequency is out of range."
    bool rounded = false;     // the value typed was not on a 10 Hz step and was moved to one
};
NormaliseResult NormaliseFrequency(std::string_view value, bool isTransmit, const BandLimits& band);

inline constexpr int CtcssCount = 38;
inline constexpr int DcsCount = 104;
inline constexpr int ToneListSize = 1 + CtcssCount + DcsCount;  // 143

struct ToneFields {
    int16_t type = 0;
    int16_t ctcss = 0;
    int16_t dcs = 0;
    bool operator==(const ToneFields&) const = default;
};
// Type 0 is position 0, type 1 is 1-38, any other type 39-142. An index outside its
// list gives -1 rather than a position that would name a different tone.
int ToneToPosition(int16_t type, int16_t ctcssIndex, int16_t dcsIndex);
// A position outside 0-142 gives the "Off" fields.
ToneFields PositionToTone(int position);

// The tone list the user picks from (same texts in both languages): "Off", the 38
// CTCSS tones "67.0" to "250.3", the 104 DCS codes "D023N" to "D754N".
const std::array<std::string, ToneListSize>& ToneList();
std::string ToneListText(int position);       // empty outside 0-142
int ToneListPosition(std::string_view text);  // -1 when the text is not in the list

std::string PadStoredFrequency(std::string_view text, std::size_t n = 8);
std::array<uint8_t, 3> StoredToBcd(std::string_view stored);

struct BcdDecoded {
    // Eight digits; no value when the bytes are not decimal digits or the fine offset
    // takes the frequency below zero or past eight digits.
    std::optional<std::string> stored;
    int fineHz = 0;  // magnitude of the fine offset in Hz
};
BcdDecoded BcdToStored(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t f0, uint8_t f1);

}  // namespace rq
