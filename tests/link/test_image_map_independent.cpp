// The radio image map checked against a second, hand-written description of the radio's
// memory. Nothing here reads the program's own map tables: every address, width and bit
// below is written out from the description of the memory, so a wrong entry in the
// program's table (two option words swapped, two channel flags swapped) shows up as a
// difference between the two.
//
// Each entry is checked both ways: set one field to a distinctive value, encode, and find
// exactly the expected bytes changed; craft an image with the value in place, decode, and
// find the field (and nothing else) changed.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "link/image.h"
#include "link/prompt.h"

using namespace rq;
using namespace rq::link;

namespace {

// ---------------------------------------------------------------------------------
// The memory, by hand.

constexpr int kBlockBase = 0x0010;
constexpr int kBlockSize = 18;
constexpr int kInUseBase = 0x1D00;
constexpr int kScanBase = 0x1D30;

int BlockAt(int group, int channelNo) { return kBlockBase + kBlockSize * (60 * group + channelNo - 1); }
int BitmapByte(int base, int group, int channelNo) { return base + 8 * group + (channelNo - 1) / 8; }
int BitmapBit(int channelNo) { return (channelNo - 1) % 8; }

enum class Width { Byte, Word, Bit };
struct OptionSpot {
    int word;
    int address;  // the high byte for a word
    Width width;
    int bit;  // for Width::Bit
};

constexpr OptionSpot B(int w, int a) { return {w, a, Width::Byte, 0}; }
constexpr OptionSpot W(int w, int a) { return {w, a, Width::Word, 0}; }
constexpr OptionSpot F(int w, int a, int bit) { return {w, a, Width::Bit, bit}; }

// Option bytes 0x1D60-0x1D8B, in address order.
const std::vector<OptionSpot> kOptionSpots = {
    B(0, 0x1D60),      // Tot
    W(1, 0x1D61),      // RbFrequency, high then low
    B(2, 0x1D63),      // RbTime
    W(3, 0x1D64),      // CwSideTone
    B(4, 0x1D66),      // FrequencyStep
    B(7, 0x1D67),      // ScanResumeTime
    B(8, 0x1D68),      // LcdDisplayInTx
    B(9, 0x1D69),      // SwrProtectValue
    B(11, 0x1D6A),     // BatteryProtectMax before ...
    B(10, 0x1D6B),     // ... BatteryProtectMin
    F(12, 0x1D6C, 0),  // LsbEnable
    F(13, 0x1D6C, 1),  // UsbEnable
    F(14, 0x1D6C, 2),  // FmEnable
    F(15, 0x1D6C, 3),  // AmEnable
    F(16, 0x1D6C, 4),  // PaEnable
    F(17, 0x1D6C, 5),  // CwEnable
    B(18, 0x1D6D),     // FeatureColumnsOn
    F(32, 0x1D6E, 1),  // CommonBusy
    F(33, 0x1D6E, 3),  // CommonEcho
    F(34, 0x1D6E, 4),  // CommonHiCut
    F(35, 0x1D6E, 5),  // CommonPlus10k
    F(36, 0x1D6E, 6),  // CommonNbAnl
    F(37, 0x1D6E, 7),  // CommonRb
    B(20, 0x1D6F),     // SingleChangeRxTxFrequency
    B(5, 0x1D70),      // LcdDisplay
    B(6, 0x1D71),      // ScanMode
    B(21, 0x1D72),     // FmSqCloseDelay
    B(22, 0x1D73),     // AmSqCloseDelay
    B(23, 0x1D74),     // CwUsbLsbSqCloseDelay
    B(24, 0x1D75),     // EmergencyChannel[0]
    B(25, 0x1D76),     // EmergencyChannel[1]
    B(26, 0x1D77),     // EmergencyChannel[2]
    B(27, 0x1D78),     // EmergencyChannel[3]
    B(28, 0x1D79),     // EmergencyChannel[4]
    B(29, 0x1D7A),     // EmergencyChannel[5]
    B(38, 0x1D7B),     // SwrProtectEnabled
    B(39, 0x1D7C),     // DcProtectEnabled
    W(40, 0x1D7D),     // SingleTone
    // 0x1D7F belongs to no word.
    B(41, 0x1D80),  // ClarifierMode
    B(42, 0x1D81),  // PushMode
    B(30, 0x1D82),  // MicGain
    B(31, 0x1D83),  // MonGain
    B(44, 0x1D84),  // BeepVolume before ...
    B(43, 0x1D85),  // ... CwSideVolume
    B(45, 0x1D86),  // VoxLevel
    B(46, 0x1D87),  // VoxTime
    B(47, 0x1D88),  // TxGate
    B(48, 0x1D89),  // RxNc
    B(49, 0x1D8A),  // NrBypass
    B(50, 0x1D8B),  // MicType
};
constexpr int kWordWithoutPlace = 19;  // CommonOption
constexpr int kUntouchedOptionByte = 0x1D7F;

// A field of the 18-byte channel block: `bits` bits from bit `shift` of byte `offset`.
struct ChannelSpot {
    const char* name;
    int16_t ChannelEntry::*field;
    int offset;
    int shift;
    int bits;
};
const std::vector<ChannelSpot> kChannelSpots = {
    {"Busy", &ChannelEntry::Busy, 10, 1, 1},
    {"Echo", &ChannelEntry::Echo, 10, 3, 1},
    {"HiCut", &ChannelEntry::HiCut, 10, 4, 1},
    {"Plus10k", &ChannelEntry::Plus10k, 10, 5, 1},
    {"NbAnl", &ChannelEntry::NbAnl, 10, 6, 1},
    {"Rb", &ChannelEntry::Rb, 10, 7, 1},
    {"DecodeType", &ChannelEntry::DecodeType, 11, 0, 2},
    {"EncodeType", &ChannelEntry::EncodeType, 11, 2, 2},
    {"DecodeCtcss", &ChannelEntry::DecodeCtcss, 12, 0, 8},
    {"DecodeDcs", &ChannelEntry::DecodeDcs, 13, 0, 8},
    {"EncodeCtcss", &ChannelEntry::EncodeCtcss, 14, 0, 8},
    {"EncodeDcs", &ChannelEntry::EncodeDcs, 15, 0, 8},
};
constexpr int kRxBcd = 0, kRxFine = 3, kTxBcd = 5, kTxFine = 8;

// Channel positions that reach the corners of the map: first and last of a group, both
// sides of a bitmap byte boundary, the last channel of the last group.
struct Position {
    int group;
    int channelNo;
};
const std::vector<Position> kPositions = {{0, 1}, {0, 8}, {0, 9}, {1, 5}, {3, 42}, {4, 60}, {5, 60}};

// ---------------------------------------------------------------------------------
// Helpers.

std::string Hex(int v) {
    std::ostringstream s;
    s << "0x" << std::hex << std::uppercase << v;
    return s.str();
}

// The addresses at which two images differ.
std::map<int, std::pair<int, int>> Differences(const Image& before, const Image& after) {
    std::map<int, std::pair<int, int>> out;
    for (int a = 0; a < kImageSize; ++a)
        if (before[a] != after[a]) out[a] = {before[a], after[a]};
    return out;
}

std::string Describe(const std::map<int, std::pair<int, int>>& diff) {
    std::string s;
    for (const auto& [a, v] : diff) s += " " + Hex(a) + ":" + Hex(v.first) + "->" + Hex(v.second);
    return s.empty() ? " (none)" : s;
}

Image Encoded(const CodeplugRecord& rec) {
    Image img = BlankImage();
    const auto err = EncodeImage(rec, img);
    EXPECT_FALSE(err) << (err ? EncodeErrorText(*err, i18n::English) : "");
    return img;
}

// A record every option word of which is 0 and which has no channel.
CodeplugRecord ZeroRecord() { return CodeplugRecord{}; }

// A record with one plain channel at `p`: 28.000000 both ways, every flag and tone 0.
CodeplugRecord OneChannel(Position p) {
    CodeplugRecord rec;
    rec.GroupChannelCount[p.group] = 1;
    ChannelEntry& e = rec.slot(p.group, 1);
    e.ChannelNo = static_cast<int16_t>(p.channelNo);
    e.InUse = 1;
    e.RxFreq.assign("28000000");
    e.TxFreq.assign("28000000");
    return rec;
}

// The image of OneChannel(p) written by hand: what the radio holds for that channel.
Image OneChannelImage(Position p) {
    Image img = BlankImage();
    const int b = BlockAt(p.group, p.channelNo);
    const uint8_t block[16] = {0x28, 0x00, 0x00, 0, 0, 0x28, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(block), std::end(block), img.begin() + b);
    img[BitmapByte(kInUseBase, p.group, p.channelNo)] |= static_cast<uint8_t>(1 << BitmapBit(p.channelNo));
    // Every option word of the record is 0.
    for (int a = 0x1D60; a <= 0x1D8B; ++a)
        if (a != kUntouchedOptionByte) img[a] = 0;
    return img;
}

int OptionValueFor(const OptionSpot& s) {
    switch (s.width) {
    case Width::Word: return 0x1234;  // high and low byte differ
    case Width::Byte: return 0x2A;    // inside every byte word's decoded range
    case Width::Bit: return 1;
    }
    return 0;
}

}  // namespace

