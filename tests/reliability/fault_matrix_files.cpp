// The fault matrix of files: data files that cannot be read or are not data files, saves
// that cannot complete, missing templates, missing or damaged version files. For every
// row the document is either fully the new one or exactly what it was, and a file that
// was refused or could not be replaced still holds its old bytes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "codeplug/datafile.h"
#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "codeplug/versions.h"
#include "i18n/messages.h"

using namespace rq;
namespace fs = std::filesystem;

namespace {

class Folder {
public:
    Folder() {
        char name[] = "/tmp/rq-reliability-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~Folder() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(path_)) out.insert(e.path().filename().string());
        return out;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::vector<uint8_t> Bytes(const std::string& path) {
    return ReadFileBytes(path).value_or(std::vector<uint8_t>{});
}

Document StartDocument() {
    Document d;
    BuildDefaultCodeplug(d, "/nonexistent", [] { return CivilDate{2026, 1, 2}; });
    return d;
}

// A document with an unsaved change, as the user has it when a save fails.
Document EditedDocument() {
    Document d = StartDocument();
    d.working.EmbeddedMessage.Line1.assignWithNul("UNSAVED EDIT");
    return d;
}

void ExpectSameDocument(const Document& a, const Document& b) {
    EXPECT_EQ(a.working, b.working);
    EXPECT_EQ(a.saved, b.saved);
    EXPECT_EQ(a.fileName, b.fileName);
    EXPECT_EQ(a.untitled, b.untitled);
    EXPECT_EQ(a.CurrentModelType, b.CurrentModelType);
    EXPECT_EQ(a.CurrentBand, b.CurrentBand);
}

std::vector<uint8_t> GoodFile() {
    Document d = StartDocument();
    d.working.Version.assign(kDataVersion);
    return EncodeDataFile(d.working);
}

// ---------------------------------------------------------------------------------
// Loading: one row per kind of bad file. The file is never changed by a load, and a
// refused file leaves the document exactly as it was.

struct LoadRow {
    const char* name;
    std::function<std::string(const Folder&)> make;  // returns the path to open
    LoadResult::Status status;
    std::string message;  // what the user is shown (first line)
};

std::string Made(const Folder& f, std::vector<uint8_t> b) {
    WriteBytes(f.file("radio.dat"), b);
    return f.file("radio.dat");
}

std::vector<uint8_t> WithTag(std::string tag) {
    auto b = GoodFile();
    std::copy(tag.begin(), tag.end(), b.begin());
    return b;
}

const std::vector<LoadRow>& LoadRows() {
    using S = LoadResult::Status;
    static const std::vector<LoadRow> rows = {
        {"Good", [](const Folder& f) { return Made(f, GoodFile()); }, S::Loaded, ""},
        {"Missing", [](const Folder& f) { return f.file("nothing-here.dat"); }, S::FileError, "file error."},
        {"Unreadable",
         [](const Folder& f) {
             fs::create_directory(f.file("a-folder.dat"));
             return f.file("a-folder.dat");
         },
         S::FileError, "file error."},
        {"Empty", [](const Folder& f) { return Made(f, {}); }, S::UnknownVersion, "Unknown version Of DataFile!"},
        {"ShortByOneByte",
         [](const Folder& f) {
             auto b = GoodFile();
             b.pop_back();
             return Made(f, b);
         },
         S::TooShort,
         "\"radio.dat\" is too short to be a data file: it is 18862 bytes long, a data file 18863 bytes."},
        {"LongByOneByte",
         [](const Folder& f) {
             auto b = GoodFile();
             b.push_back(0);
             return Made(f, b);
         },
         S::WrongLength, "\"radio.dat\" is not a data file: it is 18864 bytes long, a data file 18863 bytes."},
        {"Oversized",
         [](const Folder& f) {
             auto b = GoodFile();
             b.resize(1 << 20, 0x5A);
             return Made(f, b);
         },
         S::WrongLength, "\"radio.dat\" is not a data file: it is 1048576 bytes long, a data file 18863 bytes."},
        {"NotADataFile", [](const Folder& f) { return Made(f, std::vector<uint8_t>(kDataFileSize, 0x00)); },
         S::UnknownVersion, "Unknown version Of DataFile!"},
        {"TagOfThreeCharacters", [](const Folder& f) { return Made(f, WithTag("V70 ")); }, S::UnknownVersion,
         "Unknown version Of DataFile!"},
        {"IncompatibleVersion", [](const Folder& f) { return Made(f, WithTag("V100")); }, S::Incompatible,
         "incompatible version. It may cause unknown error.To start the corresponding software version, or not?"},
    };
    return rows;
}

void PrintTo(const LoadRow& r, std::ostream* os) { *os << r.name; }

class LoadMatrix : public testing::TestWithParam<LoadRow> {};

TEST_P(LoadMatrix, Row) {
    const LoadRow& row = GetParam();
    Folder folder;
    const std::string path = row.make(folder);
    const auto bytesBefore = ReadFileBytes(path);

    Document doc = EditedDocument();
    const Document before = doc;
    const LoadResult r = LoadDataFile(doc, path, VersionTable::Fallback());

    EXPECT_EQ(r.status, row.status);
    const std::string text = r.MessageText(i18n::English);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), row.message);
    EXPECT_EQ(ReadFileBytes(path), bytesBefore) << "a load changed the file";
    if (r.ok()) {
        EXPECT_EQ(doc.working, doc.saved);
        EXPECT_EQ(doc.fileName, path);
        EXPECT_FALSE(doc.untitled);
        EXPECT_FALSE(RecordIsModified(doc));
    } else {
        ExpectSameDocument(doc, before);
    }
}

INSTANTIATE_TEST_SUITE_P(DataFile, LoadMatrix, testing::ValuesIn(LoadRows()),
                         [](const testing::TestParamInfo<LoadRow>& i) {
                             return std::string("Load") + i.param.name;
                         });

// A file with the right tag and length but nonsense in its values loads, names how many
// values are out and the first of them, and counts as unmodified. Noise where the channel
// counts are is no data file at all and is refused, changing nothing.
TEST(DataFileFaults, LoadDamagedContentsWarnsAndNoiseIsRefused) {
    Folder folder;
    auto b = GoodFile();
    b[18 + 20] = 7;  // channel A1 ScanAdd 7
    const std::string damaged = Made(folder, b);
    Document doc = StartDocument();
    const LoadResult r = LoadDataFile(doc, damaged, VersionTable::Fallback());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.oddValues, 1);
    ASSERT_TRUE(r.firstOddValue);
    const std::string first = OddValueText(*r.firstOddValue, i18n::English);
    EXPECT_EQ(first.substr(first.find(' ')), " Scan (7)");
    EXPECT_FALSE(RecordIsModified(doc));

