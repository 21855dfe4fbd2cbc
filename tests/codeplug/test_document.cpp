/*
 * Tests how a Document moves between memory and disk and how it is judged afterwards. SaveDataFile
 * writes the working record and marks it saved. LoadDataFile and LoadTemplateFile either read a
 * file back or refuse it. RecordIsModified, FindSlotByChannelNo and FindOddValues then inspect the
 * record. Most tests start from SampleDocument, a default codeplug whose saved copy equals its
 * working copy, so any difference a test sees comes from its own edits. Files go into a per-test
 * TempDir, and FileBytes forges data files by overwriting the tag of an encoded sample and
 * resizing it.
 */
#include "codeplug/document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "codeplug/datafile.h"
#include "codeplug/channels.h"
#include "codeplug/defaults.h"
#include "codeplug/value_check.h"
#include "temp_files.h"

namespace fs = std::filesystem;
using namespace rq;
using Status = LoadResult::Status;

namespace {

// Every test names its folder after this file.
struct TempDir : test::TempDir {
    TempDir() : test::TempDir("rq-document") {}
};
using test::WriteRaw;

// A default document with something in most places, saved copy equal to it.
Document SampleDocument() {
    Document doc;
    // The program path points at nothing and the date comes from a fixed lambda, so every call
    // gets the same inputs.
    BuildDefaultCodeplug(doc, "/nonexistent-rq-program", [] { return CivilDate{2024, 3, 5}; });
    // ChannelStore edits the working record within the document's band limits; channels 7 and 3
    // join group 0 after its existing channel 1, giving the order 1, 7, 3 that the FindSlot test
    // below relies on.
    ChannelStore store(doc.working, doc.band);
    store.AddChannel(7, 0, "28.500000");
    store.AddChannel(3, 0, "29.100000");
    // A decode type and CTCSS index on slot 2 give later cases a nonzero tone to change and
    // compare.
    doc.working.slot(0, 2).DecodeType = 1;
    doc.working.slot(0, 2).DecodeCtcss = 12;
    doc.working.EmbeddedMessage.Line1.assign("HELLO");
    // After PrepareSave the sample counts as unmodified (the "nothing" case below checks this), so
    // each test's own edits are the only changes.
    PrepareSave(doc);
    return doc;
}

// A data file of the sample with another first four bytes and another length.
std::vector<std::uint8_t> FileBytes(const std::string& tag, std::size_t length) {
    // Overwrites the leading bytes with the tag (four characters in every caller), then truncates
    // or zero-pads to length: kDataFileSize - 1 drops the last byte, kDataFileSize + 100 appends
    // 100 zeros.
    auto bytes = EncodeDataFile(SampleDocument().working);
    std::copy(tag.begin(), tag.end(), bytes.begin());
    bytes.resize(length, 0);
    return bytes;
}

}  // namespace

TEST(DocumentSave, WritesTheWorkingRecordAndMarksItSaved) {
    TempDir dir;
    Document doc = SampleDocument();
    doc.working.Version.assign("V600");  // whatever it held, a saved file is "Z700"
    // The model type must reach the file: its six bytes are checked at offset 18018 and its code
    // 249 at 18024.
    doc.CurrentModelType = "693";
    doc.working.slot(3, 1).RxFreq.assign("28123000");
    // Without this guard, the EXPECT_FALSE after the save could pass even if the edits had never
    // counted as changes.
    ASSERT_TRUE(RecordIsModified(doc));

    const std::string path = dir.file("x.dat");
    ASSERT_TRUE(SaveDataFile(doc, path));
    // A successful save makes saved equal working, takes the path as fileName and clears untitled.
    EXPECT_FALSE(RecordIsModified(doc));
    EXPECT_FALSE(doc.untitled);
    EXPECT_EQ(doc.fileName, path);

    auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), kDataFileSize);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "Z700");
    // The name is NUL-terminated and space-padded to six bytes, so the expected string is built
    // with an explicit length to keep the NUL.
    EXPECT_EQ(std::string(bytes->begin() + 18018, bytes->begin() + 18024), std::string("693\0  ", 6));
    EXPECT_EQ((*bytes)[18024], 249);  // ModelCode of "693"
    // The file equals an encoding of the working record, and its tag reads Z700, so the save
    // rewrote working.Version from V600 before encoding.
    EXPECT_EQ(*bytes, EncodeDataFile(doc.working));
}