// Guards the hand-written table itself: 50 words, each once, W19 nowhere, no byte or bit
// claimed twice, nothing outside 0x1D60-0x1D8B.
TEST(ImageMapIndependent, HandTableCoversEveryPlacedWordOnce) {
    std::set<int> words;
    std::set<std::pair<int, int>> bits;
    for (const OptionSpot& s : kOptionSpots) {
        EXPECT_TRUE(words.insert(s.word).second) << "W" << s.word;
        const int bytes = s.width == Width::Word ? 2 : 1;
        for (int i = 0; i < bytes; ++i)
            for (int b = 0; b < 8; ++b)
                if (s.width != Width::Bit || b == s.bit) {
                    EXPECT_TRUE(bits.insert({s.address + i, b}).second) << Hex(s.address + i) << " bit " << b;
                }
        EXPECT_GE(s.address, 0x1D60);
        EXPECT_LE(s.address + bytes - 1, 0x1D8B);
    }
    EXPECT_EQ(words.size(), 50u);
    EXPECT_FALSE(words.count(kWordWithoutPlace));
    EXPECT_FALSE(bits.count({kUntouchedOptionByte, 0}));
}

TEST(ImageMapIndependent, EachOptionWordEncodesIntoItsOwnBytesOnly) {
    const Image base = Encoded(ZeroRecord());
    for (const OptionSpot& s : kOptionSpots) {
        CodeplugRecord rec = ZeroRecord();
        const int v = OptionValueFor(s);
        rec.OptionalFeatures[s.word] = static_cast<int16_t>(v);
        const auto diff = Differences(base, Encoded(rec));

        std::map<int, std::pair<int, int>> want;
        switch (s.width) {
        case Width::Byte: want[s.address] = {base[s.address], v}; break;
        case Width::Word:
            want[s.address] = {base[s.address], 0x12};
            want[s.address + 1] = {base[s.address + 1], 0x34};
            break;
        case Width::Bit: want[s.address] = {base[s.address], base[s.address] | (1 << s.bit)}; break;
        }
        // A byte already holding the value would hide the word; the zero record rules it
        // out.
        for (const auto& [a, v2] : want) ASSERT_NE(v2.first, v2.second) << "W" << s.word;
        EXPECT_EQ(diff, want) << "W" << s.word << " expected at" << Describe(want) << ", changed"
                              << Describe(diff);
    }
}

