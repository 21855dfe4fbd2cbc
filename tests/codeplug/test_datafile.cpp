/*
 * Tests the fixed-size data file: its field layout, the byte codec built on that layout, and the
 * helpers that read the file and write it atomically. DataFileLayout gives a flat list of leaf
 * fields, each with an offset, a size and a kind. The codec tests check that DecodeDataFile and
 * EncodeDataFile are exact inverses, that numbers are stored little-endian and that text is stored
 * byte for byte. The I/O tests run in throwaway folders. They check that WriteFileAtomically
 * either replaces the target whole or leaves it untouched with no temporary file behind, that it
 * writes into pipes and devices in place, and that it reports the system error.
 */
#include "codeplug/datafile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif
#endif

#include "temp_files.h"

namespace fs = std::filesystem;
using namespace rq;

namespace {

// The same seed gives the same bytes on every run, so a failing case can be replayed; the cast
// keeps only the low eight bits of each generator word.
std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(gen());
    return v;
}

// Every test names its folder after this file.
struct TempDir : test::TempDir {
    TempDir() : test::TempDir("rq-datafile") {}
};
using test::WriteRaw;

}  // namespace

TEST(DataFileLayout, LeavesTileTheWholeFileInOrder) {
    const auto& layout = DataFileLayout();
    std::size_t at = 0;
    // The leaves must follow one another with no gap or overlap: each offset equals the sum of the
    // sizes before it, and the last leaf ends exactly at kDataFileSize.
    for (const auto& f : layout) {
        ASSERT_EQ(f.offset, at) << f.name;
        at += f.size;
    }
    EXPECT_EQ(at, kDataFileSize);
    // The count is summed block by block; 360 * 19 is six groups of sixty channel slots, as the
    // names [0][0] to [5][59] in the next test show, with nineteen leaves each.
    EXPECT_EQ(layout.size(), 2u + 6 + 360 * 19 + 8 + 51 + 2 + 7 + 14 + 6 + 1 + 8 * 2 + 1 + 16 * 5 + 2 + 1 + 8 * 3);
}

TEST(DataFileLayout, FieldsSitAtTheirDocumentedOffsets) {
    std::map<std::string, LayoutField> byName;
    // The map is keyed by the full dotted name, so a renamed leaf shows up as a failed lookup
    // rather than as a wrong offset.
    for (const auto& f : DataFileLayout()) byName[f.name] = f;
    // Channel slots start at byte 18 and take 50 bytes each, group after group, so slot [g][i]
    // begins at 18 + 50 * (g * 60 + i), and RxFreq lies 4 bytes in: [1][0] gives 18 + 3000 + 4 =
    // 3022. Test frequencies are 22-byte entries from 18381, and DTMF memories are 18-byte entries
    // from 18235 with Code at +2.
    struct Case {
        const char* name;
        std::size_t offset, size;
        FieldKind kind;
    } cases[] = {
        {"Version", 0, 4, FieldKind::Text},
        {"CurrentGroup", 4, 2, FieldKind::Int16},
        {"GroupChannelCount[5]", 16, 2, FieldKind::Int16},
        {"ChannelSlots[0][0].ChannelNo", 18, 2, FieldKind::Int16},
        {"ChannelSlots[0][1].ChannelNo", 68, 2, FieldKind::Int16},
        {"ChannelSlots[1][0].RxFreq", 18 + 50 * 60 + 4, 8, FieldKind::Text},
        {"ChannelSlots[5][59].EncodeDcs", 18 + 50 * 359 + 48, 2, FieldKind::Int16},
        {"ModelInfo.ModelName", 18018, 6, FieldKind::Text},
        {"ModelInfo.SerialNumber", 18028, 8, FieldKind::Text},
        {"ModelInfo.FirmwareVersion", 18036, 5, FieldKind::Text},
        {"ModelInfo.RadioRegion", 18049, 2, FieldKind::Int16},
        {"OptionalFeatures[0]", 18051, 2, FieldKind::Int16},
        {"OptionalFeatures[50]", 18151, 2, FieldKind::Int16},
        {"KeyAssignment.KeyPf1", 18153, 2, FieldKind::Int16},
        {"ScanInfo.TxDwellTime", 18169, 2, FieldKind::Int16},
        {"DtmfSettings.IdCode", 18183, 10, FieldKind::Text},
        {"DtmfSettings.StunCode", 18203, 10, FieldKind::Text},
        {"FleetSyncSettings.IdOwn", 18217, 4, FieldKind::Int32},
        {"FleetSyncSettings.PttIdSideTone", 18231, 2, FieldKind::Int16},
        {"DtmfMemory[7].Code", 18235 + 7 * 18 + 2, 16, FieldKind::Text},
        {"TestFrequencies[0].RxFreq", 18383, 8, FieldKind::Text},
        {"TestFrequencies[15].TxMark", 18381 + 15 * 22 + 20, 2, FieldKind::Int16},
        {"EmbeddedMessage.Line1", 18733, 32, FieldKind::Text},
        {"EmbeddedMessage.Line2", 18765, 32, FieldKind::Text},
        {"FleetSyncListCount", 18797, 2, FieldKind::Int16},
        {"FleetSyncList[7].Id", 18859, 4, FieldKind::Int32},
    };
    for (const auto& c : cases) {
        auto it = byName.find(c.name);
        // ASSERT ends the test on a missing name, because it->second would otherwise read the
        // map's end.
        ASSERT_NE(it, byName.end()) << c.name;
        EXPECT_EQ(it->second.offset, c.offset) << c.name;
        EXPECT_EQ(it->second.size, c.size) << c.name;
        EXPECT_EQ(it->second.kind, c.kind) << c.name;
    }
}

