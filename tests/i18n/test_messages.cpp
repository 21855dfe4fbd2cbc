/*
 * Checks the message table: chosen entries against their exact English and Chinese texts, every
 * listed entry for a text in both languages and none in any other, and `Render` for placing a
 * prefix and suffix around an entry's text.
 */
#include <gtest/gtest.h>

#include "i18n/messages.h"

using namespace rq::i18n;

namespace {
// The ids that the every-entry test walks through; an entry not listed here is not checked for
// having both texts.
constexpr Msg kAll[] = {
    Msg::ClearAll,
    Msg::DataFileLabel,
    Msg::FileError,
    Msg::PortError,
    Msg::ReadQuestion,
    Msg::WriteQuestion,
    Msg::SaveQuestion,
    Msg::OverwriteQuestion,
    Msg::ConnectionPrompt,
    Msg::ReadCompleted,
    Msg::WriteCompleted,
    Msg::ModelError,
    Msg::BandError,
    Msg::OkCaption,
    Msg::CancelCaption,
    Msg::RangeError,
    Msg::FirmwareLineLabel,
    Msg::ProgramLineLabel,
    Msg::IncompatibleQuestion,
    Msg::NoSuchRelease,
    Msg::DataFileLineLabel,
    Msg::UnknownDataFileVersion,
    Msg::NotIsNumeric,
};
}  // namespace

TEST(Messages, TextsInBothLanguages) {
    struct Case {
        Msg id;
        const char* en;
        const char* zh;
    };
    const Case cases[] = {
        {Msg::ClearAll, "All data will be cleared.", "所有数据将被清空。"},
        {Msg::ReadQuestion, "Read data from radio.\r\nDo you wish continue?", "从对讲机读取数据。\r\n是否继续？"},
        {Msg::WriteQuestion, "Write data to radio.\r\nDo you wish continue?", "向对讲机写入数据。\r\n是否继续？"},
        {Msg::SaveQuestion, "File has been modify,save it now?", "当前文件已被修改，是否现在保存？"},
        {Msg::OkCaption, "&OK", "确定(&O)"},
        {Msg::CancelCaption, "&Cancel", "取消(&C)"},
        {Msg::RangeError, "Frequency is out of range.", "频率超出范围。"},
        {Msg::IncompatibleQuestion,
         "incompatible version. It may cause unknown error.To start the corresponding software "
         "version, or not?",
         "版本不兼容，有可能引起未知错误，是否启动对应版本软件？"},
        {Msg::UnknownDataFileVersion, "Unknown version Of DataFile!", "未能识别的数据版本!"},
        {Msg::NotIsNumeric, "Not IsNumeric", "Not IsNumeric"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(c.id, English), c.en);
        EXPECT_EQ(Text(c.id, Chinese), c.zh);
    }
}

// Language values 0 and 3 lie outside English and Chinese and must give an empty string.
// `NotIsNumeric` is exempt from the differ check because both of its texts are "Not IsNumeric".
TEST(Messages, EveryEntryHasBothTextsAndNoOtherLanguage) {
    for (Msg id : kAll) {
        EXPECT_FALSE(Text(id, English).empty()) << static_cast<int>(id);
        EXPECT_FALSE(Text(id, Chinese).empty()) << static_cast<int>(id);
        EXPECT_EQ(Text(id, static_cast<Language>(0)), "");
        EXPECT_EQ(Text(id, static_cast<Language>(3)), "");
        if (id != Msg::NotIsNumeric) {
            EXPECT_NE(Text(id, English), Text(id, Chinese));
        }
    }
}

// `Render` takes an entry, prefix and suffix and joins them with nothing between. For example,
// prefix `"a.dat"` directly precedes "file will be Overwrite,Continue?", and an empty prefix and
// suffix leave the entry's text alone.
TEST(Messages, RenderPutsPrefixAndSuffixAroundTheEntry) {
    EXPECT_EQ(Render({Msg::OverwriteQuestion, "\"a.dat\"", ""}, English),
              "\"a.dat\"file will be Overwrite,Continue?");
    EXPECT_EQ(Render({Msg::ModelError, "", "\r\nPC:RQ7700\r\nRadio:TV63"}, Chinese),
              "机型类型错误。\r\nPC:RQ7700\r\nRadio:TV63");
    EXPECT_EQ(Render({Msg::FileError, "", ""}, English), "file error.");
}
