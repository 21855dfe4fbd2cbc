/*
 * Describes each manufacturing-record field once, as a fixed table of rows, and hands the table
 * out by reference. Each row pairs a default maker with a getter and setter built from a pointer
 * to the record's member. Get and Put route through the Raw and Set overloads, so fixed-width
 * fields and plain strings share one function-pointer type. ShownIdentityValue reads a field
 * through its getter and cuts the result at the first NUL for display.
 */
#include "codeplug/identity_fields.h"

#include <cstdio>

namespace rq {

namespace {

using namespace std::string_view_literals;
using M = ManufacturingRecord;
using S = IdentitySource;

// The % 100 keeps the number to two digits, so "%02d" and its NUL fit the four-byte buffer; month
// 3 gives "03".
std::string Month(CivilDate today) {
    char month[4];
    std::snprintf(month, sizeof month, "%02d", today.month % 100);
    return month;
}

// Both match the makeDefault signature, so they sit in the table directly; Empty is for fields a
// new document leaves blank.
std::string Empty(const Document&, CivilDate) { return {}; }
std::string Today(const Document&, CivilDate today) { return ShortDate(today); }

// A fixed field gives its bytes as held, padding included, which ShownIdentityValue later cuts at
// the NUL.
template <std::size_t N>
std::string Raw(const FixedText<N>& t) {
    return t.raw();
}
// Lets Get serve members held as plain strings through the same overload call.
std::string Raw(const std::string& s) { return s; }

// A fixed field is written through assignWithNul, so the setter never has to know the field's
// width.
template <std::size_t N>
void Set(FixedText<N>& t, std::string_view v) {
    t.assignWithNul(v);
}
void Set(std::string& s, std::string_view v) { s = std::string(v); }

// Each instantiation is a distinct plain function, so Get and Put convert to the row's function
// pointers, as the capture-free lambdas do.
template <auto Member>
std::string Get(const M& m) {
    return Raw(m.*Member);
}
template <auto Member>
void Put(M& m, std::string_view v) {
    Set(m.*Member, v);
}

// Program and Band rows keep address and length 0 and name a list (list index 0 or 1) instead of a
// text box. The Band row has no getter or setter. ProductionDate's simulated value uses an sv
// literal so its trailing NULs stay in the view, making it exactly the field's 16 bytes.
constexpr std::array<IdentityFieldDef, IdentityFieldCount> kFields{{
    {"AreaCode", "FrmEMG.AreaCode", S::Radio, 0x1F08, 4, 0, -1, false, "0595",
     [](const Document&, CivilDate) { return std::string("0595"); }, Get<&M::AreaCode>, Put<&M::AreaCode>},
    // Eight characters: a month, then the line; the NUL does not fit.
    {"ManufactureCode", "FrmEMG.ManufactureCode", S::Radio, 0x1F30, 8, 6, -1, false, "01-1-E-1",
     [](const Document&, CivilDate today) { return Month(today) + "-1-E-1"; }, Get<&M::ManufactureCode>,
     Put<&M::ManufactureCode>},
    {"UserCode", "FrmEMG.UserCode", S::Radio, 0x1F38, 4, 7, -1, false, "001A",
     [](const Document&, CivilDate) { return std::string("001A"); }, Get<&M::UserCode>, Put<&M::UserCode>},
    {"RadioType", "FrmEMG.RadioType", S::Program, 0, 0, -1, 0, false, "",
     [](const Document& doc, CivilDate) { return doc.CurrentModel; }, Get<&M::RadioType>, Put<&M::RadioType>},
    {"Band", "FrmEMG.Frequency", S::Band, 0, 0, -1, 1, false, "", Empty, nullptr, nullptr},
    {"SerialNumber", "FrmEMG.SerialNumber", S::Radio, 0x1F10, 16, 1, -1, false, "2026010100000001",
     [](const Document&, CivilDate today) { return DateDigits(today) + "00000001"; }, Get<&M::SerialNumber>,
     Put<&M::SerialNumber>},
    {"ProductionDate", "FrmEMG.ProductionDate", S::Radio, 0x1F20, 16, 2, -1, false, "2026-01-01\0\0\0\0\0\0"sv,
     Today, Get<&M::ProductionDate>, Put<&M::ProductionDate>},
    {"MaintenanceDate", "FrmEMG.MaintenanceDate", S::Radio, 0x1F40, 16, 3, -1, false, "2026-02-01", Today,
     Get<&M::MaintenanceDate>, Put<&M::MaintenanceDate>},
    {"FirmwareVersion", "FrmEMG.Version", S::Program, 0, 0, 5, -1, false, "",
     [](const Document&, CivilDate) { return std::string("V6.00"); }, Get<&M::FirmwareVersion>,
     Put<&M::FirmwareVersion>},
    {"MaintenanceDescription", "FrmEMG.Maintained", S::Radio, 0x1F90, 96, 4, -1, false, "Factory calibration",
     Empty, Get<&M::MaintenanceDescription>, Put<&M::MaintenanceDescription>},
    {"DealerCode", "FrmEMG.DealerCode", S::Radio, 0x1F50, 16, 8, -1, true, "DEALER-0042", Empty,
     Get<&M::DealerCode>, Put<&M::DealerCode>},
    {"StockDate", "FrmEMG.StockDate", S::Radio, 0x1F60, 16, 9, -1, true, "2026-01-15", Today, Get<&M::StockDate>,
     Put<&M::StockDate>},
    {"SaleDate", "FrmEMG.SellDate", S::Radio, 0x1F70, 16, 10, -1, true, "2026-03-01", Today, Get<&M::SaleDate>,
     Put<&M::SaleDate>},
    {"Seller", "FrmEMG.Seller", S::Radio, 0x1F80, 16, 11, -1, true, "J. SMITH", Empty, Get<&M::Seller>,
     Put<&M::Seller>},
}};

}  // namespace

// Every caller sees the same constant table, in display order.
const std::array<IdentityFieldDef, IdentityFieldCount>& IdentityFields() { return kFields; }

// The band row has no getter, so it shows as empty. Held bytes "ABC", a NUL, then spaces show as
// "ABC".
std::string ShownIdentityValue(const ManufacturingRecord& record, const IdentityFieldDef& field) {
    if (!field.get) return {};
    std::string v = field.get(record);
    const auto nul = v.find('\0');
    if (nul != std::string::npos) v.resize(nul);
    return v;
}

}  // namespace rq