    b[6] = 61;                                           // group A count beyond 60
    b[8] = b[9] = b[10] = b[11] = b[12] = b[13] = 0xFF;  // groups B-D count -1
    const std::string noise = Made(folder, b);
    const Document before = doc;
    const LoadResult refused = LoadDataFile(doc, noise, VersionTable::Fallback());
    EXPECT_EQ(refused.status, LoadResult::Status::NotDataFile);
    EXPECT_EQ(refused.MessageText(i18n::English),
              "\"radio.dat\" is not a data file: its channel lists cannot be read (group A (61) channels; a group "
              "holds 0 to 60).");
    ExpectSameDocument(doc, before);
}

// ---------------------------------------------------------------------------------
// Saving. A failed save leaves the old file whole, no temporary file behind, and the
// document still unsaved.

void ExpectFailedSaveChangedNothing(const Document& doc, const Document& before) {
    ExpectSameDocument(doc, before);
    EXPECT_TRUE(RecordIsModified(doc));
}

TEST(DataFileFaults, SaveGood) {
    Folder folder;
    Document doc = EditedDocument();
    ASSERT_TRUE(SaveDataFile(doc, folder.file("radio.dat")));
    EXPECT_EQ(Bytes(folder.file("radio.dat")).size(), kDataFileSize);
    EXPECT_FALSE(RecordIsModified(doc));
    EXPECT_EQ(folder.names(), std::set<std::string>{"radio.dat"});
    Document back = StartDocument();
    ASSERT_TRUE(LoadDataFile(back, folder.file("radio.dat"), VersionTable::Fallback()).ok());
    EXPECT_EQ(back.working, doc.working);
}

TEST(DataFileFaults, SaveDiskFull) {
    Folder folder;
    const std::string path = folder.file("radio.dat");
    const auto old = GoodFile();
    WriteBytes(path, old);

    Document doc = EditedDocument();
    const Document before = doc;
    // The file-size limit makes every write past 4 KiB fail as it does on a full disk.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = SaveDataFile(doc, path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(folder.names(), std::set<std::string>{"radio.dat"});
    ExpectFailedSaveChangedNothing(doc, before);
}