TEST(DocumentSave, SaveThenLoadGivesBackEveryField) {
    TempDir dir;
    Document doc = SampleDocument();
    // Every field, unoccupied slots and file-only blocks included, holds something.
    std::mt19937 gen(11);
    std::vector<std::uint8_t> noise(kDataFileSize);
    for (auto& b : noise) b = static_cast<std::uint8_t>(gen());
    // Decoding full-length random bytes leaves every field, including unoccupied slots and
    // file-only blocks, holding arbitrary values.
    CodeplugRecord patterned = *DecodeDataFile(noise);
    patterned.ModelInfo = doc.working.ModelInfo;  // follows the document's model and band
    // Counts of 0-60: noise there is no data file at all and is refused.
    for (int g = 0; g < GroupCount; ++g) patterned.GroupChannelCount[g] = static_cast<int16_t>(g * 12);
    // With the fallback table only a Z700 tag loads without the incompatibility question.
    patterned.Version.assign("Z700");
    doc.working = patterned;
    ASSERT_TRUE(SaveDataFile(doc, dir.file("r.dat")));

    // A fresh Document shows the load fills both working and saved by itself.
    Document other;
    ASSERT_TRUE(LoadDataFile(other, dir.file("r.dat"), VersionTable::Fallback()).ok());
    EXPECT_EQ(other.working, patterned);
    EXPECT_EQ(other.saved, patterned);
    // Re-encoding the loaded record reproduces the file's bytes, so encoding and decoding
    // round-trip this record.
    EXPECT_EQ(*ReadFileBytes(dir.file("r.dat")), EncodeDataFile(patterned));
}

TEST(DocumentSave, AFailedSaveKeepsTheOldFileTheNameAndTheChanges) {
    TempDir dir;
    Document doc = SampleDocument();
    ASSERT_TRUE(SaveDataFile(doc, dir.file("first.dat")));
    doc.working.slot(0, 1).RxFreq.assign("29000000");
    // A non-empty folder at the target name makes the write fail; the nested folder still existing
    // shows the save neither replaced nor removed it.
    fs::create_directories(dir.path / "folder.dat" / "inside");
    EXPECT_FALSE(SaveDataFile(doc, dir.file("folder.dat")));
    // After the failure, saved is untouched and fileName still names the first file.
    EXPECT_TRUE(RecordIsModified(doc));
    EXPECT_EQ(doc.fileName, dir.file("first.dat"));
    EXPECT_TRUE(fs::is_directory(dir.path / "folder.dat" / "inside"));
}

TEST(DocumentSave, AFailedSaveOverAnExistingFileLeavesItByteForByte) {
    // Folder permissions cannot block root or Windows, so the failure this test needs cannot be
    // produced there.
    if (!test::PermissionsBind()) GTEST_SKIP() << "folder permissions do not bind root, nor on Windows";
    TempDir dir;
    Document doc = SampleDocument();
    const std::string path = dir.file("keep.dat");
    ASSERT_TRUE(SaveDataFile(doc, path));
    auto before = *ReadFileBytes(path);
    doc.working.slot(0, 1).RxFreq.assign("29000000");
    // With read and execute only, the existing file stays readable but nothing in the folder can
    // be created, renamed or removed.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(SaveDataFile(doc, path));
    // Byte-for-byte equality shows the failed save neither truncated nor partly overwrote the
    // file.
    EXPECT_EQ(*ReadFileBytes(path), before);
    EXPECT_TRUE(RecordIsModified(doc));
}

