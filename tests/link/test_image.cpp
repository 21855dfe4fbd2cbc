// The radio image map: placement of channels, options, messages and the identity area,
// and the checks that keep a write from sending a value that does not fit.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "codeplug/channels.h"
#include "codeplug/document.h"
#include "link/image.h"
#include "link/prompt.h"
#include "link/simulator.h"
#include "fixtures/channels.h"

using namespace rq;
using namespace rq::link;

namespace {

// A record with every option word inside the range the image can hold.
CodeplugRecord ValidRecord() {
    // Decoding the simulator's factory image gives every option word a value the encoder accepts,
    // so each test can start here, change one thing and expect any refusal to come from that
    // change alone.
    CodeplugRecord rec;
    DecodeImage(RadioSimulator::FactoryImage(), rec, 0);
    return rec;
}

}  // namespace

// The 96 zero bytes from 0x1D00 hold the in-use bitmap and, 0x30 bytes on, the scan bitmap, so a
// blank image has no channel in use or in the scan list; every other byte reads 0xFF.
TEST(ImageMap, BlankImageHasZeroBitmapsAndFfElsewhere) {
    const Image img = BlankImage();
    for (int a = 0; a < kImageSize; ++a) {
        const uint8_t want = (a >= 0x1D00 && a < 0x1D60) ? 0x00 : 0xFF;
        ASSERT_EQ(img[a], want) << std::hex << a;
    }
}

// Each option word must have one place, every byte it touches must lie in 0x1D60-0x1D8B apart from
// 0x1D7F, and no two places may claim the same bit. A whole-byte place claims all eight bits, so
// it collides with any bit place at the same address, whichever comes first.
TEST(ImageMap, OptionTableCoversEveryWordButW19WithoutOverlap) {
    std::set<int> words;
    std::set<std::pair<int, int>> bits;  // (address, bit) used
    for (const OptionPlace& p : OptionPlaces()) {
        EXPECT_TRUE(words.insert(p.word).second) << "word twice: " << p.word;
        // A bit place (bytes 0) still occupies one byte, the one holding its bit.
        const int nbytes = p.bytes == 0 ? 1 : p.bytes;
        for (int i = 0; i < nbytes; ++i) {
            const int a = p.address + i;
            EXPECT_GE(a, 0x1D60);
            EXPECT_LE(a, 0x1D8B);
            EXPECT_NE(a, 0x1D7F);
            if (p.bytes == 0) {
                EXPECT_TRUE(bits.insert({a, p.bit}).second) << std::hex << a << " bit " << p.bit;
                EXPECT_FALSE(bits.count({a, -1}));
            } else {
                for (int b = 0; b < 8; ++b) EXPECT_TRUE(bits.insert({a, b}).second) << std::hex << a;
            }
        }
    }
    // 50 words have a place; CommonOption, checked next, is the word the table leaves out.
    EXPECT_EQ(words.size(), 50u);
    EXPECT_FALSE(words.count(CommonOption));
}

TEST(ImageMap, OptionWordsRoundTripAndKeep1D7F) {
    CodeplugRecord rec = ValidRecord();
    for (const OptionPlace& p : OptionPlaces()) {
        int v = 0;
        // Two-byte words get high and low bytes that differ, so a swapped byte order shows.
        // One-byte words stay at or below 63 because a volume above 63 decodes as 0 (next test).
        // Bit words get only 0 or 1.
        if (p.bytes == 2) v = 0x1200 + p.word;             // both bytes distinct
        else if (p.bytes == 1) v = (p.word * 5 + 1) % 64;  // volumes stay <= 63
        else v = p.word % 2;
        rec.OptionalFeatures[p.word] = static_cast<int16_t>(v);
    }
    // 0xABCD is negative as an int16, yet it must land as AB CD: the high byte goes to the lower
    // address, 0x1D61.
    rec.option(RbFrequency) = static_cast<int16_t>(0xABCD);  // above 32767 as a 16-bit word
    Image img = BlankImage();
    // 0x1D7F belongs to no option place, so the encoder must leave whatever byte it finds there.
    img[0x1D7F] = 0x5C;
    ASSERT_FALSE(EncodeImage(rec, img));
    EXPECT_EQ(img[0x1D7F], 0x5C);
    EXPECT_EQ(img[0x1D61], 0xAB);
    EXPECT_EQ(img[0x1D62], 0xCD);
    // Unused bits of the two bit bytes are written 0.
    EXPECT_EQ(img[0x1D6C] & 0xC0, 0);
    EXPECT_EQ(img[0x1D6E] & 0x05, 0);

    CodeplugRecord back;
    // CommonOption has no place in the image, so DecodeOptions must leave its 77 as it was.
    back.option(CommonOption) = 77;
    DecodeOptions(img, back);
    for (const OptionPlace& p : OptionPlaces())
        EXPECT_EQ(back.OptionalFeatures[p.word], rec.OptionalFeatures[p.word]) << "W" << p.word;
    EXPECT_EQ(back.option(CommonOption), 77);
}

