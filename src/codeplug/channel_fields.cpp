#include "codeplug/channel_fields.h"

namespace rq {

namespace {

using E = ChannelEntry;

constexpr std::array<ChannelFieldDef, 11> kFields{{
    {FieldRx, "RX", nullptr, nullptr, 0, FieldStorage::Frequency, {}},
    {FieldTx, "TX", nullptr, nullptr, 0, FieldStorage::Frequency, {}},
    {FieldDecode, "Decode", nullptr, nullptr, 0, FieldStorage::Tone, {}},
    {FieldEncode, "Encode", nullptr, nullptr, 0, FieldStorage::Tone, {}},
    {FieldScan, "Scan", nullptr, &E::ScanAdd, 1, FieldStorage::ScanBitmap, {}},
    {FieldBusy, "Busy", "Busy", &E::Busy, 0, FieldStorage::BlockBits, {10, 1, 1}},
    {FieldEcho, "Echo", "Echo", &E::Echo, 1, FieldStorage::BlockBits, {10, 3, 1}},
    {FieldHiCut, "HiCut", "HiCut", &E::HiCut, 0, FieldStorage::BlockBits, {10, 4, 1}},
    {FieldPlus10k, "Plus10k", "Plus10k", &E::Plus10k, 0, FieldStorage::BlockBits, {10, 5, 1}},
    {FieldNbAnl, "NbAnl", "NbAnl", &E::NbAnl, 0, FieldStorage::BlockBits, {10, 6, 1}},
    {FieldRb, "Rb", "Rb", &E::Rb, 0, FieldStorage::BlockBits, {10, 7, 1}},
}};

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

const ChannelFieldDef& FieldOf(ChannelField field) {
    for (const ChannelFieldDef& f : kFields)
        if (f.field == field) return f;
    return kFields.front();
}

const std::array<TonePart, 6>& ToneParts() { return kToneParts; }

}  // namespace rq
