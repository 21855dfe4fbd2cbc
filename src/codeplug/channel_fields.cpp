/*
 * Describes every user-set channel field in one table: its storage kind, the byte and bits it
 * takes in the channel's block, the 0/1 member behind a switch or the scan mark, and that member's
 * value in a new channel. A second table lists the three words behind each tone field.
 * ChannelFields and ToneParts hand out the tables as they stand. FieldOf finds an entry by
 * searching the table, so the table's order can differ from the enum's numbering, and
 * IsSwitchField asks FieldOf whether a field is kept as block bits.
 */
#include "codeplug/channel_fields.h"

namespace rq {

namespace {

using E = ChannelEntry;

// Rows run RX, TX, Decode, Encode, Scan, then the six switches, which is not the enum's order
// (Scan is 9, Decode 10), so a row must never be picked by field number as an index. All six
// switches are single bits of byte 10, and only Scan and Echo start at 1 in a new channel.
constexpr std::array<ChannelFieldDef, 11> kFields{{
    {FieldRx, "RX", nullptr, nullptr, 0, FieldStorage::Frequency, {}, "frmCommChInfo.Col1", "frmCommChInfo.Tip1"},
    {FieldTx, "TX", nullptr, nullptr, 0, FieldStorage::Frequency, {}, "frmCommChInfo.Col2", "frmCommChInfo.Tip2"},
    {FieldDecode,
     "Decode",
     nullptr,
     nullptr,
     0,
     FieldStorage::Tone,
     {},
     "frmCommChInfo.Col10",
     "frmCommChInfo.Tip10"},
    {FieldEncode,
     "Encode",
     nullptr,
     nullptr,
     0,
     FieldStorage::Tone,
     {},
     "frmCommChInfo.Col11",
     "frmCommChInfo.Tip11"},
    {FieldScan,
     "Scan",
     nullptr,
     &E::ScanAdd,
     1,
     FieldStorage::ScanBitmap,
     {},
     "frmCommChInfo.Col9",
     "frmCommChInfo.Tip9"},
    {FieldBusy,
     "Busy",
     "Busy",
     &E::Busy,
     0,
     FieldStorage::BlockBits,
     {10, 1, 1},
     "frmCommChInfo.Col3",
     "frmCommChInfo.TipOption"},
    {FieldEcho,
     "Echo",
     "Echo",
     &E::Echo,
     1,
     FieldStorage::BlockBits,
     {10, 3, 1},
     "frmCommChInfo.Col4",
     "frmCommChInfo.TipOption"},
    {FieldHiCut,
     "HiCut",
     "HiCut",
     &E::HiCut,
     0,
     FieldStorage::BlockBits,
     {10, 4, 1},
     "frmCommChInfo.Col5",
     "frmCommChInfo.TipOption"},
    {FieldPlus10k,
     "Plus10k",
     "Plus10k",
     &E::Plus10k,
     0,
     FieldStorage::BlockBits,
     {10, 5, 1},
     "frmCommChInfo.Col6",
     "frmCommChInfo.TipOption"},
    {FieldNbAnl,
     "NbAnl",
     "NbAnl",
     &E::NbAnl,
     0,
     FieldStorage::BlockBits,
     {10, 6, 1},
     "frmCommChInfo.Col7",
     "frmCommChInfo.TipOption"},
    {FieldRb,
     "Rb",
     "Rb",
     &E::Rb,
     0,
     FieldStorage::BlockBits,
     {10, 7, 1},
     "frmCommChInfo.Col8",
     "frmCommChInfo.TipOption"},
}};

// Both tone type words are two bits of byte 11 (decode at bits 0-1, encode at bits 2-3). Each
// CTCSS and DCS index has a whole byte of its own, in bytes 12 to 15.
constexpr std::array<TonePart, 6> kToneParts{{
    {FieldDecode, &E::DecodeType, "DecodeType", {11, 0, 2}},
    {FieldEncode, &E::EncodeType, "EncodeType", {11, 2, 2}},
    {FieldDecode, &E::DecodeCtcss, "DecodeCtcss", {12, 0, 8}},
    {FieldDecode, &E::DecodeDcs, "DecodeDcs", {13, 0, 8}},
    {FieldEncode, &E::EncodeCtcss, "EncodeCtcss", {14, 0, 8}},
    {FieldEncode, &E::EncodeDcs, "EncodeDcs", {15, 0, 8}},
}};

}  // namespace

const std::array<ChannelFieldDef, 11>& ChannelFields() { return kFields; }

bool IsSwitchField(int f) {
    // The range test runs before the cast, so a number outside 1-11 never reaches FieldOf and its
    // fallback.
    return f >= FieldRx && f < ChannelFieldEnd &&
           FieldOf(static_cast<ChannelField>(f)).storage == FieldStorage::BlockBits;
}

// Linear search over the eleven rows; for a value that no row names, the RX row comes back rather
// than an error.
const ChannelFieldDef& FieldOf(ChannelField field) {
    for (const ChannelFieldDef& f : kFields)
        if (f.field == field) return f;
    return kFields.front();
}

const std::array<TonePart, 6>& ToneParts() { return kToneParts; }

}  // namespace rq