TEST(DocumentLoad, RefusalsNameTheirMessageAndChangeNothing) {
    TempDir dir;
    // Each case writes its file at the path, then names the status and English message the load
    // must report.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        Status status;
        const char* english;
    } cases[] = {
        {"missing", [](const std::string&) {}, Status::FileError, "file error."},
        {"folder", [](const std::string& p) { fs::create_directories(p); }, Status::FileError, "file error."},
        {"empty", [](const std::string& p) { WriteRaw(p, {}); }, Status::UnknownVersion,
         "Unknown version Of DataFile!"},
        {"v70space", [](const std::string& p) { WriteRaw(p, FileBytes("V70 ", kDataFileSize)); },
         Status::UnknownVersion, "Unknown version Of DataFile!"},
        {"x700", [](const std::string& p) { WriteRaw(p, FileBytes("X700", kDataFileSize)); },
         Status::UnknownVersion, "Unknown version Of DataFile!"},
        {"short", [](const std::string& p) { WriteRaw(p, FileBytes("Z700", kDataFileSize - 1)); },
         Status::TooShort,
         "\"short\" is too short to be a data file: it is 18862 bytes long, a data file 18863 bytes."},
        {"cut.dat", [](const std::string& p) { WriteRaw(p, FileBytes("Z700", 32)); }, Status::TooShort,
         "\"cut.dat\" is too short to be a data file: it is 32 bytes long, a data file 18863 bytes."},
        {"long", [](const std::string& p) { WriteRaw(p, FileBytes("Z700", kDataFileSize + 1)); },
         Status::WrongLength, "\"long\" is not a data file: it is 18864 bytes long, a data file 18863 bytes."},
        {"noise.dat",
         [](const std::string& p) {
             auto b = FileBytes("Z700", kDataFileSize);
             for (int g = 1; g < 5; ++g) {  // groups B-E hold -15426 channels
                 // Group counts start at byte 6, two bytes per group with the low byte first;
                 // 0xC3BE read as int16 is -15426, outside 0 to 60, and group B is named as the
                 // first bad group.
                 b[6 + 2 * g] = 0xBE;
                 b[7 + 2 * g] = 0xC3;
             }
             WriteRaw(p, b);
         },
         Status::NotDataFile,
         "\"noise.dat\" is not a data file: its channel lists cannot be read (group B (-15426) channels; a group "
         "holds 0 to 60)."},
        {"v600", [](const std::string& p) { WriteRaw(p, FileBytes("V600", kDataFileSize)); }, Status::Incompatible,
         "incompatible version. It may cause unknown error.To start the corresponding software version, or "
         "not?\r\nDataFile version is V6.00\r\nprogramming software is V7.00"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        // An empty file gets UnknownVersion rather than TooShort, so the tag is judged before the
        // length.
        c.make(path);
        // A fresh sample with one unsaved change lets the checks below show that a refusal drops
        // neither the record nor the change.
        Document doc = SampleDocument();
        doc.working.slot(2, 1).Busy = 1;  // an unsaved change that must survive
        const Document before = doc;
        LoadResult r = LoadDataFile(doc, path, VersionTable::Fallback());
        EXPECT_EQ(r.status, c.status) << c.name;
        // Messages quote only the file's name ("cut.dat"), not the folder part of the path from
        // dir.file.
        EXPECT_EQ(r.MessageText(i18n::English), c.english) << c.name;
        EXPECT_EQ(doc.working, before.working) << c.name;
        EXPECT_EQ(doc.saved, before.saved) << c.name;
        EXPECT_EQ(doc.fileName, before.fileName) << c.name;
        EXPECT_EQ(doc.untitled, before.untitled) << c.name;
        EXPECT_EQ(doc.CurrentBand, before.CurrentBand) << c.name;
    }
}

#ifndef _WIN32
// A data file that comes through a pipe (/dev/stdin, a shell's <(...)) is read once: a
// second reading from the start would have lost what the first took.
TEST(DocumentLoad, ADataFileThroughAPipeLoads) {
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    // 0600 lets only the owner read and write the FIFO.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Document sample = SampleDocument();
    // Opening a FIFO blocks until both ends are open, so the writer runs on its own thread while
    // LoadDataFile opens the reading end.
    std::thread writer([&] { WriteRaw(fifo, EncodeDataFile(sample.working)); });
    Document doc;
    const LoadResult r = LoadDataFile(doc, fifo, VersionTable::Fallback());
    // The writer is joined only after the load, because its open and write can finish only while
    // the reader is open.
    writer.join();
    ASSERT_TRUE(r.ok()) << r.MessageText(i18n::English);
    EXPECT_EQ(doc.working, sample.working);
}
#endif