TEST(ImageMapIndependent, EachOptionWordDecodesFromItsOwnBytesOnly) {
    // An image whose option bytes are all 0 decodes to every word 0.
    Image zero = BlankImage();
    for (int a = 0x1D60; a <= 0x1D8B; ++a) zero[a] = 0;
    CodeplugRecord base;
    base.OptionalFeatures.fill(0x5555);
    DecodeOptions(zero, base);
    for (int w = 0; w < OptionWordCount; ++w)
        EXPECT_EQ(base.OptionalFeatures[w], w == kWordWithoutPlace ? 0x5555 : 0) << "W" << w;

    for (const OptionSpot& s : kOptionSpots) {
        Image img = zero;
        const int v = OptionValueFor(s);
        switch (s.width) {
        case Width::Byte: img[s.address] = static_cast<uint8_t>(v); break;
        case Width::Word:
            img[s.address] = 0x12;
            img[s.address + 1] = 0x34;
            break;
        case Width::Bit: img[s.address] = static_cast<uint8_t>(1 << s.bit); break;
        }
        CodeplugRecord rec = base;
        DecodeOptions(img, rec);
        for (int w = 0; w < OptionWordCount; ++w) {
            const int want = w == s.word ? v : base.OptionalFeatures[w];
            EXPECT_EQ(rec.OptionalFeatures[w], want)
                << "image " << Hex(s.address) << " set for W" << s.word << ", W" << w << " decoded";
        }
    }
}