TEST(ImageMap, VolumesAbove63DecodeAsZero) {
    Image img = BlankImage();
    CodeplugRecord rec;
    // The same record is decoded again for each byte, so each case overwrites the last one. 64 and
    // 255 both read as 0, so a blank 0xFF byte gives volume 0.
    for (auto [byte, want] : {std::pair{63, 63}, {64, 0}, {255, 0}, {0, 0}}) {
        img[0x1D84] = static_cast<uint8_t>(byte);
        img[0x1D85] = static_cast<uint8_t>(byte);
        DecodeOptions(img, rec);
        EXPECT_EQ(rec.option(BeepVolume), want) << byte;
        EXPECT_EQ(rec.option(CwSideVolume), want) << byte;
    }
}

TEST(ImageMap, ChannelPlacementFollowsGroupAndNumber) {
    // Blocks are 18 bytes apart from 0x0010, one per channel number: group 5 channel 60 is block
    // 5*60+59 = 359, and 0x10 + 359*18 = 0x194E.
    EXPECT_EQ(ChannelBlockAddress(0, 1), 0x0010);
    EXPECT_EQ(ChannelBlockAddress(5, 60), 0x194E);

    CodeplugRecord rec;
    rec.GroupChannelCount[5] = 1;
    // Slot 1 holds channel number 60, so the block is placed by ChannelNo, not by slot.
    rec.slot(5, 1) = MakeChannel(60, "29000000", "29000000");
    Image img = BlankImage();
    ASSERT_FALSE(EncodeImage(rec, img));
    // Each group has 8 bitmap bytes; channel 60 is bit 59, which is byte 7, bit 3 of group 5, so
    // address 0x1D00 + 5*8 + 7 = 0x1D2F.
    EXPECT_EQ(img[0x1D2F], 0x08);  // bit 3
    EXPECT_EQ(img[0x1D5F], 0x08);  // scan bitmap, same bit
    EXPECT_EQ(img[0x194E], 0x29);

    // Only channel 5 of group 1 in use.
    Image one = BlankImage();
    // 0x10 at 0x1D08 is group 1, bit 4, channel 5. The block holds 28 50 00 with a zero fine
    // offset, which reads as "28500000". The scan bitmap stays 0, so ScanAdd is 0.
    one[0x1D08] = 0x10;
    const int b = ChannelBlockAddress(1, 5);
    one[b] = 0x28;
    one[b + 1] = 0x50;
    one[b + 2] = 0x00;
    one[b + 3] = one[b + 4] = 0;
    CodeplugRecord dec;
    DecodeImage(one, dec, 0);
    for (int g = 0; g < GroupCount; ++g) EXPECT_EQ(dec.GroupChannelCount[g], g == 1 ? 1 : 0);
    EXPECT_EQ(dec.slot(1, 1).ChannelNo, 5);
    EXPECT_EQ(dec.slot(1, 1).ScanAdd, 0);
    EXPECT_EQ(dec.slot(1, 1).RxFreq.raw(), "28500000");
}