TEST(DocumentLoad, MessagesInChinese) {
    // A LoadResult filled in by hand is enough for MessageText; no file is read.
    LoadResult r;
    r.status = Status::TooShort;
    r.name = "a.dat";
    r.size = 100;
    EXPECT_EQ(r.MessageText(i18n::Chinese),
              "\"a.dat\" 太短，不是数据文件：它有 100 字节，数据文件应为 18863 字节。");
    r.status = Status::UnknownVersion;
    EXPECT_EQ(r.MessageText(i18n::Chinese), "未能识别的数据版本!");
    r.status = Status::FileError;
    EXPECT_EQ(r.MessageText(i18n::Chinese), "文件错误。");
    r.status = Status::Loaded;
    // Loaded has no message, in Chinese as in English.
    EXPECT_EQ(r.MessageText(i18n::Chinese), "");
}

TEST(DocumentLoad, AListedOlderTagLoadsAsThisVersionAndTakesModelAndBand) {
    TempDir dir;
    auto bytes = FileBytes("V600", kDataFileSize);
    // Six bytes of model name, NUL then space, laid out as the save test found them at offset
    // 18018.
    const char model[6] = {'4', '7', '1', '6', '\0', ' '};
    std::copy(model, model + 6, bytes.begin() + 18018);
    // Index 1 selects the 24 MHz band, read back below as 24.715 to 30.105 MHz.
    bytes[18026] = 1;  // BandIndex
    WriteRaw(dir.file("old.dat"), bytes);
    VersionTable table = VersionTable::Fallback();
    // Listing the pair Z700/V600 makes the V600 tag compatible, so the file loads instead of
    // raising the Incompatible question.
    table.pairs.push_back({"Z700", "V600"});

    Document doc = SampleDocument();
    LoadResult r = LoadDataFile(doc, dir.file("old.dat"), table);
    ASSERT_TRUE(r.ok());
    // r.tag keeps the tag read from the file, while the saved record and versionTag take Z700.
    EXPECT_EQ(r.tag, "V600");
    EXPECT_EQ(doc.saved.Version.raw(), "Z700");
    EXPECT_EQ(doc.versionTag, "Z700");
    // Working equals saved after the load, so the rewritten tag does not count as a change.
    EXPECT_EQ(doc.working, doc.saved);
    EXPECT_EQ(doc.CurrentModelType, "4716");
    EXPECT_EQ(doc.CurrentBand, kBand24);
    EXPECT_DOUBLE_EQ(doc.band.low, 24.715);
    EXPECT_DOUBLE_EQ(doc.band.high, 30.105);
    EXPECT_EQ(doc.fileName, dir.file("old.dat"));
    EXPECT_FALSE(doc.untitled);
    EXPECT_FALSE(RecordIsModified(doc));
}

TEST(DocumentModelInfo, EmptyModelBecomesKm41AndUnknownBandThe28MHzBand) {
    Document doc;
    doc.CurrentModelType = "693";
    doc.working.ModelInfo.ModelName.assign("");
    doc.working.ModelInfo.BandIndex = 7;
    // ApplyModelInfo reads model and band from working.ModelInfo; an empty name becomes KM41, and
    // an unknown band index falls back to the 28 MHz band, as BandTextOf does for 2 and -1.
    ApplyModelInfo(doc);
    EXPECT_EQ(doc.CurrentModelType, "KM41");
    EXPECT_EQ(doc.CurrentBand, kBand28);
    EXPECT_DOUBLE_EQ(doc.band.low, 28.0);
    EXPECT_DOUBLE_EQ(doc.band.high, 29.7);
}

TEST(DocumentTemplate, MissingOrShortTemplatesOnlyMakeTheDocumentUnmodified) {
    TempDir dir;
    WriteRaw(dir.file("short.dat"), FileBytes("Z700", kDataFileSize - 1));
    // A missing file, a file one byte short and a folder must each fail.
    for (const std::string& path :
         std::vector<std::string>{dir.file("none.dat"), dir.file("short.dat"), dir.path.string()}) {
        Document doc = SampleDocument();
        doc.working.slot(1, 1).Echo = 0;
        CodeplugRecord before = doc.working;
        // Even when it fails, LoadTemplateFile sets saved to working, so the unsaved Echo change
        // stops counting as modified while working stays as it was.
        EXPECT_FALSE(LoadTemplateFile(doc, path)) << path;
        EXPECT_EQ(doc.working, before) << path;
        EXPECT_EQ(doc.saved, doc.working) << path;
        EXPECT_FALSE(RecordIsModified(doc)) << path;
    }
}