TEST(DataFileFaults, SaveReadOnlyFolder) {
    Folder folder;
    const std::string path = folder.file("radio.dat");
    WriteBytes(path, GoodFile());
    const auto old = Bytes(path);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // The superuser writes into any folder, so there the row uses /proc, where no one
    // can create a file.
    const bool root = geteuid() == 0;
    const std::string target = root ? "/proc/rq-radio.dat" : path;

    Document doc = EditedDocument();
    const Document before = doc;
    EXPECT_FALSE(SaveDataFile(doc, target));
    EXPECT_FALSE(fs::exists("/proc/rq-radio.dat"));
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(folder.names(), std::set<std::string>{"radio.dat"});
    ExpectFailedSaveChangedNothing(doc, before);
}

TEST(DataFileFaults, SaveIntoMissingFolder) {
    Folder folder;
    Document doc = EditedDocument();
    const Document before = doc;
    EXPECT_FALSE(SaveDataFile(doc, folder.file("gone/radio.dat")));
    ExpectFailedSaveChangedNothing(doc, before);
}

// ---------------------------------------------------------------------------------
// Templates and the version table: missing or damaged files fall back quietly.

TEST(DataFileFaults, TemplateMissingOrShortKeepsTheDefaults) {
    Folder folder;
    auto b = GoodFile();
    b.resize(100);
    WriteBytes(folder.file("short.dat"), b);
    for (const std::string& path : {folder.file("missing.dat"), folder.file("short.dat")}) {
        SCOPED_TRACE(path);
        Document doc = StartDocument();
        doc.working.EmbeddedMessage.Line2.assignWithNul("KEPT");
        const CodeplugRecord working = doc.working;
        EXPECT_FALSE(LoadTemplateFile(doc, path));
        EXPECT_EQ(doc.working.EmbeddedMessage, working.EmbeddedMessage);
        EXPECT_EQ(doc.working.ChannelSlots, working.ChannelSlots);
        EXPECT_FALSE(RecordIsModified(doc));
    }
}

TEST(SettingsFaults, VersionFileMissingOrDamagedGivesTheProgramsOwnVersion) {
    const VersionTable fallback = VersionTable::Fallback();
    ASSERT_TRUE(fallback.IsCompatible("Z700", "Z700"));
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"count not a number",
         "[Version]\r\nSoftVersionCount=two\r\nFirmVersionCount=1\r\n[Firm]\r\nFirm0=Z700Z700\r\n"},
        {"count zero", "[Version]\r\nSoftVersionCount=1\r\nFirmVersionCount=0\r\n"},
        {"pair missing", "[Version]\r\nSoftVersionCount=1\r\nFirmVersionCount=2\r\n[Firm]\r\nFirm0=Z700Z700\r\n"},
        {"binary junk", "\x01\xFF[\x00Version]=\r\n\r\n=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        if (c.text) {
            std::ofstream(folder.file("Version.ini"), std::ios::binary) << c.text;
        }
        const VersionTable t = LoadVersionTable(folder.path());
        EXPECT_EQ(t.pairs, fallback.pairs);
        // A good data file of this program still loads with it.
        Document doc = StartDocument();
        EXPECT_TRUE(LoadDataFile(doc, Made(folder, GoodFile()), t).ok());
    }
}

TEST(SettingsFaults, SettingsFileMissingOrDamagedReadsAsAbsentValues) {
    Folder folder;
    EXPECT_FALSE(IniFile::Load(folder.file("missing.ini")).has_value());
    std::ofstream(folder.file("mysetup.ini"), std::ios::binary)
        << "[language\r\ncomPort=\r\nHandshaking=9x\r\n\x01\xFE\r\n[language]\r\nStopBit = 70000\r\n";
    const auto ini = IniFile::Load(folder.file("mysetup.ini"));
    ASSERT_TRUE(ini.has_value());
    EXPECT_FALSE(ParseInt16(ini->Get("language", "Handshaking").value_or("")).has_value());
    EXPECT_FALSE(ParseInt16(ini->Get("language", "StopBit").value_or("")).has_value());
    EXPECT_FALSE(ini->Get("language", "CurrentLanguage").has_value());
}

}  // namespace