TEST(ImageMap, ChannelWithoutReceiveFrequencyGivesItsSlotToTheNext) {
    Image img = BlankImage();
    // Channel 2 is marked in use, but its receive bytes are left FF FF FF. It is dropped, so
    // channel 3 takes slot 1 and the group counts one channel.
    img[0x1D00] = 0x06;                        // channels 2 and 3 of group A
    const int b2 = ChannelBlockAddress(0, 2);  // receive bytes stay FF FF FF
    img[b2 + 3] = img[b2 + 4] = 0;
    const int b3 = ChannelBlockAddress(0, 3);
    img[b3] = 0x28;
    img[b3 + 1] = 0x10;
    img[b3 + 2] = 0x00;
    img[b3 + 3] = img[b3 + 4] = 0;
    CodeplugRecord rec;
    DecodeImage(img, rec, 0);
    EXPECT_EQ(rec.GroupChannelCount[0], 1);
    EXPECT_EQ(rec.slot(0, 1).ChannelNo, 3);
    EXPECT_EQ(rec.slot(0, 1).RxFreq.raw(), "28100000");
}

TEST(ImageMap, FrequenciesAndFineOffsets) {
    CodeplugRecord rec;
    rec.GroupChannelCount[0] = 1;
    rec.slot(0, 1) = MakeChannel(1, "28015050", "28015050");
    Image img = BlankImage();
    ASSERT_FALSE(EncodeImage(rec, img));
    // The tens of hertz travel in the fine offset: what the grid shows is what is sent.
    const uint8_t want[10] = {0x28, 0x01, 0x50, 0x05, 0, 0x28, 0x01, 0x50, 0x05, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(img[0x10 + i], want[i]) << i;
    CodeplugRecord back;
    DecodeImage(img, back, 0);
    EXPECT_EQ(back.slot(0, 1).RxFreq.raw(), "28015050");
    EXPECT_EQ(back.slot(0, 1).TxFreq.raw(), "28015050");

    struct Case {
        uint8_t f0, f1;
        const char* rx;
        int16_t fine;
    };
    // Bit 15 of the fine offset makes it subtract: 0x7FFF is 32767 tens, or 327670 Hz, giving
    // 28015000 + 327670 = 28342670 or 28015000 - 327670 = 27687330. RxFreqFine, in hertz, cannot
    // hold 327670, so it stops at 32767.
    const Case cases[] = {
        {0x05, 0x80, "28014950", 50},  // sign bit: subtract
        {0x05, 0x00, "28015050", 50},
        {0xFF, 0x7F, "28342670", 32767},  // 327670 Hz applied in full, field clamped
        {0xFF, 0xFF, "27687330", 32767},
    };
    for (const Case& c : cases) {
        img[0x13] = c.f0;
        img[0x14] = c.f1;
        CodeplugRecord dec;
        DecodeImage(img, dec, 0);
        EXPECT_EQ(dec.slot(0, 1).RxFreq.raw(), c.rx) << int(c.f0) << "/" << int(c.f1);
        EXPECT_EQ(dec.slot(0, 1).RxFreqFine, c.fine);
    }
}

TEST(ImageMap, FrequencyBytesOfTheRadioStayWhileTheValueDoes) {
    // Blocks as the radio holds them: a subtracted fine offset, one above 100 Hz, and a
    // channel without a transmit frequency whose fine bytes are not 0.
    Image radio = RadioSimulator::FactoryImage();
    // Block 1 subtracts 50 and 30 Hz, which a fresh encoding would write as an added offset. Block
    // 2 adds 0x012C = 300 tens, or 3000 Hz. These bytes decode to the same values, so re-encoding
    // must keep them.
    const uint8_t blocks[3][10] = {
        {0x28, 0x01, 0x50, 0x05, 0x80, 0x28, 0x01, 0x50, 0x03, 0x80},  // 28.014950 / 28.014970
        {0x29, 0x00, 0x00, 0x2C, 0x01, 0x29, 0x00, 0x00, 0x00, 0x00},  // 29.003000 / 29.000000
        {0x28, 0x50, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x12, 0x34},  // no TX
    };
    for (int n = 1; n <= 3; ++n) {
        std::copy(std::begin(blocks[n - 1]), std::end(blocks[n - 1]), radio.begin() + ChannelBlockAddress(0, n));
        radio[ChannelBlockAddress(0, n) + 10] = 0x09;  // Echo, and bit 0 that no field owns
        radio[ChannelBlockAddress(0, n) + 11] = 0xA0;  // bits 4-7 no field owns
    }
    radio[kInUseBitmap] |= 0x07;
    // Bits 4-7 of group A's last bitmap byte would be channels 61-64. They are not part of the
    // record, yet the write must keep them.
    radio[kInUseBitmap + 7] |= 0xF0;  // bits past channel 60 are not the record's
    CodeplugRecord rec;
    DecodeImage(radio, rec, 0);
    EXPECT_EQ(rec.slot(0, 1).RxFreq.raw(), "28014950");
    EXPECT_EQ(rec.slot(0, 2).RxFreq.raw(), "29003000");

    Image img = radio;
    ASSERT_FALSE(EncodeImage(rec, img));
    // Nothing in the record changed, so encoding over the radio's own image must reproduce it
    // exactly, including the unowned bits and the no-TX fine bytes 12 34.
    EXPECT_EQ(img, radio);

    // A changed value is written afresh: the tens of hertz in the fine offset, added.
    rec.slot(0, 1).RxFreq.assign("28123450");
    rec.slot(0, 3).TxFreq.assign("28500000");
    ASSERT_FALSE(EncodeImage(rec, img));
    const int b1 = ChannelBlockAddress(0, 1), b3 = ChannelBlockAddress(0, 3);
    // 28123450 is written fresh as 28 12 34 with 50 Hz as 05 00. Channel 3's new transmit
    // frequency replaces FF FF FF 12 34 with 28 50 00 00 00.
    const uint8_t rx1[5] = {0x28, 0x12, 0x34, 0x05, 0x00};
    const uint8_t tx3[5] = {0x28, 0x50, 0x00, 0x00, 0x00};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(img[b1 + i], rx1[i]) << i;
        EXPECT_EQ(img[b3 + 5 + i], tx3[i]) << i;
    }
    for (int a = 0; a < kImageSize; ++a) {
        if ((a >= b1 && a < b1 + 5) || (a >= b3 + 5 && a < b3 + 10)) continue;
        ASSERT_EQ(img[a], radio[a]) << std::hex << a;
    }

    // On a blank image the bits no field owns are 0, as in any fresh block.
    Image fresh = BlankImage();
    ASSERT_FALSE(EncodeImage(rec, fresh));
    // On a fresh block only Echo, bit 3 of byte 10, is set; the unowned bit 0 and byte 11's high
    // bits come out 0.
    EXPECT_EQ(fresh[b1 + 10], 0x08);
    EXPECT_EQ(fresh[b1 + 11], 0x00);
}