TEST(DocumentTemplate, ReadsAnyTagAndTheFirstRecordOfALongFile) {
    TempDir dir;
    // An unknown V9xx tag and 100 extra bytes show that a template accepts any tag and reads only
    // the first kDataFileSize bytes.
    auto bytes = FileBytes("V9xx", kDataFileSize + 100);
    WriteRaw(dir.file("t.dat"), bytes);
    Document doc;
    doc.fileName = "new.dat";
    ASSERT_TRUE(LoadTemplateFile(doc, dir.file("t.dat")));
    // Trimming to the record size gives exactly the bytes the template should have decoded.
    bytes.resize(kDataFileSize);
    EXPECT_EQ(EncodeDataFile(doc.working), bytes);
    EXPECT_EQ(doc.versionTag, "V9xx");
    // A template fills only the record: fileName is kept and the document becomes untitled.
    EXPECT_EQ(doc.fileName, "new.dat");
    EXPECT_TRUE(doc.untitled);
    EXPECT_FALSE(RecordIsModified(doc));
}

TEST(DocumentModified, WhatCountsAsAChange) {
    struct Case {
        const char* name;
        std::function<void(CodeplugRecord&)> change;
        bool modified;
    } cases[] = {
        {"nothing", [](CodeplugRecord&) {}, false},
        {"RX", [](CodeplugRecord& r) { r.slot(0, 1).RxFreq.assign("28020000"); }, true},
        {"TX", [](CodeplugRecord& r) { r.slot(5, 1).TxFreq.assign("28020000"); }, true},
        {"scan", [](CodeplugRecord& r) { r.slot(0, 2).ScanAdd = 0; }, true},
        {"busy", [](CodeplugRecord& r) { r.slot(0, 3).Busy = 1; }, true},
        {"echo", [](CodeplugRecord& r) { r.slot(0, 3).Echo ^= 1; }, true},
        {"hicut", [](CodeplugRecord& r) { r.slot(0, 3).HiCut = 1; }, true},
        {"plus10k", [](CodeplugRecord& r) { r.slot(0, 3).Plus10k = 1; }, true},
        {"nbanl", [](CodeplugRecord& r) { r.slot(0, 3).NbAnl = 1; }, true},
        {"rb", [](CodeplugRecord& r) { r.slot(0, 3).Rb = 1; }, true},
        {"decode type", [](CodeplugRecord& r) { r.slot(0, 2).DecodeType = 2; }, true},
        {"decode ctcss", [](CodeplugRecord& r) { r.slot(0, 2).DecodeCtcss = 13; }, true},
        {"decode dcs", [](CodeplugRecord& r) { r.slot(0, 2).DecodeDcs = 1; }, true},
        {"encode type", [](CodeplugRecord& r) { r.slot(1, 1).EncodeType = 1; }, true},
        {"encode ctcss", [](CodeplugRecord& r) { r.slot(1, 1).EncodeCtcss = 1; }, true},
        {"encode dcs", [](CodeplugRecord& r) { r.slot(1, 1).EncodeDcs = 1; }, true},
        {"channel count", [](CodeplugRecord& r) { r.GroupChannelCount[4] = 2; }, true},
        {"channel number", [](CodeplugRecord& r) { r.slot(0, 2).ChannelNo = 8; }, true},
        {"W0", [](CodeplugRecord& r) { r.option(Tot) = 5; }, true},
        {"W45", [](CodeplugRecord& r) { r.option(VoxLevel) = 3; }, true},
        {"W50", [](CodeplugRecord& r) { r.option(MicType) = 1; }, true},
        {"serial number", [](CodeplugRecord& r) { r.ModelInfo.SerialNumber.assign("20240306"); }, true},
        {"radio region", [](CodeplugRecord& r) { r.ModelInfo.RadioRegion = 'E'; }, true},
        {"line 2", [](CodeplugRecord& r) { r.EmbeddedMessage.Line2.assign("X"); }, true},
        {"slot order", [](CodeplugRecord& r) { std::swap(r.slot(0, 1), r.slot(0, 3)); }, false},
        {"current group", [](CodeplugRecord& r) { r.CurrentGroup = 4; }, false},
        {"fine offsets",
         [](CodeplugRecord& r) {
             r.slot(0, 1).RxFreqFine = 50;
             r.slot(0, 1).TxFreqFine = 20;
         },
         false},
        {"unoccupied slot", [](CodeplugRecord& r) { r.slot(0, 40).RxFreq.assign("29000000"); }, false},
        {"file-only blocks",
         [](CodeplugRecord& r) {
             r.KeyAssignment.KeyPf1 = 1;
             r.ScanInfo.Priority = 1;
             r.TestFrequencies[0].RxMark = 1;
             r.DtmfMemoryCount = 2;
         },
         false},
        {"version", [](CodeplugRecord& r) { r.Version.assign("V600"); }, false},
    };
    // Changes to channel fields, group counts, channel numbers, option words, model info and
    // message lines count. Slot order, CurrentGroup, fine offsets, slots past the count, file-only
    // blocks and Version do not, so channels are matched by number rather than by position.
    for (const auto& c : cases) {
        Document doc = SampleDocument();
        // Only working is edited; saved stays the sample's, so the result compares the two.
        c.change(doc.working);
        EXPECT_EQ(RecordIsModified(doc), c.modified) << c.name;
    }
}