TEST(ImageMapIndependent, CommonOptionAndByte1D7FStayOutOfTheImage) {
    const Image base = Encoded(ZeroRecord());
    CodeplugRecord rec = ZeroRecord();
    rec.OptionalFeatures[kWordWithoutPlace] = 0x77;
    EXPECT_EQ(Differences(base, Encoded(rec)), (std::map<int, std::pair<int, int>>{}));

    Image img = BlankImage();
    img[kUntouchedOptionByte] = 0x5C;
    ASSERT_FALSE(EncodeImage(ZeroRecord(), img));
    EXPECT_EQ(img[kUntouchedOptionByte], 0x5C);
}

// A channel's in-use bit and its block: the record of one plain channel encodes to the
// image written by hand, and that image decodes to the channel, at every corner position.
TEST(ImageMapIndependent, ChannelBlockAndInUseBitFollowGroupAndNumber) {
    for (const Position& p : kPositions) {
        SCOPED_TRACE("group " + std::to_string(p.group) + " channel " + std::to_string(p.channelNo));
        const Image want = OneChannelImage(p);
        const Image got = Encoded(OneChannel(p));
        // The fine-offset bytes are left out here: what a write puts there is the encoder's
        // policy, not the map.
        auto diff = Differences(want, got);
        const int b = BlockAt(p.group, p.channelNo);
        for (int a : {b + kRxFine, b + kRxFine + 1, b + kTxFine, b + kTxFine + 1}) diff.erase(a);
        EXPECT_EQ(diff, (std::map<int, std::pair<int, int>>{})) << Describe(diff);

        CodeplugRecord rec;
        DecodeImage(want, rec, 0);
        for (int g = 0; g < GroupCount; ++g) EXPECT_EQ(rec.GroupChannelCount[g], g == p.group ? 1 : 0) << g;
        const ChannelEntry& e = rec.slot(p.group, 1);
        EXPECT_EQ(e.ChannelNo, p.channelNo);
        EXPECT_EQ(e.InUse, 1);
        EXPECT_EQ(e.ScanAdd, 0);
        EXPECT_EQ(e.RxFreq.raw(), "28000000");
        EXPECT_EQ(e.TxFreq.raw(), "28000000");
    }
}

TEST(ImageMapIndependent, ScanBitSitsBesideTheInUseBitInItsOwnBitmap) {
    for (const Position& p : kPositions) {
        SCOPED_TRACE("group " + std::to_string(p.group) + " channel " + std::to_string(p.channelNo));
        CodeplugRecord rec = OneChannel(p);
        const Image base = Encoded(rec);
        rec.slot(p.group, 1).ScanAdd = 1;
        const int a = BitmapByte(kScanBase, p.group, p.channelNo);
        const std::map<int, std::pair<int, int>> want{{a, {0, 1 << BitmapBit(p.channelNo)}}};
        const auto diff = Differences(base, Encoded(rec));
        EXPECT_EQ(diff, want) << Describe(diff);

        Image img = OneChannelImage(p);
        img[a] = static_cast<uint8_t>(1 << BitmapBit(p.channelNo));
        CodeplugRecord dec;
        DecodeImage(img, dec, 0);
        EXPECT_EQ(dec.slot(p.group, 1).ScanAdd, 1);
    }
}