TEST(ImageMap, MissingTransmitFrequencySurvivesReadThenWrite) {
    Image img = BlankImage();
    img[0x1D00] = 0x01;
    const uint8_t block[16] = {0x28, 0x50, 0x00, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0x08, 0x00, 0, 0, 0, 0};
    std::copy(std::begin(block), std::end(block), img.begin() + 0x10);
    CodeplugRecord rec;
    // This value must be overwritten: a receive-only block decodes its transmit frequency as eight
    // F's.
    rec.slot(0, 1).TxFreq.assign("29000000");  // whatever the slot held before
    DecodeImage(img, rec, 0);
    ASSERT_EQ(rec.GroupChannelCount[0], 1);
    EXPECT_EQ(rec.slot(0, 1).TxFreq.raw(), "FFFFFFFF");
    Image again = BlankImage();
    ASSERT_FALSE(EncodeImage(rec, again));
    // The eight F's encode back as FF FF FF with a zero fine offset, so all 16 bytes of the block
    // survive a read and then a write.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(again[0x10 + i], img[0x10 + i]) << i;
}

TEST(ImageMap, SlotOrderDoesNotChangeTheImage) {
    CodeplugRecord a;
    a.GroupChannelCount[2] = 3;
    a.slot(2, 1) = MakeChannel(1, "28100000", "28100000");
    a.slot(2, 2) = MakeChannel(2, "28200000", "28200000");
    a.slot(2, 3) = MakeChannel(3, "28300000", "28300000");
    CodeplugRecord b = a;
    // Record b holds the same three channels rotated through the slots. Blocks go by channel
    // number, so both images match, and decoding puts the channels back in slots in channel-number
    // order.
    b.slot(2, 1) = a.slot(2, 3);
    b.slot(2, 2) = a.slot(2, 1);
    b.slot(2, 3) = a.slot(2, 2);
    Image ia = BlankImage(), ib = BlankImage();
    ASSERT_FALSE(EncodeImage(a, ia));
    ASSERT_FALSE(EncodeImage(b, ib));
    EXPECT_EQ(ia, ib);
    CodeplugRecord dec;
    DecodeImage(ib, dec, 0);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(dec.slot(2, s).ChannelNo, s);
}