TEST(DocumentModified, ADamagedChannelCountNeverReachesPastTheLastSlot) {
    Document doc = SampleDocument();
    // A count of 1000 and one of -5, equal in both records, must not count as a change, and
    // lookups must stay within the group's real slots.
    doc.working.GroupChannelCount[2] = 1000;
    doc.saved.GroupChannelCount[2] = 1000;
    doc.working.GroupChannelCount[3] = -5;
    doc.saved.GroupChannelCount[3] = -5;
    EXPECT_FALSE(RecordIsModified(doc));
    // 0 means no slot was found; slots are numbered from 1, as in slot(0, 1).
    EXPECT_EQ(FindSlotByChannelNo(doc.working, 2, 99), 0);
    EXPECT_EQ(FindSlotByChannelNo(doc.working, 3, 0), 0);
}

TEST(DocumentModified, FindSlotLooksOnlyAtOccupiedSlots) {
    Document doc = SampleDocument();  // group 0: channels 1, 7, 3
    EXPECT_EQ(FindSlotByChannelNo(doc.working, 0, 1), 1);
    EXPECT_EQ(FindSlotByChannelNo(doc.working, 0, 3), 3);
    EXPECT_EQ(FindSlotByChannelNo(doc.working, 0, 2), 0);
    doc.working.slot(0, 4).ChannelNo = 9;  // beyond the count
    EXPECT_EQ(FindSlotByChannelNo(doc.working, 0, 9), 0);
}