TEST(DataFileCodec, EveryByteSurvivesDecodeThenEncode) {
    // Random bytes cover every value in text fields and every bit pattern in numbers, so the round
    // trip passes only if decoding keeps every byte, padding and unoccupied slots included.
    for (unsigned seed : {1u, 2u, 3u}) {
        auto bytes = RandomBytes(kDataFileSize, seed);
        auto record = DecodeDataFile(bytes);
        ASSERT_TRUE(record);
        EXPECT_EQ(EncodeDataFile(*record), bytes) << "seed " << seed;
    }
}

TEST(DataFileCodec, EveryFieldSurvivesEncodeThenDecodeIncludingUnoccupiedSlots) {
    // A record whose every field differs from a fresh one: unoccupied slots, text with
    // NULs and high bytes, negative numbers.
    CodeplugRecord r = *DecodeDataFile(RandomBytes(kDataFileSize, 7));
    // Counts of 0 and 60 cover an empty group and a full one; slot(0, 60) is the last slot of
    // group A, and its ChannelNo gets the lowest int16.
    r.GroupChannelCount = {0, 1, 2, 60, 0, 3};
    r.slot(0, 60).ChannelNo = -32768;
    r.slot(4, 17).RxFreq.bytes = {'\xFF', '\0', ' ', '2', '8', '\x80', 'F', '\0'};
    auto back = DecodeDataFile(EncodeDataFile(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r);
}

TEST(DataFileCodec, NumbersAreLittleEndianAndTextIsRaw) {
    CodeplugRecord r;
    r.slot(1, 3).ChannelNo = 0x1234;
    r.slot(1, 3).InUse = -2;
    r.FleetSyncSettings.IdOwn = 0x01020304;
    r.FleetSyncList[7].Id = -1;
    r.ModelInfo.ModelName.assignWithNul("KM41");
    r.Version.assign("Z700");
    auto b = EncodeDataFile(r);
    ASSERT_EQ(b.size(), kDataFileSize);
    // slot(g, n) counts n from 1, so slot(1, 3) is flat slot 60 + 2 and starts at 18 + 50 * 62 =
    // 3118; ChannelNo is its first two bytes and InUse the next two.
    const std::size_t slot = 18 + 50 * (2 + 60);
    // 0x1234 is stored low byte first; -2 is 0xFFFE in two's complement, which gives FE FF.
    EXPECT_EQ(b[slot], 0x34);
    EXPECT_EQ(b[slot + 1], 0x12);
    EXPECT_EQ(b[slot + 2], 0xFE);
    EXPECT_EQ(b[slot + 3], 0xFF);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 18217, b.begin() + 18221),
              (std::vector<std::uint8_t>{4, 3, 2, 1}));
    // FleetSyncList[7].Id is the last four bytes of the file, so -1 fills the tail with 0xFF.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 18859, b.end()),
              (std::vector<std::uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "Z700");
    // assignWithNul writes the text, one NUL, and then spaces up to the field width.
    EXPECT_EQ(std::string(b.begin() + 18018, b.begin() + 18024), std::string("KM41\0 ", 6));
}

TEST(DataFileCodec, OnlyTheExactLengthDecodes) {
    // Zero bytes, one byte short and one byte over are all refused; only kDataFileSize decodes.
    for (std::size_t n : {std::size_t{0}, kDataFileSize - 1, kDataFileSize + 1})
        EXPECT_FALSE(DecodeDataFile(RandomBytes(n, 4))) << n;
}

TEST(DataFileIo, AtomicWriteReplacesALongerFileWhole) {
    TempDir dir;
    const std::string path = dir.file("a.dat");
    // The old file is longer than the new data, so a write that overwrote in place without
    // truncating would leave its tail behind.
    WriteRaw(path, RandomBytes(30000, 5));
    auto bytes = RandomBytes(kDataFileSize, 6);
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    EXPECT_EQ(ReadFileBytes(path), bytes);
    // A single entry left in the folder shows that the temporary file was renamed onto the target
    // rather than left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
    // A name close to the file system's limit still leaves room for the temporary file.
    const std::string longName = dir.file(std::string(240, 'n') + ".dat");
    ASSERT_TRUE(WriteFileAtomically(longName, bytes));
    EXPECT_EQ(ReadFileBytes(longName), bytes);
}

