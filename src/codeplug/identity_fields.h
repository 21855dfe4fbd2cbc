// The fields of the manufacturing record described once, in the order the identity
// window, the printed report and `rq7700-cli identity` show them: where the radio keeps
// each (the identity area, 0x1F00-0x1FFF), its label, what a new document holds, and what
// the simulated radio holds. The image map, the defaults, the identity window, the report,
// the command line and the simulator all read this table. Standard C++ only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "codeplug/defaults.h"
#include "codeplug/document.h"

namespace rq {

enum class IdentitySource {
    Radio,    // kept in the radio's identity area
    Program,  // held by the program: the model name and the firmware version shown
    Band,     // the document's band, which the identity area does not hold
};

struct IdentityFieldDef {
    const char* name;  // as the record names it: "SerialNumber"
    const char* captionKey;
    IdentitySource source;
    int address;  // Radio: first byte in the radio's memory
    int length;   // Radio: bytes the radio keeps
    // The identity window's text box (Text1_i), or its list (Combo1_i) when `box` is -1.
    int box;
    int list;
    bool dealer;  // in the window's dealer frame
    // What the simulated radio holds: the bytes from `address`, then one NUL when shorter.
    std::string_view simulated;
    // The field as a new document holds it, made from today's date and the document.
    std::string (*makeDefault)(const Document& doc, CivilDate today);
    // The record's member: its bytes as held (a fixed field with its padding), and set
    // (a fixed field takes the value, one NUL and spaces). Null for the band.
    std::string (*get)(const ManufacturingRecord& record);
    void (*set)(ManufacturingRecord& record, std::string_view value);
};

inline constexpr int IdentityFieldCount = 14;
const std::array<IdentityFieldDef, IdentityFieldCount>& IdentityFields();

// The value up to its first NUL, as the screens and the report show it; empty for the band.
std::string ShownIdentityValue(const ManufacturingRecord& record, const IdentityFieldDef& field);

}  // namespace rq