TEST(ImageMap, ChannelFlagsAndTonesLandInTheirBits) {
    CodeplugRecord rec;
    rec.GroupChannelCount[0] = 1;
    ChannelEntry e = MakeChannel(1, "28000000", "28000000");
    e.Busy = e.Echo = e.HiCut = e.Plus10k = e.NbAnl = e.Rb = 1;
    e.DecodeType = 2;
    e.EncodeType = 1;
    e.DecodeCtcss = 7;
    e.DecodeDcs = 103;
    e.EncodeCtcss = 38;
    e.EncodeDcs = 1;
    rec.slot(0, 1) = e;
    Image img = BlankImage();
    ASSERT_FALSE(EncodeImage(rec, img));
    // The six flags fill bits 1 and 3-7 of byte 10 (0xFA), and byte 11 carries both tone types.
    // Bytes 12-15 hold the decode CTCSS, decode DCS, encode CTCSS and encode DCS indices, one byte
    // each.
    EXPECT_EQ(img[0x10 + 10], 0xFA);
    EXPECT_EQ(img[0x10 + 11], 0x06);
    EXPECT_EQ(img[0x10 + 12], 7);
    EXPECT_EQ(img[0x10 + 13], 103);
    EXPECT_EQ(img[0x10 + 14], 38);
    EXPECT_EQ(img[0x10 + 15], 1);
    // Only 16 bytes of each 18-byte stride are written; bytes 16 and 17 sit between blocks and
    // stay 0xFF.
    EXPECT_EQ(img[0x10 + 16], 0xFF);  // unused bytes untouched
    CodeplugRecord dec;
    DecodeImage(img, dec, 0);
    const ChannelEntry& d = dec.slot(0, 1);
    EXPECT_EQ(d.Busy + d.Echo + d.HiCut + d.Plus10k + d.NbAnl + d.Rb, 6);
    EXPECT_EQ(d.DecodeType, 2);
    EXPECT_EQ(d.EncodeType, 1);
    EXPECT_EQ(d.DecodeDcs, 103);
}

TEST(ImageMap, MessageLines) {
    CodeplugRecord rec = ValidRecord();
    rec.EmbeddedMessage.Line1.assign("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");  // exactly 32
    // An empty line assigned with its NUL is written as 0xFF throughout. Decoding turns the 0xFF
    // after "HI" into a NUL and fills the rest of the 32 characters with spaces.
    rec.EmbeddedMessage.Line2.assignWithNul("");
    Image img = BlankImage();
    ASSERT_FALSE(EncodeImage(rec, img));
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(img[0x1DA0 + i], static_cast<uint8_t>("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"[i]));
        EXPECT_EQ(img[0x1DC0 + i], 0xFF);
    }
    img[0x1DC0] = 'H';
    img[0x1DC1] = 'I';
    CodeplugRecord dec;
    DecodeMessage(img, dec);
    EXPECT_EQ(dec.EmbeddedMessage.Line1.raw(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(dec.EmbeddedMessage.Line2.raw(), std::string("HI\0", 3) + std::string(29, ' '));
}

TEST(ImageMap, MessageLinesComeBackAsTheRadioHeldThem) {
    // Blanks before the terminator, characters 0x80-0xFE, and bytes after the terminator.
    Image radio = BlankImage();
    const std::string line1 = "CQ DX  \xB0\xC4\xE9\xFE  ";
    std::copy(line1.begin(), line1.end(), radio.begin() + kMessageLine1);
    const std::string line2 = "73";
    std::copy(line2.begin(), line2.end(), radio.begin() + kMessageLine2);
    // A byte after a line's terminator decodes to nothing, yet an unchanged line written over the
    // radio's image keeps it.
    radio[kMessageLine2 + 5] = 'Z';  // after the 0xFF that ends the line
    CodeplugRecord rec = ValidRecord();
    DecodeMessage(radio, rec);
    EXPECT_EQ(CutText(rec.EmbeddedMessage.Line1.raw()), line1);

    for (const bool overRadio : {true, false}) {
        Image img = overRadio ? radio : BlankImage();
        ASSERT_FALSE(EncodeImage(rec, img));
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(img[kMessageLine1 + i], radio[kMessageLine1 + i]) << i;
            // On a blank image the line ends in 0xFF as every fresh line does.
            const uint8_t want2 = (!overRadio && i == 5) ? 0xFF : radio[kMessageLine2 + i];
            EXPECT_EQ(img[kMessageLine2 + i], want2) << i;
        }
    }

    // A changed line is written whole: its text, then 0xFF.
    rec.EmbeddedMessage.Line2.assignWithNul("7");
    Image img = radio;
    ASSERT_FALSE(EncodeImage(rec, img));
    EXPECT_EQ(img[kMessageLine2], '7');
    for (int i = 1; i < 32; ++i) EXPECT_EQ(img[kMessageLine2 + i], 0xFF) << i;
}

