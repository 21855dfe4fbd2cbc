/*
 * Tests ChannelStore, which edits a CodeplugRecord in place through grid-cell stores, channel
 * adding and deleting, emergency-channel checks, and frequency and free-number searches.
 * StoreChannelField reports its outcome in a StoreResult: an effect (Added, Changed, Deleted,
 * Unchanged or Refused), an optional warning message, a rounding flag and a RecordChange. That
 * RecordChange's Undo and Redo must restore the record exactly. ChannelCellText and ListTexts give
 * the text shown in each column for English and Chinese. In the fixture, group 0 holds channels 1
 * and 5 and group 1 holds channel 4. The emergency-channel words hold channel number minus one, or
 * -1 for none.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "codeplug/channels.h"

using namespace rq;
using Effect = StoreResult::Effect;

namespace {

// A band of 28.0–29.7 MHz. Frequencies are stored as eight digits with six implied decimals, so
// "28015000" means 28.015000.
const BandLimits kBand28{28.0, 29.7};

// Group A holds channels 1 and 5, group B channel 4; group A's emergency channel is 5.
class ChannelStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        addRaw(0, 1, "28015000");
        addRaw(0, 5, "28500000");
        addRaw(1, 4, "29000000");
        rec.emergencyChannel(0) = 4;
        rec.emergencyChannel(1) = 3;
        for (int g = 2; g < GroupCount; ++g) rec.emergencyChannel(g) = -1;
    }

    // Appends channel no to group g by raising the count first, so slots are numbered from 1. The
    // tone and busy fields get non-default values so that tests can tell whether they were kept.
    void addRaw(int g, int no, const char* rx) {
        auto& count = rec.GroupChannelCount[g];
        ChannelEntry& ch = rec.slot(g, ++count);
        ch.ChannelNo = static_cast<int16_t>(no);
        ch.InUse = 1;
        ch.RxFreq.assign(rx);
        ch.TxFreq.assign(rx);
        ch.DecodeType = 1;
        ch.DecodeCtcss = 7;
        ch.Busy = 1;
    }

    // Lists the channel numbers of group g in slot order, from slot 1 up to the group's count.
    std::vector<int> numbers(int g) const {
        std::vector<int> out;
        for (int s = 1; s <= rec.GroupChannelCount[g]; ++s) out.push_back(rec.slot(g, s).ChannelNo);
        return out;
    }

    // Row is the channel number. A new ChannelStore is made for each call, and all state lives in
    // rec.
    StoreResult store(int row, int col, CellValue v, int group = 0) {
        return ChannelStore(rec, kBand28).StoreChannelField(group, row, col, v);
    }

    CodeplugRecord rec;
};

}  // namespace

// Row 7 is missing from group 0, so typing an RX frequency appends it in slot 3. The new-channel
// flags are reset: ScanAdd and Echo become 1, and Busy, HiCut, Plus10k, NbAnl and Rb become 0. The
// tone and fine-offset fields already in the slot stay as they were.
TEST_F(ChannelStoreTest, RxTypedIntoAnEmptyRowCreatesTheChannelWithNewChannelDefaults) {
    // Whatever the slot held before keeps its tone and fine-offset fields.
    ChannelEntry& next = rec.slot(0, 3);
    next.EncodeType = 2;
    next.EncodeDcs = 5;
    next.RxFreqFine = 30;
    next.Rb = 1;

    // 28.1234567 rounds to the nearest 10 Hz step, 28.123460, so both RX and TX are stored as
    // "28123460".
    const auto r = store(7, FieldRx, std::string("28.1234567"));
    EXPECT_EQ(r.effect, Effect::Added);
    EXPECT_TRUE(r.channelsChanged());
    EXPECT_FALSE(r.warning);
    EXPECT_TRUE(r.rounded) << "the nearest 10 Hz step, and the caller is told";
    EXPECT_EQ(numbers(0), (std::vector<int>{1, 5, 7}));

    const ChannelEntry& ch = rec.slot(0, 3);
    EXPECT_EQ(ch.InUse, 1);
    EXPECT_EQ(ch.RxFreq.raw(), "28123460");
    EXPECT_EQ(ch.TxFreq.raw(), "28123460");
    EXPECT_EQ(ch.ScanAdd, 1);
    EXPECT_EQ(ch.Echo, 1);
    for (int16_t v : {ch.Busy, ch.HiCut, ch.Plus10k, ch.NbAnl, ch.Rb}) EXPECT_EQ(v, 0);
    EXPECT_EQ(ch.EncodeType, 2);
    EXPECT_EQ(ch.EncodeDcs, 5);
    EXPECT_EQ(ch.RxFreqFine, 30);

    // Indexed by column number. Echo shows Enable and Scan shows Add, and every other list column
    // shows Disable.
    const char* shown[] = {"",        "28.123460", "28.123460", "Disable", "Enable",
                           "Disable", "Disable",   "Disable",   "Disable", "Add"};
    for (int col = FieldRx; col <= FieldScan; ++col)
        EXPECT_EQ(ChannelCellText(ch, col, i18n::English, kBand28).text, shown[col]) << col;
    EXPECT_EQ(rec.emergencyChannel(0), 4) << "an existing emergency channel stays";
}

TEST_F(ChannelStoreTest, MistypedRxNeverChangesOrCreatesAChannel) {
    const CodeplugRecord before = rec;
    // "30" lies above the band and "27.5" below it; "." and "1.2.3" are not numbers. Every one of
    // them gives RangeError and leaves the record untouched.
    for (const char* typed : {"30", "27.5", ".", "1.2.3"}) {
        for (int row : {1, 9}) {  // an existing channel and an empty row
            const auto r = store(row, FieldRx, std::string(typed));
            EXPECT_EQ(r.effect, Effect::Unchanged) << typed << " row " << row;
            EXPECT_EQ(r.warning, i18n::Msg::RangeError) << typed;
        }
    }
    EXPECT_EQ(rec, before);
}

TEST_F(ChannelStoreTest, ClearingRxDeletesUnlessItIsTheGroupsLastChannel) {
    // Index 0 points at channel 1, the channel that is about to be deleted.
    rec.emergencyChannel(0) = 0;  // channel 1
    const ChannelEntry oldLast = rec.slot(0, 2);

    // Clearing channel 1's RX deletes it, so channel 5 moves into slot 1 and the count drops to 1.
    // The emergency word becomes 4, which is channel 5.
    auto r = store(1, FieldRx, std::string(""));
    EXPECT_EQ(r.effect, Effect::Deleted);
    EXPECT_EQ(numbers(0), (std::vector<int>{5}));
    EXPECT_EQ(rec.slot(0, 2), oldLast) << "the old last slot keeps its bytes";
    EXPECT_EQ(rec.emergencyChannel(0), 4) << "the emergency channel moves to the first slot's";
    EXPECT_EQ(rec.emergencyChannel(1), 3) << "other groups are checked against their own channels";

    const CodeplugRecord before = rec;
    // Channel 5 is now group 0's only channel, so a blank RX leaves it in place without any
    // warning.
    r = store(5, FieldRx, std::string("  "));
    EXPECT_EQ(r.effect, Effect::Unchanged);
    EXPECT_FALSE(r.warning);
    EXPECT_EQ(rec, before);
}

TEST_F(ChannelStoreTest, TxValues) {
    // A mistyped or out-of-range TX warns and keeps the TX the user chose before.
    struct Case {
        const char* typed;
        const char* stored;
        bool warn;
    };
    // 29.71 lies above 29.7, while 27, 2.8 and 145.000 lie below or outside the band, so each of
    // these warns and keeps "29500000". An empty TX copies the RX 28015000. 28.0000049 rounds to
    // 28.000000.
    const Case cases[] = {
        {"28.3", "28300000", false}, {"29.71", "29500000", true},       {"27", "29500000", true},
        {"x", "29500000", true},     {"2.8", "29500000", true},         {"145.000", "29500000", true},
        {"", "28015000", false},     {"28.0000049", "28000000", false},
    };
    for (const auto& c : cases) {
        rec.slot(0, 1).TxFreq.assign("29500000");
        const auto r = store(1, FieldTx, std::string(c.typed));
        EXPECT_EQ(rec.slot(0, 1).TxFreq.raw(), c.stored) << c.typed;
        EXPECT_EQ(r.warning.has_value(), c.warn) << c.typed;
        if (c.warn) {
            EXPECT_EQ(*r.warning, i18n::Msg::RangeError);
        }
        EXPECT_EQ(r.effect, c.warn ? Effect::Unchanged : Effect::Changed) << c.typed;
    }
    EXPECT_EQ(rec.slot(0, 1).RxFreq.raw(), "28015000");
}

TEST_F(ChannelStoreTest, ClearedTxFollowsAnUnreadableRxWithTheLowerLimit) {
    // The RX holds a letter, so a cleared TX cannot copy it. It warns NotIsNumeric and falls back
    // to the band's lower limit, 28.0, which becomes the BCD bytes 28 00 00.
    rec.slot(0, 1).RxFreq.assign("28A15000");
    const auto r = store(1, FieldTx, std::string(""));
    EXPECT_EQ(r.warning, i18n::Msg::NotIsNumeric);
    EXPECT_EQ(ChannelCellText(rec.slot(0, 1), FieldTx, i18n::English, kBand28).text, "28.000000");
    EXPECT_EQ(StoredToBcd(rec.slot(0, 1).TxFreq.raw()), (std::array<uint8_t, 3>{0x28, 0, 0}));
}

TEST_F(ChannelStoreTest, NewRxMovesTheTxOfASimplexChannelOnly) {
    // Channel 5 is simplex: its TX goes with the new RX.
    auto r = store(5, FieldRx, std::string("29.1"));
    EXPECT_EQ(r.effect, Effect::Changed);
    EXPECT_FALSE(r.channelsChanged());
    EXPECT_EQ(rec.slot(0, 2).RxFreq.raw(), "29100000");
    EXPECT_EQ(rec.slot(0, 2).TxFreq.raw(), "29100000");
    r = store(5, FieldRx, std::string("29.100000"));
    EXPECT_EQ(r.effect, Effect::Unchanged) << "the same value again";

    // The same frequency in a shorter stored form is still simplex.
    rec.slot(0, 1).TxFreq.assign("28015");
    store(1, FieldRx, std::string("28.2"));
    EXPECT_EQ(rec.slot(0, 1).TxFreq.raw(), "28200000");

    // A split channel keeps its TX, and so does one whose TX is not a frequency.
    rec.slot(0, 2).TxFreq.assign("29200000");
    store(5, FieldRx, std::string("28.9"));
    EXPECT_EQ(rec.slot(0, 2).RxFreq.raw(), "28900000");
    EXPECT_EQ(rec.slot(0, 2).TxFreq.raw(), "29200000");
    // A TX that does not read as a frequency is never moved with the RX.
    rec.slot(0, 2).TxFreq.assign("FFFFFFFF");
    store(5, FieldRx, std::string("28.8"));
    EXPECT_EQ(rec.slot(0, 2).TxFreq.raw(), "FFFFFFFF");
}

TEST_F(ChannelStoreTest, ListColumnsStoreTheirPosition) {
    ChannelEntry& ch = rec.slot(0, 2);
    struct Case {
        int col;
        int pos;
        int16_t ChannelEntry::*field;
        int16_t value;
    };
    // Each case stores a list position into slot 2 (channel 5). The stored word equals that
    // position, and ChannelListPosition reads the same position back.
    const Case cases[] = {
        {FieldBusy, 0, &ChannelEntry::Busy, 0},    {FieldEcho, 1, &ChannelEntry::Echo, 1},
        {FieldHiCut, 1, &ChannelEntry::HiCut, 1},  {FieldPlus10k, 1, &ChannelEntry::Plus10k, 1},
        {FieldNbAnl, 1, &ChannelEntry::NbAnl, 1},  {FieldRb, 1, &ChannelEntry::Rb, 1},
        {FieldScan, 1, &ChannelEntry::ScanAdd, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store(5, c.col, c.pos).effect, Effect::Changed) << c.col;
        EXPECT_EQ(ch.*c.field, c.value) << c.col;
        EXPECT_EQ(ChannelListPosition(ch, c.col), c.pos);
    }

    // Position 42 of the decode list stores type 2 with DCS 3 and CTCSS 0. Position 8 of the
    // encode list stores type 1 with CTCSS 7. Position 0 clears all three words.
    store(5, FieldDecode, 42);
    EXPECT_EQ((ToneFields{ch.DecodeType, ch.DecodeCtcss, ch.DecodeDcs}), (ToneFields{2, 0, 3}));
    store(5, FieldEncode, 8);
    EXPECT_EQ((ToneFields{ch.EncodeType, ch.EncodeCtcss, ch.EncodeDcs}), (ToneFields{1, 7, 0}));
    EXPECT_EQ(ChannelCellText(ch, FieldDecode, i18n::Chinese, kBand28).text, "D031N");
    EXPECT_EQ(ChannelCellText(ch, FieldEncode, i18n::English, kBand28).text, "88.5");
    store(5, FieldEncode, 0);
    EXPECT_EQ((ToneFields{ch.EncodeType, ch.EncodeCtcss, ch.EncodeDcs}), (ToneFields{0, 0, 0}));
}

// A value no list entry stands for shows as "?" in either language, whichever word holds
// it; the values next to it keep their own text.
TEST_F(ChannelStoreTest, ValuesOutsideTheirListsShowAsQuestionMarks) {
    struct Damage {
        int col;
        std::function<void(ChannelEntry&)> spoil;
    };
    const Damage cases[] = {
        {FieldBusy, [](ChannelEntry& c) { c.Busy = 2; }},
        {FieldRb, [](ChannelEntry& c) { c.Rb = -1; }},
        {FieldScan, [](ChannelEntry& c) { c.ScanAdd = 7; }},
        {FieldDecode, [](ChannelEntry& c) { c.DecodeCtcss = -15426; }},
        {FieldDecode, [](ChannelEntry& c) { c.DecodeCtcss = 38; }},
        {FieldEncode, [](ChannelEntry& c) { c.EncodeType = 2, c.EncodeDcs = 104; }},
    };
    // Each case spoils one word in a copy of channel 1, so the fixture record stays as it was for
    // the comparison below.
    for (const Damage& d : cases) {
        ChannelEntry ch = rec.slot(0, 1);
        d.spoil(ch);
        for (const auto language : {i18n::English, i18n::Chinese}) {
            EXPECT_EQ(ChannelCellText(ch, d.col, language, kBand28).text, "?") << d.col;
            EXPECT_FALSE(ChannelCellText(ch, d.col, language, kBand28).notNumeric) << d.col;
        }
        // The other column reads none of the spoiled words, so its text must not change.
        const int other = d.col == FieldBusy ? FieldDecode : FieldBusy;
        EXPECT_EQ(ChannelCellText(ch, other, i18n::English, kBand28).text,
                  ChannelCellText(rec.slot(0, 1), other, i18n::English, kBand28).text);
    }
}

TEST_F(ChannelStoreTest, InvalidRequestsAreRefusedAndChangeNothing) {
    const CodeplugRecord before = rec;
    struct Case {
        int group, row, col;
        CellValue v;
    };
    // Positions 2 (on a two-entry list), -1 and 143 (on a 143-entry list) fall outside their
    // lists. A string goes to a list column and a number to RX. Columns 0 and 12, rows 0 and 61
    // (outside 1..60), and groups 6 and -1 are all out of range.
    const Case cases[] = {
        {0, 5, FieldBusy, 2},
        {0, 5, FieldScan, -1},
        {0, 5, FieldDecode, 143},
        {0, 5, FieldEncode, -1},
        {0, 5, FieldBusy, std::string("Enable")},
        {0, 5, FieldRx, 1},
        {0, 5, 0, 1},
        {0, 5, 12, 1},
        {0, 0, FieldRx, std::string("28.5")},
        {0, 61, FieldRx, std::string("28.5")},
        {6, 5, FieldRx, std::string("28.5")},
        {-1, 5, FieldRx, std::string("28.5")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store(c.row, c.col, c.v, c.group).effect, Effect::Refused)
            << c.group << '/' << c.row << '/' << c.col;
    EXPECT_EQ(rec, before);
}

// On a missing channel, TX, tone, flag and empty-RX stores do nothing. Only a non-empty RX creates
// the channel.
TEST_F(ChannelStoreTest, OnlyRxCreatesAMissingChannel) {
    const CodeplugRecord before = rec;
    EXPECT_EQ(store(9, FieldTx, std::string("28.5")).effect, Effect::Unchanged);
    EXPECT_EQ(store(9, FieldEncode, 5).effect, Effect::Unchanged);
    EXPECT_EQ(store(9, FieldBusy, 1).effect, Effect::Unchanged);
    EXPECT_EQ(store(9, FieldRx, std::string("")).effect, Effect::Unchanged);
    EXPECT_EQ(rec, before);

    EXPECT_EQ(store(9, FieldRx, std::string("28.2"), 3).effect, Effect::Added);
    EXPECT_EQ(numbers(3), (std::vector<int>{9}));
    // Group 3 had no emergency channel (-1); its new channel 9 gives the stored value 8.
    EXPECT_EQ(rec.emergencyChannel(3), 8) << "a group that gains its first channel points at it";
}

// AddChannel takes a channel number, a group and RX text. It refuses a number the group already
// has, a number outside 1..60 and group 6.
TEST_F(ChannelStoreTest, AddChannelRefusals) {
    ChannelStore s(rec, kBand28);
    EXPECT_FALSE(s.AddChannel(5, 0, "28.5")) << "number already in the group";
    EXPECT_FALSE(s.AddChannel(0, 0, "28.5"));
    EXPECT_FALSE(s.AddChannel(61, 0, "28.5"));
    EXPECT_FALSE(s.AddChannel(3, 6, "28.5"));
    EXPECT_EQ(numbers(0), (std::vector<int>{1, 5}));

    for (int n = 1; n <= 60; ++n) {
        if (n != 1 && n != 5) {
            EXPECT_TRUE(s.AddChannel(n, 0, "28.5")) << n;
        }
    }
    EXPECT_EQ(s.ChannelCount(0), 60);
    // With 60 slots in use the group is full, so number 60 is refused even though no slot now
    // holds it.
    rec.slot(0, 60).ChannelNo = 1;  // a damaged file: a duplicate frees number 60
    EXPECT_FALSE(s.AddChannel(60, 0, "28.5")) << "a full group takes no more";
    EXPECT_EQ(store(60, FieldRx, std::string("28.5")).effect, Effect::Refused);
}

// DeleteChannel takes a slot number and a group. Slot 0 and slot 4 (beyond the count of 3) are
// refused. Deleting slot 2 moves channel 9 down, and the old last slot is left as it was.
TEST_F(ChannelStoreTest, DeleteChannelClosesTheGap) {
    addRaw(0, 9, "28900000");
    ChannelStore s(rec, kBand28);
    const ChannelEntry third = rec.slot(0, 3);
    EXPECT_FALSE(s.DeleteChannel(0, 0));
    EXPECT_FALSE(s.DeleteChannel(4, 0));
    ASSERT_TRUE(s.DeleteChannel(2, 0));
    EXPECT_EQ(numbers(0), (std::vector<int>{1, 9}));
    EXPECT_EQ(rec.slot(0, 2), third);
    EXPECT_EQ(rec.slot(0, 3), third) << "the old last slot keeps its data";

    // Unlike a cleared RX, DeleteChannel may empty the group.
    ASSERT_TRUE(s.DeleteChannel(1, 0));
    ASSERT_TRUE(s.DeleteChannel(1, 0));
    EXPECT_EQ(s.ChannelCount(0), 0);
    s.RecheckEmergencyChannels();
    EXPECT_EQ(rec.emergencyChannel(0), -1) << "an empty group has no emergency channel";
}

// CheckEmergencyChannel returns n when the group has channel n, and otherwise the channel number
// in slot 1. For example, group 0 with n=4 gives 1, and group 1 with n=5 gives 4. An empty group
// gives 0. Results are channel numbers, not the zero-based stored values.
TEST_F(ChannelStoreTest, CheckEmergencyChannel) {
    addRaw(0, 3, "28300000");
    ChannelStore s(rec, kBand28);
    struct Case {
        int group, n, expected;
    };
    const Case cases[] = {
        {0, 5, 5}, {0, 3, 3}, {0, 4, 1}, {0, 0, 1}, {1, 4, 4}, {1, 5, 4}, {2, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.CheckEmergencyChannel(c.group, c.n), c.expected) << c.group << '/' << c.n;
}

// Counts are clamped to 0..60 when read: 300 gives 60 and -4 gives 0. Storing into group 3 then
// appends in slot 1 and rewrites the count as 1.
TEST_F(ChannelStoreTest, DamagedCountsStayWithinTheGroup) {
    rec.GroupChannelCount[2] = 300;
    rec.GroupChannelCount[3] = -4;
    ChannelStore s(rec, kBand28);
    EXPECT_EQ(s.ChannelCount(2), 60);
    EXPECT_EQ(s.ChannelCount(3), 0);
    EXPECT_EQ(s.FindSlot(2, 61), 0);
    s.RecheckEmergencyChannels();
    EXPECT_EQ(rec.emergencyChannel(3), -1);
    EXPECT_EQ(store(7, FieldRx, std::string("28.5"), 3).effect, Effect::Added);
    EXPECT_EQ(rec.GroupChannelCount[3], 1);
}

TEST(ChannelLists, TextsPerColumnAndLanguage) {
    EXPECT_EQ(ListTexts(FieldBusy, i18n::English), (std::vector<std::string>{"Disable", "Enable"}));
    EXPECT_EQ(ListTexts(FieldRb, i18n::Chinese), (std::vector<std::string>{"不使用", "使用"}));
    EXPECT_EQ(ListTexts(FieldScan, i18n::English), (std::vector<std::string>{"Del", "Add"}));
    EXPECT_EQ(ListTexts(FieldScan, i18n::Chinese), (std::vector<std::string>{"删除", "添加"}));
    // The decode and encode lists have 143 entries each, with entry 0 meaning no tone.
    EXPECT_EQ(ListTexts(FieldDecode, i18n::Chinese).size(), 143u);
    // "No tone" is a word of the language; the codes read the same in both.
    EXPECT_EQ(ListTexts(FieldDecode, i18n::Chinese)[0], "关");
    EXPECT_EQ(ListTexts(FieldEncode, i18n::English)[0], "Off");
    EXPECT_EQ(ListTexts(FieldDecode, i18n::Chinese)[1], ListTexts(FieldDecode, i18n::English)[1]);
    EXPECT_EQ(ListTexts(FieldEncode, i18n::English)[39], "D023N");
    EXPECT_TRUE(ListTexts(FieldRx, i18n::English).empty());
    // An unknown language gives empty lists.
    EXPECT_TRUE(ListTexts(FieldBusy, static_cast<i18n::Language>(0)).empty());

    ChannelEntry ch;
    // Off-list words show "?", and ChannelListPosition returns -1 for them.
    ch.Busy = 5;  // outside its list
    ch.DecodeType = 1;
    ch.DecodeCtcss = 40;
    EXPECT_EQ(ChannelCellText(ch, FieldBusy, i18n::English, {28.0, 29.7}).text, "?");
    EXPECT_EQ(ChannelListPosition(ch, FieldBusy), -1);
    EXPECT_EQ(ChannelCellText(ch, FieldDecode, i18n::English, {28.0, 29.7}).text, "?");
    EXPECT_EQ(ChannelCellText(ch, FieldEcho, i18n::Chinese, {28.0, 29.7}).text, "不使用");
    ch.EncodeType = 0;
    EXPECT_EQ(ChannelCellText(ch, FieldEncode, i18n::Chinese, {28.0, 29.7}).text, "关");
}

// Every store operation hands back a change that takes the record back exactly and
// makes it again exactly, even after other parts changed in between.
TEST_F(ChannelStoreTest, ChangesUndoAndRedoExactly) {
    struct Case {
        const char* what;
        std::function<RecordChange(ChannelStore&)> run;
    };
    const Case cases[] = {
        {"new RX of a simplex channel",
         [](ChannelStore& s) { return s.StoreChannelField(0, 5, FieldRx, std::string("28.6")).change; }},
        {"channel created",
         [](ChannelStore& s) { return s.StoreChannelField(0, 9, FieldRx, std::string("28.7")).change; }},
        // Deleting channel 5 moves group A's emergency channel: the option words come back too.
        {"RX cleared", [](ChannelStore& s) { return s.StoreChannelField(0, 5, FieldRx, std::string()).change; }},
        {"tone", [](ChannelStore& s) { return s.StoreChannelField(1, 4, FieldEncode, 12).change; }},
        {"option words",
         [](ChannelStore& s) {
             auto words = std::array<int16_t, OptionWordCount>{};
             words[Tot] = 3;
             return s.StoreOptionWords(words);
         }},
        {"message line", [](ChannelStore& s) { return s.StoreMessageLine(2, "CQ DX"); }},
        {"emergency channel", [](ChannelStore& s) { return s.StoreEmergencyChannel(0, 1); }},
        {"two channels deleted",
         [](ChannelStore& s) {
             RecordChange c;
             EXPECT_TRUE(s.DeleteChannels(0, {5, 1}, c));
             return c;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec = CodeplugRecord{};
        SetUp();
        rec.EmbeddedMessage.Line2.assignWithNul("OLD");
        addRaw(0, 7, "28100000");
        ChannelStore store(rec, kBand28);
        const CodeplugRecord start = rec;
        const RecordChange change = c.run(store);
        ASSERT_FALSE(change.empty());
        // The records compared whole: the (unchanged) untouched part of a change must not be
        // written back over a later edit, so one is made between.
        const CodeplugRecord done = rec;
        // An unrelated edit made before Undo and removed after it. Undo must write back only what
        // the change touched, or the final comparison with start would catch it.
        rec.slot(2, 1).Busy = 1;
        change.Undo(rec);
        rec.slot(2, 1).Busy = 0;
        EXPECT_EQ(rec, start);
        change.Redo(rec);
        EXPECT_EQ(rec, done);
    }
}

TEST_F(ChannelStoreTest, NothingStoredIsNoChange) {
    ChannelStore store(rec, kBand28);
    EXPECT_TRUE(store.StoreChannelField(0, 5, FieldRx, std::string("31.0")).change.empty());  // out of band
    EXPECT_TRUE(store.StoreChannelField(0, 5, FieldRx, std::string("28.5")).change.empty());  // same value
    EXPECT_TRUE(store.StoreMessageLine(3, "X").empty());
}

TEST_F(ChannelStoreTest, DeletingChannelsKeepsOneInEveryGroup) {
    ChannelStore store(rec, kBand28);
    const CodeplugRecord start = rec;
    RecordChange c;
    // DeleteChannels refuses to empty the group, even when a number is named twice, and refuses
    // when none of the named channels exist. It changes nothing when it refuses.
    EXPECT_FALSE(store.DeleteChannels(0, {1, 5}, c));     // the whole group
    EXPECT_FALSE(store.DeleteChannels(0, {2, 3}, c));     // none it has
    EXPECT_FALSE(store.DeleteChannels(1, {4, 4, 9}, c));  // its only channel, named twice
    EXPECT_EQ(rec, start);
    // Duplicates and missing numbers are ignored, so only channel 5 goes. The change records group
    // 0 and channel 5.
    ASSERT_TRUE(store.DeleteChannels(0, {5, 5, 8}, c));
    EXPECT_EQ(numbers(0), std::vector<int>{1});
    EXPECT_EQ(rec.emergencyChannel(0), 0);  // pointed at channel 1, which is left
    EXPECT_EQ(c.group, 0);
    EXPECT_EQ(c.channelNo, 5);
}

// The search starts after the given group and channel and wraps round every group. From channel 5,
// "28.5" finds group 3 channel 2 (28.501250), and from there it wraps back to group 0 channel 5.
// "28.01" matches only channel 1, which is found again after a full round. "1250" matches part of
// the digits.
TEST_F(ChannelStoreTest, FindFrequencyGoesRoundEveryGroup) {
    addRaw(3, 2, "28501250");
    ChannelStore store(rec, kBand28);
    using Place = std::optional<std::pair<int, int>>;
    struct Case {
        const char* text;
        int group, channel;
        Place found;
    } cases[] = {
        {"28.5", 0, 1, Place({0, 5})},   {"28.5", 0, 5, Place({3, 2})},   // the next group that has it
        {"28.5", 3, 2, Place({0, 5})},                                    // round again from group A
        {"29.000", 0, 5, Place({1, 4})}, {"28.01", 0, 1, Place({0, 1})},  // only the channel it started from
        {"1250", 5, 60, Place({3, 2})},                                   // part of a frequency
        {"27.", 0, 1, Place()},          {" ", 0, 1, Place()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(store.FindFrequency(c.text, c.group, c.channel), c.found);
    }
}

// The search starts after the given number and wraps past 60. From 4 it skips the used 5 and
// returns 6; from 60 it returns 2. A group with no free number gives 0.
TEST_F(ChannelStoreTest, NextFreeChannel) {
    ChannelStore store(rec, kBand28);
    EXPECT_EQ(store.NextFreeChannel(0, 1), 2);
    EXPECT_EQ(store.NextFreeChannel(0, 4), 6);
    EXPECT_EQ(store.NextFreeChannel(0, 60), 2);
    for (int n = 1; n <= 60; ++n)
        if (n != 4) addRaw(1, n, "29000000");
    EXPECT_EQ(store.NextFreeChannel(1, 10), 0);
}
