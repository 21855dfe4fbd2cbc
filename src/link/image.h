// The radio image (8192 bytes of the radio's memory) and its mapping to the codeplug
// record. Every address lives in one table in image.cpp; the encode and decode
// functions both walk that table, so a field cannot be read from one place and written
// to another.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codeplug/record.h"
#include "codeplug/value_check.h"

namespace rq {
struct Document;
}

namespace rq::link {

inline constexpr int kImageSize = 8192;
using Image = std::array<uint8_t, kImageSize>;

// Addresses of the image map.
inline constexpr int kChannelBase = 0x0010;
inline constexpr int kChannelStride = 18;
inline constexpr int kInUseBitmap = 0x1D00;
inline constexpr int kScanBitmap = 0x1D30;
inline constexpr int kOptionBase = 0x1D60;
inline constexpr int kIdentityCopy = 0x1D90;  // 14 bytes of the radio's identity reply
inline constexpr int kModelText = 0x1D91;     // 4 characters
inline constexpr int kModelCode = 0x1D96;
inline constexpr int kMessageLine1 = 0x1DA0;  // 32 bytes each
inline constexpr int kMessageLine2 = 0x1DC0;
inline constexpr int kIdentityArea = 0x1F00;  // 256 bytes

// What the exchanges move: a read fetches 64-byte blocks from 0x0000, a write sends
// 16-byte blocks from 0x0010 (it never touches 0x0000-0x000F); both stop before kTransferEnd.
inline constexpr int kReadBlock = 64;
inline constexpr int kWriteBlock = 16;
inline constexpr int kWriteFirst = 0x0010;
inline constexpr int kTransferEnd = 0x1DE0;

// Image address of the 18-byte block of channel n (1-60) of group g (0-5).
constexpr int ChannelBlockAddress(int group, int channelNo) {
    return kChannelBase + kChannelStride * (60 * group + channelNo - 1);
}

// Every byte 0xFF except the two bitmaps (0x1D00-0x1D5F), which are 0.
Image BlankImage();

// A value that cannot be written into its image byte(s): where it is and what it holds,
// as for a damaged file, so that the refusal names it as the windows do (EncodeErrorText).
using EncodeError = OddValue;

// Record into image: a BlankImage, or the radio's memory as a read found it. Every value
// is checked before a byte is written: on error the image is left exactly as it was and
// the error is returned. An EmergencyChannel of -1 (empty group) is written as 0xFF.
//
// Only what the record describes is written, and a value the image already holds keeps
// its bytes, so that encoding over the radio's own memory changes no byte the user did
// not change: channel blocks of channels not in use, bytes 16-17 of a block, the bits of
// the bitmaps past channel 60, 0x1D7F, the unused areas are not touched; a channel whose
// frequency equals what the block says keeps its five frequency bytes as they are (its
// fine-offset form included) and the unused bits of its flag bytes; a message line equal
// to the one the image holds keeps its 32 bytes, tail after the terminator included.
//
// Frequencies are sent with 10 Hz resolution: the packed BCD holds the 100 Hz part and
// the fine-offset bytes the tens of hertz (added, never subtracted), so the value the
// grid shows is the value the radio gets. A 1 Hz digit cannot be sent and is dropped.
std::optional<EncodeError> EncodeImage(const CodeplugRecord& rec, Image& image);
// The same check alone.
std::optional<EncodeError> CheckEncodable(const CodeplugRecord& rec);

// Image into record: channels, model info, message lines and option words. `bandCode`
// is the radio's band code from its identity reply (BandIndex). Other blocks of the
// record are left as they were.
void DecodeImage(const Image& image, CodeplugRecord& rec, int bandCode);
// The same, then ApplyModelInfo so the document's model and band follow the radio.
void DecodeImage(const Image& image, Document& doc, int bandCode);

// The steps, for tests and tools.
void DecodeChannel(const Image& image, CodeplugRecord& rec, int channelNo, int group);
void EncodeChannel(const CodeplugRecord& rec, int slot, int group, Image& image);  // unchecked
void DecodeModelInfo(const Image& image, CodeplugRecord& rec, int bandCode);
void DecodeOptions(const Image& image, CodeplugRecord& rec);
void EncodeOptions(const CodeplugRecord& rec, Image& image);  // unchecked
void DecodeMessage(const Image& image, CodeplugRecord& rec);
void EncodeMessage(const CodeplugRecord& rec, Image& image);  // unchecked

// The identity area (0x1F00-0x1FFF) into the manufacturing record. FirmwareVersion and
// RadioType are not in the area and are left as they were.
void DecodeIdentityArea(const Image& image, ManufacturingRecord& out);

// Where each option word the radio keeps lives, as the option table gives it. Exposed so
// tests can walk it.
struct OptionPlace {
    int word;     // OptionWord index
    int address;  // image address (high byte for a 16-bit word)
    int bytes;    // 1 or 2; 0 for a single bit
    int bit;      // bit number when bytes == 0
};
const std::vector<OptionPlace>& OptionPlaces();

}  // namespace rq::link