TEST(ImageMap, ModelInfoFromIdentityCopy) {
    Image img = BlankImage();
    CodeplugRecord rec;
    // On a blank image the name comes out as four NULs and two spaces, and the code as 255. The
    // band index is the one passed in, not a value read from the image.
    DecodeModelInfo(img, rec, 1);
    EXPECT_EQ(rec.ModelInfo.ModelName.raw(), std::string(4, '\0') + "  ");
    EXPECT_EQ(rec.ModelInfo.ModelCode, 255);
    EXPECT_EQ(rec.ModelInfo.BandIndex, 1);

    Document doc;
    // The model text sits in 0x1D91-0x1D94, and 0x1D96 holds the model code.
    img[0x1D91] = 'T';
    img[0x1D92] = 'V';
    img[0x1D93] = '6';
    img[0x1D94] = '3';
    img[0x1D96] = 248;
    DecodeImage(img, doc, 1);
    EXPECT_EQ(doc.CurrentModelType, "TV63");
    EXPECT_EQ(doc.CurrentBand, kBand24);
}

// A value that does not fit refuses the whole write, and the refusal names it as the
// windows do, in either language, never by the record's own word names.
TEST(ImageMap, ValuesThatDoNotFitRefuseTheWholeWrite) {
    // Each case changes one value of a valid record. When english is null the write must succeed;
    // otherwise it must fail, and both texts must name the value without using codeName.
    struct Case {
        const char* what;
        std::function<void(CodeplugRecord&)> change;
        const char* english;  // the value as the refusal names it; nullptr: accepted
        const char* chinese;
        const char* codeName;  // in neither refusal
    };
    const Case cases[] = {
        {"empty group", [](CodeplugRecord& r) { r.emergencyChannel(3) = -1; }, nullptr, nullptr, nullptr},
        {"emergency 256", [](CodeplugRecord& r) { r.emergencyChannel(3) = 256; }, "Emergency Channel D",
         "紧急信道 D", "EmergencyChannel"},
        {"byte word negative", [](CodeplugRecord& r) { r.option(Tot) = -2; }, "option Time Out Timer(TOT)[s]",
         "可选功能 超时定时器(TOT)[秒]", "Tot"},
        {"byte word 300", [](CodeplugRecord& r) { r.option(FmSqCloseDelay) = 300; },
         "option FM SQ Close Delay Time", "可选功能 FM SQ关闭延时时间", "FmSqCloseDelay"},
        {"flag word 2", [](CodeplugRecord& r) { r.option(LsbEnable) = 2; }, "option LSB Enable",
         "可选功能 使用LSB", "LsbEnable"},
        {"channel count", [](CodeplugRecord& r) { r.GroupChannelCount[2] = 61; }, "group C channel count",
         "组 C 信道数", "GroupChannelCount"},
        {"channel flag", [](CodeplugRecord& r) { r.slot(0, 1).Busy = 2; }, "A1 BUSY", "A1 BUSY", "Busy"},
        {"scan mark", [](CodeplugRecord& r) { r.slot(0, 1).ScanAdd = 2; }, "A1 Scan", "A1 扫描", "ScanAdd"},
        {"tone type", [](CodeplugRecord& r) { r.slot(0, 2).EncodeType = 4; }, "A2 CTCSS/DCS Encode type",
         "A2 CTCSS/DCS 编码类型", "EncodeType"},
        {"CTCSS index", [](CodeplugRecord& r) { r.slot(0, 1).DecodeCtcss = 300; }, "A1 CTCSS/DCS Decode",
         "A1 CTCSS/DCS 解码", "DecodeCtcss"},
        {"DCS index", [](CodeplugRecord& r) { r.slot(1, 1).DecodeDcs = 300; }, "B5 CTCSS/DCS Decode",
         "B5 CTCSS/DCS 解码", "DecodeDcs"},
        {"channel number", [](CodeplugRecord& r) { r.slot(0, 1).ChannelNo = 61; }, "group A slot 1 channel number",
         "组 A 第 1 个位置的信道号", "ChannelNo"},
        {"message byte 0xE9",
         [](CodeplugRecord& r) { r.EmbeddedMessage.Line2.bytes[3] = static_cast<char>(0xE9); }, nullptr, nullptr,
         nullptr},
        {"message byte 0xFF",
         [](CodeplugRecord& r) { r.EmbeddedMessage.Line2.bytes[3] = static_cast<char>(0xFF); },
         "Local Information line 2, character 4", "本机信息第 2 行第 4 个字符", "Line2"},
        {"blank RX", [](CodeplugRecord& r) { r.slot(0, 2).RxFreq.assign(""); }, "A2 RX Frequency", "A2 接收频率",
         "RxFreq"},
        {"RX not digits", [](CodeplugRecord& r) { r.slot(1, 1).RxFreq.assign("28A15000"); }, "B5 RX Frequency",
         "B5 接收频率", "RxFreq"},
        {"RX eight F", [](CodeplugRecord& r) { r.slot(0, 1).RxFreq.assign("FFFFFFFF"); }, "A1 RX Frequency",
         "A1 接收频率", "RxFreq"},
        {"TX eight F", [](CodeplugRecord& r) { r.slot(0, 1).TxFreq.assign("FFFFFFFF"); }, nullptr, nullptr,
         nullptr},
        {"16-bit word", [](CodeplugRecord& r) { r.option(SingleTone) = -1; }, nullptr, nullptr, nullptr},
    };
    // The image is compared with its state before the call, so a refused write must leave every
    // byte as it was, not stop partway.
    for (const Case& c : cases) {
        CodeplugRecord rec = ValidRecord();
        c.change(rec);
        Image img = BlankImage();
        const Image before = img;
        const auto err = EncodeImage(rec, img);
        if (!c.english) {
            EXPECT_FALSE(err) << c.what << ": " << (err ? EncodeErrorText(*err, i18n::English) : "");
            continue;
        }
        ASSERT_TRUE(err) << c.what;
        EXPECT_EQ(img, before) << c.what << ": image touched";
        const std::string english = EncodeErrorText(*err, i18n::English);
        const std::string chinese = EncodeErrorText(*err, i18n::Chinese);
        EXPECT_EQ(english, "Cannot write to the radio: " + std::string(c.english) + " holds " + err->value +
                               ", which the radio cannot store.")
            << c.what;
        EXPECT_EQ(chinese,
                  "无法写入对讲机：" + std::string(c.chinese) + "的值为 " + err->value + "，对讲机无法存储该值。")
            << c.what;
        EXPECT_EQ(english.find(c.codeName), std::string::npos) << c.what << ": " << english;
        EXPECT_EQ(chinese.find(c.codeName), std::string::npos) << c.what << ": " << chinese;
    }
    // An emergency channel of -1 is accepted and written as 0xFF, which is how an empty group
    // carries it.
    CodeplugRecord rec = ValidRecord();
    rec.emergencyChannel(3) = -1;
    Image img = BlankImage();
    ASSERT_FALSE(EncodeImage(rec, img));
    EXPECT_EQ(img[0x1D78], 0xFF);
}