// Every flag, tone type and tone index of the channel block, one at a time.
TEST(ImageMapIndependent, EachChannelFieldOwnsItsBitsOfTheBlock) {
    const Position p{3, 42};
    const int b = BlockAt(p.group, p.channelNo);
    const Image base = Encoded(OneChannel(p));
    const Image handBase = OneChannelImage(p);
    for (const ChannelSpot& s : kChannelSpots) {
        // For two-bit fields both bit orders are tried, so a field read backwards fails.
        std::vector<int> values{(1 << s.bits) - 1};
        if (s.bits == 2) values = {1, 2};
        if (s.bits == 8) values = {0x5A};
        for (int v : values) {
            SCOPED_TRACE(std::string(s.name) + " = " + std::to_string(v));
            CodeplugRecord rec = OneChannel(p);
            rec.slot(p.group, 1).*s.field = static_cast<int16_t>(v);
            const auto diff = Differences(base, Encoded(rec));
            const int a = b + s.offset;
            const std::map<int, std::pair<int, int>> want{{a, {base[a], base[a] | (v << s.shift)}}};
            EXPECT_EQ(diff, want) << "changed" << Describe(diff);

            Image img = handBase;
            img[a] = static_cast<uint8_t>(v << s.shift);
            CodeplugRecord dec;
            DecodeImage(img, dec, 0);
            const ChannelEntry& e = dec.slot(p.group, 1);
            for (const ChannelSpot& o : kChannelSpots) EXPECT_EQ(e.*o.field, &o == &s ? v : 0) << o.name;
        }
    }
}

TEST(ImageMapIndependent, FrequenciesSitInTheirThreeBcdBytes) {
    const Position p{2, 17};
    const int b = BlockAt(p.group, p.channelNo);
    const Image base = Encoded(OneChannel(p));
    struct Case {
        const char* what;
        FixedText<8> ChannelEntry::*field;
        int at;
    };
    for (const Case& c :
         {Case{"receive", &ChannelEntry::RxFreq, kRxBcd}, Case{"transmit", &ChannelEntry::TxFreq, kTxBcd}}) {
        SCOPED_TRACE(c.what);
        CodeplugRecord rec = OneChannel(p);
        (rec.slot(p.group, 1).*c.field).assign("29123400");
        const std::map<int, std::pair<int, int>> want{
            {b + c.at, {0x28, 0x29}}, {b + c.at + 1, {0x00, 0x12}}, {b + c.at + 2, {0x00, 0x34}}};
        const auto diff = Differences(base, Encoded(rec));
        EXPECT_EQ(diff, want) << "changed" << Describe(diff);

        Image img = OneChannelImage(p);
        img[b + c.at] = 0x29;
        img[b + c.at + 1] = 0x12;
        img[b + c.at + 2] = 0x34;
        CodeplugRecord dec;
        DecodeImage(img, dec, 0);
        const ChannelEntry& e = dec.slot(p.group, 1);
        EXPECT_EQ((e.*c.field).raw(), "29123400");
        EXPECT_EQ((&e.RxFreq == &(e.*c.field) ? e.TxFreq : e.RxFreq).raw(), "28000000");
    }
}

// The fine offsets: bytes 3-4 belong to the receive frequency and 8-9 to the transmit
// frequency (low byte, then 7 bits of high part and a subtract bit). Decoding is fixed by
// the map; what a write puts there is encoder policy, so encoding is only held to those two
// byte pairs.
TEST(ImageMapIndependent, FineOffsetsBelongToTheirOwnFrequency) {
    const Position p{1, 33};
    const int b = BlockAt(p.group, p.channelNo);
    struct Case {
        int at;  // fine-offset byte pair
        uint8_t low, high;
        const char* rx;
        const char* tx;
        int rxFine, txFine;
    };
    const Case cases[] = {
        {kRxFine, 0x05, 0x80, "27999950", "28000000", 50, 0},  // subtract 50 Hz from receive
        {kRxFine, 0x07, 0x00, "28000070", "28000000", 70, 0},
        {kTxFine, 0x05, 0x80, "28000000", "27999950", 0, 50},
        {kTxFine, 0x02, 0x01, "28000000", "28002580", 0, 2580},  // high part counts 256 × 10 Hz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + ": " + Hex(c.low) + " " + Hex(c.high));
        Image img = OneChannelImage(p);
        img[b + c.at] = c.low;
        img[b + c.at + 1] = c.high;
        CodeplugRecord dec;
        DecodeImage(img, dec, 0);
        const ChannelEntry& e = dec.slot(p.group, 1);
        EXPECT_EQ(e.RxFreq.raw(), c.rx);
        EXPECT_EQ(e.TxFreq.raw(), c.tx);
        EXPECT_EQ(e.RxFreqFine, c.rxFine);
        EXPECT_EQ(e.TxFreqFine, c.txFine);
    }

    const Image base = Encoded(OneChannel(p));
    for (auto [field, at] :
         {std::pair{&ChannelEntry::RxFreqFine, kRxFine}, std::pair{&ChannelEntry::TxFreqFine, kTxFine}}) {
        CodeplugRecord rec = OneChannel(p);
        rec.slot(p.group, 1).*field = 50;
        for (const auto& [a, v] : Differences(base, Encoded(rec)))
            EXPECT_TRUE(a == b + at || a == b + at + 1) << "fine offset written at " << Hex(a);
    }
}

