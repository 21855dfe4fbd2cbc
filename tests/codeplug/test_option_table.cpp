// The option table as the windows, the report and the comparison read it: a word or a
// control missing, doubled or pointing at a caption key that has no text would leave a
// blank label or an option nobody can set.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "codeplug/option_table.h"
#include "i18n/captions.h"
#include "i18n/messages.h"

using namespace rq;

TEST(OptionTable, EachWordOnceAndEachControlBoundToOneWord) {
    std::set<std::string> names;
    std::set<int> lists, checks;
    for (int w = 0; w < OptionWordCount; ++w) {
        const OptionDef& o = OptionOf(w);
        EXPECT_EQ(o.word, w);
        EXPECT_TRUE(names.insert(o.name).second) << o.name;
        EXPECT_LE(o.min, o.max) << o.name;
        if (o.control == OptionControl::List) {
            EXPECT_TRUE(lists.insert(o.controlIndex).second) << o.name;
        }
        if (o.control == OptionControl::CheckBox) {
            EXPECT_TRUE(checks.insert(o.controlIndex).second) << o.name;
        }
        if (o.kind == OptionKind::Switch) {
            EXPECT_EQ(o.control, OptionControl::CheckBox) << o.name;
        }
        if (o.defaultValue) {
            EXPECT_FALSE(OptionEntryText(w, *o.defaultValue, i18n::English).empty()) << o.name;
        }
    }
    // Combo1_0-27 and Check1_0-17; Check1_10 (VOIC) stands for no word.
    EXPECT_EQ(lists.size(), 28u);
    EXPECT_EQ(*lists.rbegin(), 27);
    EXPECT_EQ(checks.size(), 17u);
    EXPECT_EQ(*checks.rbegin(), 17);
    EXPECT_FALSE(checks.count(10));
}

// A word left out of the window's panels would have no control and would not print; one
// placed twice would get two. The list columns hold lists, the boxes check boxes.
TEST(OptionTable, WindowPanelsPlaceEveryWordOnceWithItsKindOfControl) {
    std::set<int> placed;
    for (const OptionPanelWords& p : OptionWindowPanels()) {
        const bool lists = p.panel == OptionPanel::Lists || p.panel == OptionPanel::MoreLists;
        for (OptionWord w : p.words) {
            EXPECT_TRUE(placed.insert(w).second) << OptionOf(w).name << " placed twice";
            EXPECT_EQ(OptionOf(w).control, lists ? OptionControl::List : OptionControl::CheckBox)
                << OptionOf(w).name;
        }
    }
    for (int w = 0; w < OptionWordCount; ++w) {
        const bool emergency = OptionOf(w).kind == OptionKind::Emergency;
        EXPECT_EQ(placed.count(w) == 1, !emergency) << OptionOf(w).name;
    }
}

TEST(OptionTable, EveryLabelAndEntryHasItsTextInBothLanguages) {
    for (const OptionDef& o : OptionWords()) {
        for (i18n::Language language : {i18n::English, i18n::Chinese}) {
            if (o.control != OptionControl::None) {
                ASSERT_NE(o.captionKey, nullptr) << o.name;
                EXPECT_FALSE(i18n::Caption(o.captionKey, language).empty()) << o.captionKey;
            }
            for (int v = o.min; v <= o.max; ++v)
                EXPECT_FALSE(OptionEntryText(o.word, v, language).empty()) << o.name << " " << v;
        }
    }
}

TEST(OptionTable, ValueTextsInChinese) {
    struct Case {
        int word, value;
        const char* text;
    };
    for (const Case& c : {Case{LcdDisplayInTx, 1, "SWR驻波LCD显示"}, Case{Tot, 0, "关"}, Case{Tot, 3, "90 s"},
                          Case{LsbEnable, 1, "使用"}, Case{RxNc, 1, "开"}, Case{EmergencyChannel0, -1, "无"},
                          Case{ClarifierMode, 3, "? (3)"}, Case{FrequencyStep, 2, "1KHz"}})
        EXPECT_EQ(OptionValueText(c.word, c.value, i18n::Chinese), c.text) << OptionOf(c.word).name;
}
