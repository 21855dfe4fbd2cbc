/*
 * Tests version tags, the version table read from INI text, the incompatibility question, settings
 * paths and the IniFile reader. A tag is V or Z followed by three digits, with trailing spaces or
 * anything after a NUL allowed. The table's Firm values split into pairs of tags, and a missing
 * count, a bad count or a missing pair falls back to the single pair Z700/Z700. IniFile matches
 * sections and keys regardless of case and writes kept lines back as read.
 */
#include "codeplug/versions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "i18n/messages.h"

using namespace rq;

TEST(VersionTag, AcceptsVAndZFollowedByANumber) {
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {"Z700", true},  {"V600", true},  {"Z700  ", true}, {std::string("Z700\0xx", 7), true},
        {"V70A", false}, {"X700", false}, {"V70", false},   {"V7000", false},
        {"V70 ", false}, {"", false},     {"z700", false},  {std::string("V7\0\0", 4), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsVersionTag(c.text), c.ok) << '"' << c.text << '"';
}

TEST(VersionTag, DisplayFormIsVDigitPointTwoDigits) {
    EXPECT_EQ(VersionDisplayForm("Z700"), "V7.00");
    EXPECT_EQ(VersionDisplayForm("V600"), "V6.00");
    EXPECT_EQ(VersionDisplayForm("V612"), "V6.12");
    // A tag too short for two decimal digits is returned unchanged.
    EXPECT_EQ(VersionDisplayForm("V6"), "V6");
}

namespace {
VersionTable FromText(const std::string& text) { return VersionTableFromIni(IniFile::Parse(text)); }
}  // namespace

TEST(VersionTable, ReadsPairsInKeyOrder) {
    auto t = FromText(
        "[Version]\r\nCurrentVersion=Z700\r\nSoftVersionCount=2\r\nFirmVersionCount=3\r\n"
        "[Soft]\r\nVersion0=Z700\r\nVersion1=V600\r\n"
        "[Firm]\r\nFirm0=Z700Z700\r\nFirm1=  Z700Z650  \r\nfirm2=V600V600\r\n");
    EXPECT_EQ(t.currentVersion, "Z700");
    EXPECT_EQ(t.releases, (std::vector<std::string>{"Z700", "V600"}));
    // Values are trimmed and the lowercase firm2 key is still read, so key names match regardless
    // of case.
    EXPECT_EQ(t.pairs, (std::vector<VersionPair>{{"Z700", "Z700"}, {"Z700", "Z650"}, {"V600", "V600"}}));
    EXPECT_TRUE(t.IsCompatible("Z700", "Z650"));
    EXPECT_FALSE(t.IsCompatible("Z700", "V600"));
    EXPECT_EQ(t.ReleaseForTag("V600"), "V600");
    // ReleaseForTag returns the first tag of the pair holding the given tag, e.g. Z650 gives Z700,
    // and an unlisted tag gives an empty string.
    EXPECT_EQ(t.ReleaseForTag("Z650"), "Z700");
    EXPECT_EQ(t.ReleaseForTag("V500"), "");
}

TEST(VersionTable, MissingOrIncompleteFilesGiveTheSinglePair) {
    const VersionTable fallback = VersionTable::Fallback();
    ASSERT_EQ(fallback.pairs, (std::vector<VersionPair>{{"Z700", "Z700"}}));
    const char* broken[] = {
        "",
        "[Version]\nSoftVersionCount=1\n[Firm]\nFirm0=V600V600\n",                      // no firm count
        "[Version]\nSoftVersionCount=1\nFirmVersionCount=0\n[Firm]\nFirm0=V600V600\n",  // count 0
        "[Version]\nSoftVersionCount=1\nFirmVersionCount=x\n[Firm]\nFirm0=V600V600\n",  // not a number
        "[Version]\nSoftVersionCount=1\nFirmVersionCount=2\n[Firm]\nFirm0=V600V600\n",  // pair missing
    };
    for (const char* text : broken) EXPECT_EQ(FromText(text).pairs, fallback.pairs) << text;
    EXPECT_EQ(LoadVersionTable("/nonexistent-rq-folder").pairs, fallback.pairs);
}

TEST(VersionTable, ShortPairValuesOverlapAndNulsCut) {
    std::string text = "[Version]\nSoftVersionCount=1\nFirmVersionCount=2\n[Firm]\nFirm0=Z700V6\n";
    text += std::string("Firm1=V600V600\0junk\n", 20);
    auto t = FromText(text);
    // Each value is cut at a NUL, and the pair is its first four and last four characters, so
    // "Z700V6" overlaps into Z700 and 00V6.
    EXPECT_EQ(t.pairs, (std::vector<VersionPair>{{"Z700", "00V6"}, {"V600", "V600"}}));
}

