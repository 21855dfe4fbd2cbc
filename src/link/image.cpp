#include "link/image.h"

#include "codeplug/identity_fields.h"

#include <algorithm>
#include <vector>

#include "codeplug/channel_fields.h"
#include "codeplug/codecs.h"
#include "codeplug/document.h"
#include "codeplug/option_table.h"

namespace rq::link {

namespace {

// ---------------------------------------------------------------------------
// The map. Every place a value goes in the image is declared here and nowhere else.
// ---------------------------------------------------------------------------

constexpr int kRxBcd = 0, kRxFine = 3, kTxBcd = 5, kTxFine = 8;

// A word of a channel kept in bits of its 18-byte block: the switches and the tone parts,
// where the field table puts them. `column` and `toneType` say how a refusal names it.
struct ChannelPlace {
    int16_t ChannelEntry::*field;
    ChannelField column;
    bool toneType;  // whether the tone is off, CTCSS or DCS, rather than which one
    BlockBits bits;
};

const std::vector<ChannelPlace>& ChannelPlaces() {
    static const std::vector<ChannelPlace> places = [] {
        std::vector<ChannelPlace> out;
        for (const ChannelFieldDef& f : ChannelFields())
            if (f.storage == FieldStorage::BlockBits) out.push_back({f.flag, f.field, false, f.bits});
        for (const TonePart& t : ToneParts()) {
            const bool type = t.member == &ChannelEntry::DecodeType || t.member == &ChannelEntry::EncodeType;
            out.push_back({t.member, t.field, type, t.bits});
        }
        return out;
    }();
    return places;
}

// Bytes of a block that are built from bits and therefore start from 0.
constexpr std::array<int, 2> kChannelBitBytes{10, 11};

// The option words the radio keeps, where the option table puts them.
const std::vector<OptionPlace>& OptionPlacesOf() {
    static const std::vector<OptionPlace> places = [] {
        std::vector<OptionPlace> out;
        for (const OptionDef& o : OptionWords())
            if (o.address >= 0) out.push_back({o.word, o.address, o.bytes, o.bit});
        return out;
    }();
    return places;
}
constexpr std::array<int, 2> kOptionBitBytes{0x1D6C, 0x1D6E};
// Volumes above this decode as 0.
constexpr int kVolumeMax = 63;

bool IsEmergencyWord(int w) { return w >= EmergencyChannel0 && w < EmergencyChannel0 + GroupCount; }

bool BitSet(const Image& img, int base, int group, int channelNo) {
    const int c = channelNo - 1;
    return (img[base + 8 * group + c / 8] >> (c % 8)) & 1;
}
void SetBit(Image& img, int base, int group, int channelNo) {
    const int c = channelNo - 1;
    img[base + 8 * group + c / 8] |= static_cast<uint8_t>(1u << (c % 8));
}

// Decoded frequency text, or nothing when the bytes are not digits; `fine` gets the
// fine offset clamped to what the 16-bit field holds.
std::optional<std::string> DecodeFrequency(const Image& img, int at, int fineAt, int16_t& fine) {
    const BcdDecoded d = BcdToStored(img[at], img[at + 1], img[at + 2], img[fineAt], img[fineAt + 1]);
    fine = static_cast<int16_t>(std::min(d.fineHz, 32767));
    return d.stored;
}

// The message line the 32 bytes at `base` hold: up to the first 0xFF, then one NUL.
FixedText<32> MessageLineAt(const Image& img, int base) {
    std::string t;
    for (int i = 0; i < 32 && img[base + i] != 0xFF; ++i) t.push_back(static_cast<char>(img[base + i]));
    FixedText<32> out;
    if (t.size() < 32) out.assignWithNul(t);
    else out.assign(t);
    return out;
}

// The frequency a stored text stands for, in hertz; nothing when it is no frequency
// (blank, eight "F", or not digits).
std::optional<int64_t> StoredHz(const FixedText<8>& stored) {
    const std::string t = CutText(stored.raw());
    if (t.empty()) return std::nullopt;
    const std::string padded = PadStoredFrequency(t, 8);
    if (padded.size() != 8 ||
        !std::all_of(padded.begin(), padded.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(padded);
}

bool IsBcdDigits(const Image& img, int at) {
    for (int i = 0; i < 3; ++i)
        if ((img[at + i] >> 4) > 9 || (img[at + i] & 0x0F) > 9) return false;
    return true;
}

// Five bytes of one frequency: packed BCD at `at`, fine offset at `fineAt`. `held`: the
// block already holds a channel of the radio's (its receive digits are there), so what
// it says counts as the radio's own value rather than blank filler.
void EncodeFrequency(Image& img, int at, int fineAt, const FixedText<8>& stored, bool held) {
    const std::optional<int64_t> want = StoredHz(stored);
    if (held) {
        const BcdDecoded now = BcdToStored(img[at], img[at + 1], img[at + 2], img[fineAt], img[fineAt + 1]);
        // The same value keeps the radio's own form of it: a fine offset may be
        // subtracted or larger than 100 Hz, and re-spelling it would change bytes.
        if (want && now.stored && std::stoll(*now.stored) == *want) return;
        // No frequency either way (a channel that does not transmit): the fine bytes
        // are the radio's business.
        if (!want && !IsBcdDigits(img, at)) return;
    }
    const auto bcd = StoredToBcd(stored.raw());
    for (int i = 0; i < 3; ++i) img[at + i] = bcd[i];
    // The packed digits stop at 100 Hz; the tens of hertz go in the fine offset so that
    // 28.123450 reaches the radio as 28.123450 and reads back the same.
    img[fineAt] = want ? static_cast<uint8_t>(*want % 100 / 10) : 0;
    img[fineAt + 1] = 0;
}

void ClearBit(Image& img, int base, int group, int channelNo) {
    const int c = channelNo - 1;
    img[base + 8 * group + c / 8] &= static_cast<uint8_t>(~(1u << (c % 8)));
}

}  // namespace

const std::vector<OptionPlace>& OptionPlaces() { return OptionPlacesOf(); }

Image BlankImage() {
    Image img;
    img.fill(0xFF);
    std::fill(img.begin() + kInUseBitmap, img.begin() + kOptionBase, uint8_t{0});
    return img;
}

// ---------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------

void DecodeChannel(const Image& img, CodeplugRecord& rec, int channelNo, int group) {
    if (!BitSet(img, kInUseBitmap, group, channelNo)) return;
    const int b = ChannelBlockAddress(group, channelNo);
    int16_t& count = rec.GroupChannelCount[group];
    count += 1;
    ChannelEntry& e = rec.slot(group, count);
    e.ScanAdd = BitSet(img, kScanBitmap, group, channelNo) ? 1 : 0;
    e.InUse = 1;
    e.ChannelNo = static_cast<int16_t>(channelNo);

    if (auto rx = DecodeFrequency(img, b + kRxBcd, b + kRxFine, e.RxFreqFine)) {
        e.RxFreq.assign(*rx);
    } else {
        // No receive frequency: the channel does not exist and its slot goes to the next one.
        count -= 1;
    }
    if (auto tx = DecodeFrequency(img, b + kTxBcd, b + kTxFine, e.TxFreqFine)) {
        e.TxFreq.assign(*tx);
    } else {
        // Eight "F" mean "no transmit frequency" and encode back to FF FF FF, so a read
        // followed by a write gives the radio back what it had.
        e.TxFreq.assign("FFFFFFFF");
    }
    for (const ChannelPlace& p : ChannelPlaces()) {
        const int mask = (1 << p.bits.width) - 1;
        e.*p.field = static_cast<int16_t>((img[b + p.bits.offset] >> p.bits.shift) & mask);
    }
}

void DecodeModelInfo(const Image& img, CodeplugRecord& rec, int bandCode) {
    std::string model;
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = img[kModelText + i];
        model.push_back(c == 0xFF ? '\0' : static_cast<char>(c));
    }
    rec.ModelInfo.ModelName.assign(model);
    rec.ModelInfo.ModelCode = img[kModelCode];
    rec.ModelInfo.BandIndex = static_cast<int16_t>(bandCode);
}

void DecodeMessage(const Image& img, CodeplugRecord& rec) {
    rec.EmbeddedMessage.Line1 = MessageLineAt(img, kMessageLine1);
    rec.EmbeddedMessage.Line2 = MessageLineAt(img, kMessageLine2);
}

void DecodeOptions(const Image& img, CodeplugRecord& rec) {
    for (const OptionPlace& p : OptionPlacesOf()) {
        int v = 0;
        if (p.bytes == 2) v = img[p.address] * 256 + img[p.address + 1];
        else if (p.bytes == 1) v = img[p.address];
        else v = (img[p.address] >> p.bit) & 1;
        if ((p.word == BeepVolume || p.word == CwSideVolume) && v > kVolumeMax) v = 0;
        // 0xFF is what an empty group's emergency channel is written as; read it back
        // as "none" so a read followed by opening the grid does not look like an edit.
        if (IsEmergencyWord(p.word) && v == 0xFF) v = -1;
        rec.OptionalFeatures[p.word] = static_cast<int16_t>(static_cast<uint16_t>(v));
    }
}

void DecodeImage(const Image& img, CodeplugRecord& rec, int bandCode) {
    for (int g = 0; g < GroupCount; ++g) {
        rec.GroupChannelCount[g] = 0;
        for (int n = 1; n <= ChannelsPerGroup; ++n) DecodeChannel(img, rec, n, g);
    }
    DecodeModelInfo(img, rec, bandCode);
    DecodeMessage(img, rec);
    DecodeOptions(img, rec);
}

void DecodeImage(const Image& img, Document& doc, int bandCode) {
    DecodeImage(img, doc.working, bandCode);
    ApplyModelInfo(doc);
}

void DecodeIdentityArea(const Image& img, ManufacturingRecord& out) {
    auto text = [&](int address, int length) {
        std::string t;
        for (int i = 0; i < length; ++i) {
            const uint8_t c = img[address + i];
            if (c == 0x00 || c == 0xFF) break;
            t.push_back(static_cast<char>(c));
        }
        return t;
    };
    for (const IdentityFieldDef& f : IdentityFields())
        if (f.source == IdentitySource::Radio) f.set(out, text(f.address, f.length));
}

// ---------------------------------------------------------------------------
// Encoding
// ---------------------------------------------------------------------------

std::optional<EncodeError> CheckEncodable(const CodeplugRecord& rec) {
    using Kind = OddValue::Kind;
    const auto refused = [](Kind kind, std::string value) {
        EncodeError e;
        e.kind = kind;
        e.value = std::move(value);
        return e;
    };
    for (int g = 0; g < GroupCount; ++g) {
        const int count = rec.GroupChannelCount[g];
        if (count < 0 || count > ChannelsPerGroup) {
            EncodeError e = refused(Kind::ChannelCount, std::to_string(count));
            e.group = g;
            return e;
        }
        for (int s = 1; s <= count; ++s) {
            const ChannelEntry& ch = rec.slot(g, s);
            if (ch.ChannelNo < 1 || ch.ChannelNo > ChannelsPerGroup) {
                EncodeError e = refused(Kind::ChannelNumber, std::to_string(ch.ChannelNo));
                e.group = g;
                e.slot = s;
                return e;
            }
            const auto at = [&](Kind kind, int field, std::string value) {
                EncodeError e = refused(kind, std::move(value));
                e.group = g;
                e.channel = ch.ChannelNo;
                e.slot = s;
                e.field = field;
                return e;
            };
            // An occupied channel without a receive frequency would reach the radio as
            // 0 MHz (blank) or as a channel the radio drops (not digits).
            if (!StoredHz(ch.RxFreq)) return at(Kind::Field, FieldRx, "\"" + CutText(ch.RxFreq.raw()) + "\"");
            if (ch.ScanAdd != 0 && ch.ScanAdd != 1) return at(Kind::Field, FieldScan, std::to_string(ch.ScanAdd));
            for (const ChannelPlace& p : ChannelPlaces()) {
                const int v = ch.*p.field;
                if (v < 0 || v > (1 << p.bits.width) - 1)
                    return at(p.toneType ? Kind::ToneType : Kind::Field, p.column, std::to_string(v));
            }
        }
    }
    for (const OptionPlace& p : OptionPlacesOf()) {
        const int v = rec.OptionalFeatures[p.word];
        if (p.bytes == 2) continue;  // any 16-bit value has its two bytes
        const bool fits =
            p.bytes == 0 ? v == 0 || v == 1 : (v >= 0 && v <= 255) || (IsEmergencyWord(p.word) && v == -1);
        if (!fits) {
            EncodeError e = refused(Kind::Option, std::to_string(v));
            e.word = p.word;
            return e;
        }
    }
    const FixedText<32>* lines[2] = {&rec.EmbeddedMessage.Line1, &rec.EmbeddedMessage.Line2};
    for (int l = 0; l < 2; ++l) {
        const std::string t = CutText(lines[l]->raw());
        for (std::size_t i = 0; i < t.size(); ++i) {
            // Bytes 0x80-0xFE are characters the radio stores as they are; 0xFF would
            // end the line there.
            const auto c = static_cast<unsigned char>(t[i]);
            if (c == 0xFF) {
                EncodeError e = refused(Kind::MessageCharacter, std::to_string(c));
                e.line = l + 1;
                e.character = static_cast<int>(i) + 1;
                return e;
            }
        }
    }
    return std::nullopt;
}

void EncodeChannel(const CodeplugRecord& rec, int slot, int group, Image& img) {
    const ChannelEntry& e = rec.slot(group, slot);
    const int n = e.ChannelNo;
    const int b = ChannelBlockAddress(group, n);
    // A blank image (or an erased block) has no receive digits; a block of the radio's
    // memory that held this channel has.
    const bool held = IsBcdDigits(img, b + kRxBcd);
    EncodeFrequency(img, b + kRxBcd, b + kRxFine, e.RxFreq, held);
    EncodeFrequency(img, b + kTxBcd, b + kTxFine, e.TxFreq, held);
    // Bits no field owns are 0 in a fresh block and stay as the radio had them otherwise.
    if (!held)
        for (int off : kChannelBitBytes) img[b + off] = 0;
    for (const ChannelPlace& p : ChannelPlaces()) {
        const int mask = (1 << p.bits.width) - 1;
        const int at = b + p.bits.offset;
        img[at] =
            static_cast<uint8_t>((img[at] & ~(mask << p.bits.shift)) | ((e.*p.field & mask) << p.bits.shift));
    }
    SetBit(img, kInUseBitmap, group, n);
    if (e.ScanAdd == 1) SetBit(img, kScanBitmap, group, n);
}

void EncodeOptions(const CodeplugRecord& rec, Image& img) {
    for (int a : kOptionBitBytes) img[a] = 0;
    for (const OptionPlace& p : OptionPlacesOf()) {
        const int v = rec.OptionalFeatures[p.word];
        if (p.bytes == 2) {
            const auto u = static_cast<uint16_t>(v);
            img[p.address] = static_cast<uint8_t>(u >> 8);
            img[p.address + 1] = static_cast<uint8_t>(u & 0xFF);
        } else if (p.bytes == 1) {
            // An emergency channel of -1 (empty group) becomes 0xFF.
            img[p.address] = static_cast<uint8_t>(v & 0xFF);
        } else {
            img[p.address] |= static_cast<uint8_t>((v & 1) << p.bit);
        }
    }
}

void EncodeMessage(const CodeplugRecord& rec, Image& img) {
    auto line = [&](const FixedText<32>& text, int base) {
        // An unchanged line keeps its bytes, whatever follows its terminator.
        if (MessageLineAt(img, base) == text) return;
        const std::string t = CutText(text.raw());
        for (int i = 0; i < 32; ++i)
            img[base + i] = i < static_cast<int>(t.size()) ? static_cast<uint8_t>(t[i]) : 0xFF;
    };
    line(rec.EmbeddedMessage.Line1, kMessageLine1);
    line(rec.EmbeddedMessage.Line2, kMessageLine2);
}

std::optional<EncodeError> EncodeImage(const CodeplugRecord& rec, Image& img) {
    if (auto err = CheckEncodable(rec)) return err;
    // The record decides channels 1-60 of both bitmaps; the bits past 60 are not its own.
    for (int g = 0; g < GroupCount; ++g)
        for (int n = 1; n <= ChannelsPerGroup; ++n) {
            ClearBit(img, kInUseBitmap, g, n);
            ClearBit(img, kScanBitmap, g, n);
        }
    for (int g = 0; g < GroupCount; ++g)
        for (int s = 1; s <= rec.GroupChannelCount[g]; ++s) EncodeChannel(rec, s, g, img);
    EncodeOptions(rec, img);
    EncodeMessage(rec, img);
    return std::nullopt;
}

}  // namespace rq::link