TEST(ImageMapIndependent, MessageLinesOwnTheirThirtyTwoBytes) {
    struct Case {
        FixedText<32> EmbeddedMessageBlock::*line;
        int base;
    };
    const Image blank = Encoded(ZeroRecord());
    for (const Case& c :
         {Case{&EmbeddedMessageBlock::Line1, 0x1DA0}, Case{&EmbeddedMessageBlock::Line2, 0x1DC0}}) {
        SCOPED_TRACE(Hex(c.base));
        const std::string text = "0123456789abcdefghijklmnopqrstuv";  // 32
        CodeplugRecord rec = ZeroRecord();
        (rec.EmbeddedMessage.*c.line).assign(text);
        const auto diff = Differences(blank, Encoded(rec));
        std::map<int, std::pair<int, int>> want;
        for (int i = 0; i < 32; ++i) want[c.base + i] = {blank[c.base + i], static_cast<uint8_t>(text[i])};
        EXPECT_EQ(diff, want) << Describe(diff);

        Image img = BlankImage();
        std::copy(text.begin(), text.end(), img.begin() + c.base);
        CodeplugRecord dec;
        DecodeMessage(img, dec);
        EXPECT_EQ((dec.EmbeddedMessage.*c.line).raw(), text);
        const FixedText<32>& other =
            c.line == &EmbeddedMessageBlock::Line1 ? dec.EmbeddedMessage.Line2 : dec.EmbeddedMessage.Line1;
        EXPECT_EQ(other.raw(), std::string(1, '\0') + std::string(31, ' '));
    }
}

TEST(ImageMapIndependent, ModelComesFromTheIdentityCopy) {
    Image img = BlankImage();
    for (int a = 0x1D90; a < 0x1D9E; ++a) img[a] = 0x40 + (a - 0x1D90);  // '@', 'A', 'B', ...
    CodeplugRecord rec;
    DecodeModelInfo(img, rec, 1);
    EXPECT_EQ(rec.ModelInfo.ModelName.raw().substr(0, 4),
              "ABCD");                         // 0x1D91-0x1D94
    EXPECT_EQ(rec.ModelInfo.ModelCode, 0x46);  // 0x1D96
    EXPECT_EQ(rec.ModelInfo.BandIndex, 1);
}

// Every identity-area field, address and length: the whole area is filled with letters (no
// terminator anywhere), so each field must hold exactly its own slice.
TEST(ImageMapIndependent, IdentityAreaFieldsTakeTheirOwnSlice) {
    Image img = BlankImage();
    for (int a = 0x1F00; a < 0x2000; ++a) img[a] = static_cast<uint8_t>('A' + (a * 7) % 26);
    auto slice = [&](int address, int length) {
        return std::string(img.begin() + address, img.begin() + address + length);
    };
    ManufacturingRecord m;
    DecodeIdentityArea(img, m);
    EXPECT_EQ(m.AreaCode, slice(0x1F08, 4));
    struct Case {
        const char* name;
        std::string got;
        int address, length;
    };
    const Case cases[] = {
        {"serial number", m.SerialNumber.raw(), 0x1F10, 16},
        {"production date", m.ProductionDate.raw(), 0x1F20, 16},
        {"manufacture code", m.ManufactureCode.raw(), 0x1F30, 8},
        {"user code", m.UserCode.raw(), 0x1F38, 4},
        {"maintenance date", m.MaintenanceDate.raw(), 0x1F40, 16},
        {"dealer code", m.DealerCode.raw(), 0x1F50, 16},
        {"stock date", m.StockDate.raw(), 0x1F60, 16},
        {"sale date", m.SaleDate.raw(), 0x1F70, 16},
        {"seller", m.Seller.raw(), 0x1F80, 16},
        {"maintenance description", m.MaintenanceDescription.raw(), 0x1F90, 96},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, slice(c.address, c.length)) << c.name;
}
