/*
 * Tests diff::Compare, which turns two codeplug records into one readable line per difference,
 * together with the option names and value texts it uses. Each test takes a record from the
 * default build, edits a copy and checks the lines that Texts collects. Slot order within a group,
 * the editor's current group and the bytes of unoccupied slots make no difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codeplug/defaults.h"
#include "codeplug/diff.h"
#include "codeplug/document.h"

using namespace rq;

namespace {

Document DefaultDoc() {
    Document doc;
    // A fixed clock and a missing program folder keep the record the same across runs.
    BuildDefaultCodeplug(doc, "/nonexistent-rq-program", [] { return CivilDate{2024, 3, 5}; });
    return doc;
}

// Both sides get the same band limits, so only the record contents can differ.
std::vector<std::string> Texts(const CodeplugRecord& a, const CodeplugRecord& b, BandLimits band = {}) {
    std::vector<std::string> out;
    for (const auto& d : diff::Compare(a, band, b, band)) out.push_back(d.Text());
    return out;
}

}  // namespace

TEST(Diff, EqualRecordsAndSlotOrderGiveNothing) {
    Document doc = DefaultDoc();
    CodeplugRecord a = doc.working;
    EXPECT_TRUE(Texts(a, a).empty());

    // Two channels of group A in swapped slots, and the editor's group: no difference.
    CodeplugRecord b = a;
    ChannelEntry second = b.slot(0, 1);
    second.ChannelNo = 9;
    second.RxFreq.assign("28900000");
    // a holds the two channels in slots 1 and 2, and b holds them swapped.
    a.slot(0, 2) = second;
    a.GroupChannelCount[0] = 2;
    b.slot(0, 2) = b.slot(0, 1);
    b.slot(0, 1) = second;
    b.GroupChannelCount[0] = 2;
    // CurrentGroup is the group the editor shows, which the comparison leaves out.
    b.CurrentGroup = 3;
    // Bytes of an unoccupied slot do not count either.
    b.slot(3, 40).RxFreq.assign("29000000");
    EXPECT_TRUE(Texts(a, b).empty());
}

TEST(Diff, ChannelsFieldByField) {
    const CodeplugRecord a = DefaultDoc().working;
    CodeplugRecord b = a;
    ChannelEntry& ch = b.slot(0, 1);
    ch.TxFreq.assign("28025000");
    ch.EncodeType = 1;
    ch.EncodeCtcss = 12;
    ch.ScanAdd = 0;
    ch.Busy = 1;
    ch.Rb = 7;
    // Group B channel 1 removed, group C channel 5 added.
    b.GroupChannelCount[1] = 0;
    ChannelEntry added = a.slot(2, 1);
    added.ChannelNo = 5;
    added.RxFreq.assign("28500000");
    added.TxFreq.assign("FFFFFFFF");
    b.slot(2, ++b.GroupChannelCount[2]) = added;

    // A channel's field lines come before whole-channel lines. Frequencies print with a point
    // after two digits, FFFFFFFF prints as none, and a value with no name prints as ? with the raw
    // number.
    EXPECT_EQ(Texts(a, b), (std::vector<std::string>{
                               "Group A channel 1 TX: 28.015000 -> 28.025000",
                               "Group A channel 1 Encode: Off -> 103.5",
                               "Group A channel 1 Scan: Add -> Del",
                               "Group A channel 1 Busy: Disable -> Enable",
                               "Group A channel 1 Rb: Disable -> ? (7)",
                               "Group B channel 1: removed (RX 28.145000, TX 28.145000)",
                               "Group C channel 5: added (RX 28.500000, TX none)",
                           }));
}

TEST(Diff, OptionsByNameMessagesAndCarriedBlocks) {
    const CodeplugRecord a = DefaultDoc().working;
    CodeplugRecord b = a;
    b.option(Tot) = 3;
    b.option(ClarifierMode) = 1;
    b.option(SwrProtectValue) = 15;
    b.option(RxNc) = 9;
    // emergencyChannel(1) is group B's word; -1 prints as none.
    b.emergencyChannel(1) = -1;
    b.EmbeddedMessage.Line1.assignWithNul("HELLO");
    b.ScanInfo.Priority = a.ScanInfo.Priority + 1;
    b.DtmfSettings.IdCode.assign("1234");
    b.ModelInfo.BandIndex = 1;

    const auto t = Texts(a, b);
    const auto has = [&](const std::string& s) { return std::find(t.begin(), t.end(), s) != t.end(); };
    // The old value's text comes from OptionValueText itself, so only the new side is fixed by the
    // test.
    const std::string tot = diff::OptionValueText(Tot, a.option(Tot));
    EXPECT_TRUE(has("Option Tot: " + tot + " -> 90 s")) << ::testing::PrintToString(t);
    EXPECT_TRUE(has("Option ClarifierMode: " + diff::OptionValueText(ClarifierMode, a.option(ClarifierMode)) +
                    " -> Rx/Tx Frequency"));
    EXPECT_TRUE(has("Option SwrProtectValue: " +
                    diff::OptionValueText(SwrProtectValue, a.option(SwrProtectValue)) + " -> 1.5"));
    EXPECT_TRUE(has("Option RxNc: " + diff::OptionValueText(RxNc, a.option(RxNc)) + " -> ? (9)"));
    EXPECT_TRUE(has("Option EmergencyChannel[B]: 1 -> none"));
    EXPECT_TRUE(has("ScanInfo.Priority: " + std::to_string(a.ScanInfo.Priority) + " -> " +
                    std::to_string(b.ScanInfo.Priority)));
    EXPECT_TRUE(has("ModelInfo.BandIndex: 0 -> 1"));
    EXPECT_EQ(std::count_if(t.begin(), t.end(),
                            [](const std::string& s) { return s.rfind("Message line 1: ", 0) == 0; }),
              1);
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const std::string& s) {
        return s.rfind("Message line 1: ", 0) == 0 && s.find("-> \"HELLO\"") != std::string::npos;
    }));
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const std::string& s) {
        return s.rfind("DtmfSettings.IdCode: ", 0) == 0 && s.find("\"1234\"") != std::string::npos;
    }));
    // Nine edits give nine lines, so the message edit and the IdCode edit each yield exactly one.
    EXPECT_EQ(t.size(), 9u) << ::testing::PrintToString(t);
}

TEST(Diff, OptionValueTexts) {
    struct Case {
        int word, value;
        const char* text;
    };
    // Each case fixes one mapping: Tot steps by 30 s (20 gives 600 s and 21 is out of range),
    // RbFrequency steps by 10 Hz, and an out-of-range value prints as ? with the raw number.
    for (const Case& c : std::vector<Case>{{Tot, 0, "Off"},
                                           {Tot, 20, "600 s"},
                                           {Tot, 21, "? (21)"},
                                           {RbFrequency, 30, "300 Hz"},
                                           {RbFrequency, 301, "? (301)"},
                                           {RbTime, 0, "50 ms"},
                                           {SwrProtectValue, 200, "20.0"},
                                           {BatteryProtectMin, 90, "9.0 V"},
                                           {ScanResumeTime, 59, "60 s"},
                                           {CwUsbLsbSqCloseDelay, 199, "1000 ms"},
                                           {FrequencyStep, 4, "10Hz"},
                                           {PushMode, 0, "Coarse"},
                                           {MicType, 1, "DY"},
                                           {VoxTime, 0, "1"},
                                           {LsbEnable, 1, "Enable"},
                                           {EmergencyChannel0 + 5, 59, "60"},
                                           {MicGain, 63, "63"}}) {
        EXPECT_EQ(diff::OptionValueText(c.word, c.value), c.text) << diff::OptionName(c.word) << " " << c.value;
    }
    // Every option word has a name, so no diff line gets an empty label.
    for (int w = 0; w < OptionWordCount; ++w) EXPECT_FALSE(diff::OptionName(w).empty()) << w;
    // Emergency words are named by group letter, so index 2 is C.
    EXPECT_EQ(diff::OptionName(EmergencyChannel0 + 2), "EmergencyChannel[C]");
}