TEST(ImageMap, FactoryImageDecodesAndEncodesBackByteForByte) {
    const Image factory = RadioSimulator::FactoryImage();
    CodeplugRecord rec;
    DecodeImage(factory, rec, 0);
    EXPECT_EQ(rec.GroupChannelCount[0], 3);
    EXPECT_EQ(rec.GroupChannelCount[1], 1);
    EXPECT_EQ(rec.slot(0, 3).ChannelNo, 7);
    EXPECT_EQ(rec.slot(0, 3).TxFreq.raw(), "FFFFFFFF");

    Image img = BlankImage();
    // The encoder never writes 0x1D7F, so it is copied from the factory image for the
    // byte-for-byte comparison.
    img[0x1D7F] = factory[0x1D7F];
    ASSERT_FALSE(EncodeImage(rec, img));
    // The comparison runs up to 0x1DE0. It skips the 16-byte identity copy, whose bytes come back
    // in the radio's reply rather than from the record.
    for (int a = 0x0000; a < 0x1DE0; ++a) {
        if (a >= kIdentityCopy && a < kIdentityCopy + 16) continue;  // sent back from the radio's reply
        ASSERT_EQ(img[a], factory[a]) << std::hex << a;
    }
}

TEST(ImageMap, IdentityAreaFields) {
    Image img = BlankImage();
    // The serial fills its 16 bytes with no terminator and must come back whole. The 0x00 after
    // "05" ends the area code.
    const char serial[] = "ABCDEFGHIJKLMNOP";  // 16, no terminator
    std::copy(serial, serial + 16, img.begin() + 0x1F10);
    img[0x1F08] = '0';
    img[0x1F09] = '5';
    img[0x1F0A] = 0x00;
    img[0x1F20] = 0x00;  // production date empty
    std::copy_n("ZZ", 2, img.begin() + 0x1F30);
    ManufacturingRecord m;
    // The firmware version is not read from the image; the decoder must leave it as it was.
    m.FirmwareVersion = "V6.00";
    DecodeIdentityArea(img, m);
    EXPECT_EQ(m.AreaCode, "05");
    EXPECT_EQ(m.SerialNumber.raw(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(m.ProductionDate.raw(), std::string(1, '\0') + std::string(15, ' '));
    // "ZZ" is followed by 0xFF bytes, which come back as a NUL and five spaces in an 8-character
    // field.
    EXPECT_EQ(m.ManufactureCode.raw(), std::string("ZZ\0", 3) + "     ");
    EXPECT_EQ(m.Seller.raw(), std::string(1, '\0') + std::string(15, ' '));  // first byte FF
    EXPECT_EQ(m.FirmwareVersion, "V6.00");

    ManufacturingRecord f;
    DecodeIdentityArea(RadioSimulator::FactoryImage(), f);
    EXPECT_EQ(f.AreaCode, "0595");
    EXPECT_EQ(f.MaintenanceDescription.raw().substr(0, 20), std::string("Factory calibration") + '\0');
}

// A radio's empty groups carry 0xFF as their emergency channel. Reading it as "none"
// keeps the grid's emergency check from changing a record that was just read.
TEST(ImageMap, EmergencyChannelsOfAReadRecordAreAlreadyConsistent) {
    CodeplugRecord rec = ValidRecord();
    EXPECT_EQ(rec.emergencyChannel(0), 0);
    EXPECT_EQ(rec.emergencyChannel(1), 4);
    for (int g = 2; g < GroupCount; ++g) EXPECT_EQ(rec.emergencyChannel(g), -1) << g;
    const CodeplugRecord before = rec;
    // Default band limits are enough here: the recheck must find nothing to change in the
    // emergency channels.
    ChannelStore(rec, BandLimits{}).RecheckEmergencyChannels();
    for (int g = 0; g < GroupCount; ++g) EXPECT_EQ(rec.emergencyChannel(g), before.emergencyChannel(g)) << g;
}