TEST(VersionTable, LoadsFromTheRootFolder) {
    namespace fs = std::filesystem;
    // A random suffix keeps separate runs from sharing a folder.
    fs::path dir = fs::temp_directory_path() / ("rq-versions-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    IniFile ini = IniFile::Parse("[Version]\nSoftVersionCount=1\nFirmVersionCount=1\n[Firm]\nFirm0=V600V600\n");
    ASSERT_TRUE(ini.Save((dir / "Version.ini").string()));
    EXPECT_EQ(LoadVersionTable(dir.string()).pairs, (std::vector<VersionPair>{{"V600", "V600"}}));
    fs::remove_all(dir);
}

TEST(VersionQuestion, DataFileAndFirmwareInBothLanguages) {
    EXPECT_EQ(IncompatibilityQuestion("Z700", "V600", DataFileVersionKind, i18n::English),
              "incompatible version. It may cause unknown error.To start the corresponding software version, "
              "or not?\r\nDataFile version is V6.00\r\nprogramming software is V7.00");
    EXPECT_EQ(
        IncompatibilityQuestion("Z700", "V650", FirmwareVersionKind, i18n::Chinese),
        "版本不兼容，有可能引起未知错误，是否启动对应版本软件？\r\n固件版本为 V6.50\r\n写频软件版本为 V7.00");
}

TEST(VersionPaths, RootFolderDropsTheLastComponent) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/opt/soft/Z700", "/opt/soft"}, {"/opt", "/opt"},     {"rq", "rq"},
        {"C:\\Soft\\Z700", "C:\\Soft"},  {"\\Soft", "\\Soft"}, {"", ""},
    };
    // Either slash counts as a separator; a path with a single component, with or without a
    // leading separator, comes back unchanged.
    for (const auto& c : cases) EXPECT_EQ(SettingsRootFolder(c.in), c.out) << c.in;
}

TEST(VersionPaths, ReleaseProgramSitsBesideThisOne) {
    auto t =
        FromText("[Version]\nSoftVersionCount=1\nFirmVersionCount=2\n[Firm]\nFirm0=Z700Z700\nFirm1=V600V600\n");
#ifdef _WIN32
    const std::string program = "/soft/V600/rq7700.exe";  // Windows finds programs by extension
#else
    const std::string program = "/soft/V600/rq7700";
#endif
    // The release program lives in a folder named after the release, beside the folder given,
    // under the name passed in.
    EXPECT_EQ(ReleaseProgramPath(t, "V600", "/soft/Z700", "rq7700"), program);
    EXPECT_EQ(ReleaseProgramPath(t, "V500", "/soft/Z700", "rq7700"), "");
}

TEST(IniFile, ReadsLikeAProfileAndWritesBackWhatItKept) {
    auto ini = IniFile::Parse(
        "\xEF\xBB\xBF; comment\r\n[Language]\r\n comPort = 3 \r\nName=\"a b\"\r\n\r\n[other]\r\nx=1\r\n");
    EXPECT_EQ(ini.Get("language", "COMPORT"), "3");
    EXPECT_EQ(ini.Get("language", "name"), "a b");
    EXPECT_FALSE(ini.Get("language", "x"));
    EXPECT_FALSE(ini.Get("nosuch", "x"));

    ini.Set("language", "comPort", "4");
    ini.Set("language", "IsFirstRun", "0");
    ini.Set("new", "k", "v");
    EXPECT_EQ(ini.ToText(),
              "; comment\r\n[Language]\r\ncomPort=4\r\nName=\"a b\"\r\nIsFirstRun=0\r\n\r\n[other]\r\nx=1\r\n"
              "[new]\r\nk=v\r\n");
}

TEST(IniFile, Int16Values) {
    // Surrounding spaces are trimmed; values outside int16, fractions, empty text and words give
    // no value.
    EXPECT_EQ(ParseInt16(" 12 "), 12);
    EXPECT_EQ(ParseInt16("-32768"), -32768);
    EXPECT_FALSE(ParseInt16("32768"));
    EXPECT_FALSE(ParseInt16("1.5"));
    EXPECT_FALSE(ParseInt16(""));
    EXPECT_FALSE(ParseInt16("True"));
}