// A file with the right tag and length but damage behind its header opens, and says once
// how many values no window can show and no radio can hold, naming the first.
TEST(DocumentLoad, DamagedValuesOpenWithOneWarningNamingTheFirst) {
    TempDir dir;
    Document sample = SampleDocument();
    // FindOddValues takes the band limits, so an RX frequency outside the band counts as odd.
    EXPECT_TRUE(FindOddValues(sample.working, sample.band).empty()) << "a new document has none";
    CodeplugRecord& rec = sample.working;
    // Finding slots by channel number puts the damage on channels A7 and A3 wherever they sit.
    ChannelEntry& a7 = rec.slot(0, FindSlotByChannelNo(rec, 0, 7));
    a7.DecodeType = 1;
    // With decode type 1, -15426 is an impossible CTCSS index; Busy 2 is a second odd value on the
    // same channel.
    a7.DecodeCtcss = -15426;
    a7.Busy = 2;
    rec.slot(0, FindSlotByChannelNo(rec, 0, 3)).RxFreq.assign("3A100000");
    rec.OptionalFeatures[Tot] = 400;
    const std::string path = dir.file("damaged.dat");
    // Writing the encoded bytes directly keeps the damage exactly as built.
    WriteRaw(path, EncodeDataFile(rec));

    Document doc = SampleDocument();
    const LoadResult r = LoadDataFile(doc, path, VersionTable::Fallback());
    ASSERT_TRUE(r.ok());
    // Four odd values still load with status Loaded: there is no message, only a count for the
    // warning.
    EXPECT_EQ(r.oddValues, 4);
    EXPECT_EQ(r.MessageText(i18n::English), "");
    const auto odd = FindOddValues(doc.working, doc.band);
    ASSERT_EQ(odd.size(), 4u);
    std::string names;
    for (const OddValue& v : odd) names += OddValueText(v, i18n::English) + "|";
    // A7 sits in slot 2 and A3 in slot 3, so channel findings come in slot order and options come
    // after them; within A7, BUSY comes before CTCSS.
    EXPECT_EQ(names,
              "A7 BUSY (2)|A7 CTCSS/DCS Decode (-15426)|A3 RX Frequency (\"3A100000\")|"
              "option Time Out Timer(TOT)[s] (400)|");
    EXPECT_EQ(r.WarningText(i18n::English),
              "This file holds 4 values no radio can store: first A7 BUSY (2). They "
              "are shown as '?' and must be chosen before writing.");
    // The load made saved equal to the damaged working record, so the odd values are not a change.
    EXPECT_FALSE(RecordIsModified(doc));

    // Values a window cannot show are found wherever they are, and named as the windows
    // name them in either language.
    struct Case {
        const char* what;
        std::function<void(CodeplugRecord&)> damage;
        const char* english;
        const char* chinese;
    };
    for (const Case& c : std::vector<Case>{
             {"group", [](CodeplugRecord& x) { x.CurrentGroup = 9; }, "the selected group (9)", "当前组（9）"},
             {"channel count", [](CodeplugRecord& x) { x.GroupChannelCount[4] = -3; },
              "group E channel count (-3)", "组 E 信道数（-3）"},
             {"TX digits", [](CodeplugRecord& x) { x.slot(0, 1).TxFreq.assign("2801500"); },
              "A1 TX FreQuency (\"2801500\")", "A1 发射频率（\"2801500\"）"},
             {"RX outside the band", [](CodeplugRecord& x) { x.slot(0, 1).RxFreq.assign("14200000"); },
              "A1 RX Frequency (\"14200000\")", "A1 接收频率（\"14200000\"）"},
             {"channel number", [](CodeplugRecord& x) { x.slot(0, 1).ChannelNo = 0; },
              "group A slot 1 channel number (0)", "组 A 第 1 个位置的信道号（0）"},
             {"channel number twice", [](CodeplugRecord& x) { x.slot(0, 2).ChannelNo = 1; },
              "A1 channel number, repeated (1)", "重复的 A1 信道号（1）"},
             {"encode type", [](CodeplugRecord& x) { x.slot(0, 1).EncodeType = 7; },
              "A1 CTCSS/DCS Encode type (7)", "A1 CTCSS/DCS 编码类型（7）"},
             {"scan mark", [](CodeplugRecord& x) { x.slot(0, 1).ScanAdd = 5; }, "A1 Scan (5)", "A1 扫描（5）"},
             {"option", [](CodeplugRecord& x) { x.OptionalFeatures[FmSqCloseDelay] = 70; },
              "option FM SQ Close Delay Time (70)", "可选功能 FM SQ关闭延时时间（70）"},
             {"emergency channel", [](CodeplugRecord& x) { x.emergencyChannel(1) = 60; },
              "Emergency Channel B (60)", "紧急信道 B（60）"},
             {"band", [](CodeplugRecord& x) { x.ModelInfo.BandIndex = 3; }, "the frequency band (3)",
              "频段（3）"}}) {
        CodeplugRecord x = SampleDocument().working;
        c.damage(x);
        // With fixed limits of 28.0 to 29.7 MHz, 14200000 falls outside while the sample's own
        // frequencies do not.
        const auto found = FindOddValues(x, BandLimits{28.0, 29.7});
        // Exactly one finding per case shows that each damage is found once and that the sample
        // adds none of its own.
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(OddValueText(found[0], i18n::English), c.english) << c.what;
        EXPECT_EQ(OddValueText(found[0], i18n::Chinese), c.chinese) << c.what;
    }
}
