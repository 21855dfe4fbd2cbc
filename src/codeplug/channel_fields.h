// The fields of a channel described once: what the user sets (the two frequencies, six
// switches, the scan mark and the two tones), the word of the record behind each, the
// name the comparison gives it, its own CSV column and where the radio keeps it. The
// store, the comparison, the CSV files, the modified check and the image map all read
// this table. Standard C++ only.
#pragma once

#include <array>
#include <cstdint>

#include "codeplug/record.h"

namespace rq {

// The fields in the order the channel window shows them; 0 is the channel number.
enum ChannelField : int {
    FieldRx = 1,
    FieldTx = 2,
    FieldBusy = 3,
    FieldEcho = 4,
    FieldHiCut = 5,
    FieldPlus10k = 6,
    FieldNbAnl = 7,
    FieldRb = 8,
    FieldScan = 9,
    FieldDecode = 10,
    FieldEncode = 11,
};
inline constexpr int ChannelFieldEnd = 12;  // one past the last field

inline bool IsFrequencyField(int f) { return f == FieldRx || f == FieldTx; }
// Fields set by a list position: the switches, the scan mark and the tones.
inline bool IsListField(int f) { return f >= FieldBusy && f <= FieldEncode; }
// The six per-channel switches, shown only while the feature columns are on.
bool IsSwitchField(int f);

// How the radio keeps a field.
enum class FieldStorage {
    Frequency,   // packed BCD and a fine offset in the channel's block
    ScanBitmap,  // one bit per channel in the scan bitmap
    BlockBits,   // bits of the channel's 18-byte block
    Tone,        // type, CTCSS and DCS words, each in bits of the block (ToneParts)
};

// `width` bits from `shift` of byte `offset` of the channel's block.
struct BlockBits {
    int offset = 0;
    int shift = 0;
    int width = 0;
};

struct ChannelFieldDef {
    ChannelField field;
    const char* name;             // as differences name it in English: "RX", "Busy", "Scan", "Decode"
    const char* csvColumn;        // its own 0/1 CSV column; null when a standard column carries it
    int16_t ChannelEntry::*flag;  // the 0/1 word of a switch or the scan mark; null otherwise
    int16_t newChannel;           // what `flag` holds in a channel just added
    FieldStorage storage;
    BlockBits bits;          // where, for BlockBits storage
    const char* captionKey;  // its column heading in the channel window, for other languages
    const char* tipKey;      // its column's tip; a switch's names the switch with %1
};

// Every field, in the order differences are listed.
const std::array<ChannelFieldDef, 11>& ChannelFields();
const ChannelFieldDef& FieldOf(ChannelField field);

// The words a tone field is kept in.
struct TonePart {
    ChannelField field;  // FieldDecode or FieldEncode
    int16_t ChannelEntry::*member;
    const char* name;  // the word's name: "DecodeType"
    BlockBits bits;
};
const std::array<TonePart, 6>& ToneParts();

}  // namespace rq
