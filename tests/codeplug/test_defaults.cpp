/*
 * Tests BuildDefaultCodeplug, which fills a Document with the record and identity that a new file
 * starts from, along with the template path and date helpers around it. Built runs the builder
 * against a folder with no templates and a fixed clock, so every value is reproducible. The tests
 * check channels, option words, file-only blocks, golden bytes through EncodeDataFile and the
 * identity record. When the program folder holds a new-document template for the current band, its
 * record is laid over the defaults, while the version tag, the untitled name and the unmodified
 * state are kept.
 */
#include "codeplug/defaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "codeplug/datafile.h"

namespace fs = std::filesystem;
using namespace rq;

namespace {

// A fixed clock keeps the serial numbers and dates in the record the same on every run.
const Clock kMarch5 = [] { return CivilDate{2024, 3, 5}; };

struct TempDir {
    fs::path path;
    TempDir() {
        // The process id plus a random number keeps parallel test runs out of each other's
        // folders; Init is created because templates are looked up in programFolder/Init.
        path = fs::temp_directory_path() /
               ("rq-defaults-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(path / "Init");
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload stops a failed cleanup from throwing out of the destructor.
        fs::remove_all(path, ec);
    }
};

// The default folder does not exist, so no template is found and only the built-in defaults apply.
Document Built(const std::string& programFolder = "/nonexistent-rq-program", const char* band = kBand28) {
    Document doc;
    doc.CurrentBand = band;
    BuildDefaultCodeplug(doc, programFolder, kMarch5);
    return doc;
}

// Takes exactly n bytes so that embedded NULs are kept; building from a const char* alone would
// stop at the first NUL.
std::string Raw(const char* s, std::size_t n) { return std::string(s, n); }

}  // namespace

TEST(Defaults, FirstDocumentHasOneChannelPerGroupAndIsUnmodified) {
    Document doc = Built();
    // A new document starts with working equal to saved, so RecordIsModified reports no change.
    EXPECT_TRUE(doc.untitled);
    EXPECT_EQ(doc.fileName, "new.dat");
    EXPECT_FALSE(RecordIsModified(doc));
    EXPECT_EQ(doc.working, doc.saved);

    const CodeplugRecord& r = doc.working;
    EXPECT_EQ(r.Version.raw(), "Z700");
    EXPECT_EQ(r.CurrentGroup, 0);
    // Group A starts at 28015000; groups B to F step down by 30000 from B's 28145000.
    const char* rx[GroupCount] = {"28015000", "28145000", "28115000", "28085000", "28055000", "28025000"};
    for (int g = 0; g < GroupCount; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(r.GroupChannelCount[g], 1);
        const ChannelEntry& ch = r.slot(g, 1);
        EXPECT_EQ(ch.ChannelNo, 1);
        EXPECT_EQ(ch.InUse, 1);
        EXPECT_EQ(ch.RxFreq.raw(), rx[g]);
        EXPECT_EQ(ch.TxFreq.raw(), rx[g]);
        EXPECT_EQ(ch.ScanAdd, 1);
        EXPECT_EQ(ch.Echo, 1);
        EXPECT_EQ(ch.Busy + ch.HiCut + ch.Plus10k + ch.NbAnl + ch.Rb, 0);
        EXPECT_EQ(ch.DecodeType + ch.EncodeType + ch.DecodeCtcss + ch.EncodeDcs, 0);
        // Each group holds one channel, so slot 2 stays a zero entry.
        EXPECT_EQ(r.slot(g, 2), ChannelEntry{});
    }
}

TEST(Defaults, OptionWordsAndFileOnlyBlocks) {
    const CodeplugRecord r = Built().working;
    // The 51 words are compared as one array, so a change to any single default fails here.
    const std::array<int16_t, OptionWordCount> words = {
        2, 105, 2, 105, 3,  1,  0, 4, 0, 60, 110, 160, 1, 1, 1,   1, 1, 1,  0,  0, 0, 9, 9, 9, 0, 0,
        0, 0,   0, 0,   31, 15, 0, 0, 0, 0,  0,   0,   1, 1, 100, 0, 0, 31, 31, 0, 0, 0, 1, 0, 0,
    };
    EXPECT_EQ(r.OptionalFeatures, words);
    EXPECT_EQ(r.KeyAssignment, (KeyAssignmentBlock{255, 10}));
    EXPECT_EQ(r.ScanInfo, (ScanInfoBlock{0, 255, 31, 51, 1, 3, 3}));

    const DtmfSettingsBlock& d = r.DtmfSettings;
    EXPECT_EQ(d.FirstDigitDelay, 10);
    EXPECT_EQ(d.DtmfSideTone, 1);
    EXPECT_EQ(d.AutoResetTimer, 10);
    EXPECT_EQ(d.IdCode.raw(), "000       ");
    // StunCode and the message lines use the empty form: a NUL, then spaces up to the field width.
    EXPECT_EQ(d.StunCode.raw(), Raw("\0         ", 10));
    EXPECT_EQ(d.DtmfSpeed + d.FirstDigitTime + d.StarHashTone + d.DCodeAssignment + d.GroupCode + d.CallAlert +
                  d.Transpond + d.ClearToTranspond + d.StunType,
              0);
    EXPECT_EQ(r.FleetSyncSettings, (FleetSyncSettingsBlock{255, 0, 0, 400, 10, 1}));
    EXPECT_EQ(r.DtmfMemoryCount, 0);
    EXPECT_EQ(r.FleetSyncListCount, 0);
    EXPECT_EQ(r.EmbeddedMessage.Line1.raw(), std::string(1, '\0') + std::string(31, ' '));
    EXPECT_EQ(r.EmbeddedMessage.Line2, r.EmbeddedMessage.Line1);
}

TEST(Defaults, TestFrequenciesFromTheFirstLandMobileBand) {
    const CodeplugRecord r = Built().working;
    EXPECT_EQ(r.TestFrequencyCount, 6);
    // Band 0 runs 136-174 MHz; only two integer digits fit the stored form.
    const char* rx[6] = {"1505", "1305", "1795", "155", "152", "154"};
    const char* tx[6] = {"151", "131", "179", "155", "152", "154"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        const TestFrequencyEntry& e = r.TestFrequencies[i];
        EXPECT_EQ(e.Number, i + 1);
        FixedText<8> want;
        // The expected text is built with assignWithNul, so it carries the same NUL and space
        // padding as the stored field.
        want.assignWithNul(rx[i]);
        EXPECT_EQ(e.RxFreq, want);
        want.assignWithNul(tx[i]);
        EXPECT_EQ(e.TxFreq, want);
        EXPECT_EQ(e.RxMark, 15);
        EXPECT_EQ(e.TxMark, 15);
    }
    // Only six entries are filled, so the seventh is still a zero entry.
    EXPECT_EQ(r.TestFrequencies[6], TestFrequencyEntry{});
}

TEST(Defaults, ModelInfoFromTheCurrentModelBandAndDate) {
    Document doc = Built();
    const ModelInfoBlock& mi = doc.working.ModelInfo;
    EXPECT_EQ(mi.ModelName.raw(), Raw("KM41\0 ", 6));
    EXPECT_EQ(mi.RadioModelName.raw(), Raw("KM41\0 ", 6));
    EXPECT_EQ(mi.ModelCode, 248);
    EXPECT_EQ(mi.BandIndex, 0);
    EXPECT_EQ(mi.RadioBandIndex, 0);
    EXPECT_EQ(mi.RadioRegion, 67);
    // The serial number is the fixed clock's day as eight digits, the DateDigits form.
    EXPECT_EQ(mi.SerialNumber.raw(), "20240305");
    EXPECT_EQ(mi.FirmwareVersion.raw(), "V6.00");

    // The second band sets index 1 in both band fields, and the document's band takes that band's
    // lower limit.
    Document wide = Built("/nonexistent-rq-program", kBand24);
    EXPECT_EQ(wide.working.ModelInfo.BandIndex, 1);
    EXPECT_EQ(wide.working.ModelInfo.RadioBandIndex, 1);
    EXPECT_DOUBLE_EQ(wide.band.low, 24.715);
}

TEST(Defaults, GoldenBytesOfTheDefaultFile) {
    auto b = EncodeDataFile(Built().working);
    // at(off, n) copies n bytes of the encoded file starting at off, so expectations read as
    // strings with their NULs.
    auto at = [&](std::size_t off, std::size_t n) { return std::string(b.begin() + off, b.begin() + off + n); };
    EXPECT_EQ(at(0, 4), "Z700");
    // Six group counts of 1, each a little-endian int16.
    EXPECT_EQ(at(6, 12), Raw("\1\0\1\0\1\0\1\0\1\0\1\0", 12));
    EXPECT_EQ(at(18, 22), Raw("\1\0\1\0"
                              "28015000"
                              "28015000"
                              "\1\0",
                              22));
    // 300 is 5 * 60, the first slot of group F, whose RX is 28025000.
    EXPECT_EQ(at(18 + 50 * 300 + 4, 8), "28025000");
    EXPECT_EQ(at(18018, 6), Raw("KM41\0 ", 6));
    // ModelCode 248 is 0xF8, stored in four bytes, low byte first.
    EXPECT_EQ(at(18024, 4), Raw("\xF8\0\0\0", 4));
    EXPECT_EQ(at(18028, 8), "20240305");
    // RadioRegion 67 is the byte 'C' followed by a zero high byte.
    EXPECT_EQ(at(18049, 2), Raw("C\0", 2));
    EXPECT_EQ(at(18053, 2), Raw("i\0", 2));  // W1 = 105
    EXPECT_EQ(at(18153, 4), Raw("\xFF\0\x0A\0", 4));
    // TestFrequencyCount 6 sits in the two bytes just before the first entry at 18381.
    EXPECT_EQ(at(18379, 2), Raw("\6\0", 2));
}

TEST(Defaults, BuildingAgainStartsFromAZeroRecord) {
    Document doc = Built();
    // Edits to a count, to a slot beyond the count and to an option word must all vanish on a
    // rebuild, so the build starts from an empty record.
    doc.working.GroupChannelCount[3] = 5;
    doc.working.slot(3, 4).RxFreq.assign("29000000");
    doc.working.option(VoxLevel) = 7;
    BuildDefaultCodeplug(doc, "/nonexistent-rq-program", kMarch5);
    EXPECT_EQ(doc.working, Built().working);
}

TEST(Defaults, IdentityRecord) {
    Document doc = Built();
    const ManufacturingRecord& m = doc.identity;
    // The serial is the clock's eight digits followed by 1 padded to eight digits; the date text
    // is padded to 16 bytes with a NUL and spaces.
    EXPECT_EQ(m.SerialNumber.raw(), "2024030500000001");
    EXPECT_EQ(m.ProductionDate.raw(), Raw("2024-03-05\0     ", 16));
    EXPECT_EQ(m.ManufactureCode.raw(), "03-1-E-1");
    EXPECT_EQ(m.UserCode.raw(), "001A");
    EXPECT_EQ(m.MaintenanceDate, m.ProductionDate);
    EXPECT_EQ(m.StockDate, m.ProductionDate);
    EXPECT_EQ(m.SaleDate, m.ProductionDate);
    EXPECT_EQ(m.DealerCode.raw(), Raw("\0", 1) + std::string(15, ' '));
    EXPECT_EQ(m.Seller, m.DealerCode);
    EXPECT_EQ(m.MaintenanceDescription.raw(), Raw("\0", 1) + std::string(95, ' '));
    EXPECT_EQ(m.FirmwareVersion, "V6.00");
    EXPECT_EQ(m.AreaCode, "0595");
    EXPECT_EQ(m.RadioType, "RQ-7700");
}

TEST(Defaults, TemplatePathsFollowTheBand) {
    // The band sets the leading digit of the file name; the _New suffix marks the new-document
    // template.
    EXPECT_EQ(NewDocumentTemplatePath("/opt/rq", kBand28), "/opt/rq/Init/0_RQ-7700_New.dat");
    EXPECT_EQ(NewDocumentTemplatePath("/opt/rq", kBand24), "/opt/rq/Init/1_RQ-7700_New.dat");
    EXPECT_EQ(InitialiseTemplatePath("/opt/rq", kBand24), "/opt/rq/Init/1_RQ-7700.dat");
    // A band that is not recognised falls back to prefix 0.
    EXPECT_EQ(InitialiseTemplatePath("/opt/rq", "odd band"), "/opt/rq/Init/0_RQ-7700.dat");
}

TEST(Defaults, TheNewDocumentTemplateOfTheBandOverlaysTheDefaults) {
    TempDir dir;
    // A template for the wide band only, with another model and tag.
    Document tmpl = Built();
    tmpl.working.EmbeddedMessage.Line1.assign("FROM TEMPLATE");
    tmpl.working.GroupChannelCount[2] = 0;
    tmpl.working.ModelInfo.BandIndex = 1;
    tmpl.working.ModelInfo.ModelName.assignWithNul("693");
    tmpl.working.Version.assign("V600");
    auto bytes = EncodeDataFile(tmpl.working);
    // Only the wide band's template is written, under the name NewDocumentTemplatePath gives for
    // kBand24.
    std::FILE* f = std::fopen((dir.path / "Init" / "1_RQ-7700_New.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    Document narrow = Built(dir.path.string(), kBand28);  // looks for 0_..., which is missing
    // Without a matching template, the result equals a plain default build.
    EXPECT_EQ(narrow.working, Built().working);

    Document wide = Built(dir.path.string(), kBand24);
    EXPECT_EQ(wide.working.EmbeddedMessage.Line1.raw().substr(0, 13), "FROM TEMPLATE");
    EXPECT_EQ(wide.working.GroupChannelCount[2], 0);
    // The template's model name becomes the document's model type, and ModelCode follows that
    // model, while the version tag, the untitled name and the clean state come from the defaults.
    EXPECT_EQ(wide.CurrentModelType, "693");
    EXPECT_EQ(wide.working.ModelInfo.ModelCode, 249);
    EXPECT_EQ(wide.working.Version.raw(), "Z700");
    EXPECT_TRUE(wide.untitled);
    EXPECT_EQ(wide.fileName, "new.dat");
    EXPECT_FALSE(RecordIsModified(wide));

    // The initialise template is a different file.
    EXPECT_FALSE(LoadInitialiseTemplate(wide, dir.path.string()));
    EXPECT_TRUE(LoadNewDocumentTemplate(wide, dir.path.string()));
}

TEST(Defaults, DateForms) {
    // DateDigits packs year, month and day with no separators; ShortDate joins them with dashes.
    EXPECT_EQ(DateDigits({2024, 3, 5}), "20240305");
    EXPECT_EQ(ShortDate({1999, 12, 31}), "1999-12-31");
    // SystemToday reads the real clock, so only ranges can be checked.
    CivilDate today = SystemToday();
    EXPECT_GE(today.year, 2024);
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
}