TEST(DataFileIo, FailedWritesLeaveTheTargetAndNoTemporaryFile) {
    TempDir dir;
    // The target is a folder holding a file: the rename fails after the data was written.
    fs::create_directories(dir.path / "busy.dat");
    WriteRaw(dir.file("busy.dat/keep"), {1, 2, 3});
    EXPECT_FALSE(WriteFileAtomically(dir.file("busy.dat"), RandomBytes(10, 1)));
    // The write fails, and the folder that sits in the target's place keeps its file unchanged.
    EXPECT_EQ(ReadFileBytes(dir.file("busy.dat/keep")), (std::vector<std::uint8_t>{1, 2, 3}));
    // The folder does not exist.
    EXPECT_FALSE(WriteFileAtomically(dir.file("missing/x.dat"), RandomBytes(10, 1)));
    // Only busy.dat remains, so neither failed write left a temporary file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(DataFileIo, AnUnwritableFolderLeavesTheOldFileIntact) {
    if (!test::PermissionsBind()) GTEST_SKIP() << "folder permissions do not bind root, nor on Windows";
    TempDir dir;
    const std::string path = dir.file("old.dat");
    auto old = RandomBytes(kDataFileSize, 8);
    WriteRaw(path, old);
    // With write permission gone, no temporary file can be created beside the target, and the old
    // contents must survive the failed write.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(WriteFileAtomically(path, RandomBytes(kDataFileSize, 9)));
    EXPECT_EQ(ReadFileBytes(path), old);
}

#ifndef _WIN32
TEST(DataFileIo, PipesAndDevicesAreWrittenIntoNotReplaced) {
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto bytes = RandomBytes(70000, 3);  // more than a pipe holds at once
    std::optional<std::vector<std::uint8_t>> received;
    // A pipe write blocks once the pipe buffer is full, so the reader runs on its own thread to
    // let WriteFileAtomically finish.
    std::thread reader([&] { received = ReadFileBytes(fifo); });
    std::error_code error;
    EXPECT_TRUE(WriteFileAtomically(fifo, bytes, &error)) << error.message();
    reader.join();
    EXPECT_EQ(received, bytes);
    // The FIFO is still in place and still a FIFO, and no temporary file was added beside it.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    // /dev/stdout on a pipe: a link to /proc/self/fd/N, which leads to a pipe without a path.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string stdoutLike = dir.file("stdout");
    fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), stdoutLike);
    const std::vector<std::uint8_t> few = RandomBytes(100, 4);  // fits in the pipe unread
    // The link is followed to the pipe's write end rather than replaced; 100 bytes fit in the pipe
    // buffer, so no reader is needed yet.
    EXPECT_TRUE(WriteFileAtomically(stdoutLike, few, &error)) << error.message();
    ::close(ends[1]);
    std::vector<std::uint8_t> got(200);
    // read returns the buffered bytes, and a -1 from a failed read becomes size 0 through the max.
    got.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(ends[0], got.data(), got.size()))));
    ::close(ends[0]);
    EXPECT_EQ(got, few);
    EXPECT_TRUE(fs::is_symlink(stdoutLike));
    fs::remove(stdoutLike);

    // /dev/null takes any length and must stay a character device, not be swapped for a regular
    // file.
    EXPECT_TRUE(WriteFileAtomically("/dev/null", bytes));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // /dev/full is checked only where the system has it.
    if (fs::is_character_file("/dev/full")) {
        // The full disk is told as such, not as a vague failure.
        EXPECT_FALSE(WriteFileAtomically("/dev/full", bytes, &error));
        EXPECT_EQ(error, std::errc::no_space_on_device);
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
    // A folder is refused with its reason; a missing folder too.
    EXPECT_FALSE(WriteFileAtomically(dir.path.string(), bytes, &error));
    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_FALSE(WriteFileAtomically(dir.file("missing/x.dat"), bytes, &error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}
#endif

TEST(DataFileIo, ReadHeadStopsAtTheEndOfAShortFile) {
    TempDir dir;
    WriteRaw(dir.file("s"), {'V', '7'});
    // Asking for 4 bytes of a 2-byte file gives the 2 bytes there are; a missing file and a folder
    // both give no value.
    EXPECT_EQ(ReadFileHead(dir.file("s"), 4), (std::vector<std::uint8_t>{'V', '7'}));
    EXPECT_FALSE(ReadFileHead(dir.file("none"), 4));
    EXPECT_FALSE(ReadFileBytes(dir.path.string()));
}
