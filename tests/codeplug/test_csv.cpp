#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codeplug/csv.h"
#include "codeplug/defaults.h"
#include "codeplug/document.h"

using namespace rq;

namespace {

const BandLimits kBand28Limits{28.0, 29.7};

Document DefaultDoc() {
    Document doc;
    BuildDefaultCodeplug(doc, "/nonexistent-rq-program", [] { return CivilDate{2024, 3, 5}; });
    return doc;
}

ChannelEntry& Add(CodeplugRecord& rec, int g, int no, const char* rx, const char* tx) {
    ChannelEntry& ch = rec.slot(g, ++rec.GroupChannelCount[g]);
    ch = ChannelEntry{};
    ch.ChannelNo = static_cast<int16_t>(no);
    ch.InUse = 1;
    ch.RxFreq.assign(rx);
    ch.TxFreq.assign(tx);
    ch.ScanAdd = 1;
    ch.Echo = 1;
    return ch;
}

void SetTones(ChannelEntry& ch, int16_t dt, int16_t dc, int16_t dd, int16_t et, int16_t ec, int16_t ed) {
    ch.DecodeType = dt;
    ch.DecodeCtcss = dc;
    ch.DecodeDcs = dd;
    ch.EncodeType = et;
    ch.EncodeCtcss = ec;
    ch.EncodeDcs = ed;
}

// A record with every kind of channel: shifts both ways, split, no TX, each tone mode,
// options, skipped channels, channels out of slot order, an empty group.
CodeplugRecord Varied() {
    CodeplugRecord rec = DefaultDoc().working;
    for (int g = 0; g < GroupCount; ++g) rec.GroupChannelCount[g] = 0;
    SetTones(Add(rec, 0, 7, "29620000", "29520000"), 1, 7, 0, 1, 7, 0);   // - shift, TSQL 88.5
    SetTones(Add(rec, 0, 1, "28015000", "28015000"), 0, 0, 0, 1, 12, 0);  // simplex, Tone 103.5
    SetTones(Add(rec, 0, 60, "29600000", "28100000"), 2, 0, 5, 2, 0, 5);  // split, DTCS 036
    SetTones(Add(rec, 0, 2, "28300000", "28400000"), 1, 0, 0, 2, 0, 103); // + shift, DTCS->Tone
    SetTones(Add(rec, 0, 3, "28310000", "28310000"), 2, 0, 1, 0, 0, 0);   // ->DTCS
    SetTones(Add(rec, 0, 4, "28320000", "28320000"), 1, 37, 0, 1, 0, 0);  // Tone->Tone, two tones
    ChannelEntry& off = Add(rec, 1, 12, "29000000", "FFFFFFFF");           // no TX
    off.ScanAdd = 0;
    off.Busy = 1;
    off.Echo = 0;
    off.HiCut = off.Plus10k = off.NbAnl = off.Rb = 1;
    Add(rec, 5, 60, "29700000", "29700000");
    rec.emergencyChannel(0) = 59;
    rec.emergencyChannel(1) = 11;
    rec.emergencyChannel(5) = 59;
    rec.emergencyChannel(2) = rec.emergencyChannel(3) = rec.emergencyChannel(4) = -1;
    return rec;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return out;
}

std::string Errors(const csv::ImportResult& r) {
    std::string s;
    for (const auto& e : r.errors) s += e.Text() + "\n";
    return s;
}

bool SameChannels(const CodeplugRecord& a, const CodeplugRecord& b) {
    Document d;
    d.saved = a;
    d.working = b;
    if (!RecordMatchesSaved(d)) return false;
    // RecordMatchesSaved leaves the tones out; they must survive too.
    for (int g = 0; g < GroupCount; ++g)
        for (int s = 1; s <= a.occupied(g); ++s) {
            const ChannelEntry& x = a.slot(g, s);
            const ChannelEntry& y = b.slot(g, FindSlotByChannelNo(b, g, x.ChannelNo));
            if (ToneToPosition(x.DecodeType, x.DecodeCtcss, x.DecodeDcs) !=
                    ToneToPosition(y.DecodeType, y.DecodeCtcss, y.DecodeDcs) ||
                ToneToPosition(x.EncodeType, x.EncodeCtcss, x.EncodeDcs) !=
                    ToneToPosition(y.EncodeType, y.EncodeCtcss, y.EncodeDcs))
                return false;
        }
    return a.OptionalFeatures == b.OptionalFeatures;
}

}  // namespace

TEST(CsvExport, HeaderAndRowsInTheOtherToolsLayout) {
    const auto lines = Lines(csv::ExportChannels(Varied(), kBand28Limits));
    ASSERT_EQ(lines.size(), 1u + 8u);
    EXPECT_EQ(lines[0],
              "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,"
              "CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE,Group,Channel,Busy,Echo,"
              "HiCut,Plus10k,NbAnl,Rb");
    // Group A in channel order whatever the slot order, then B, then F.
    EXPECT_EQ(lines[1], "1,,28.015000,,0.000000,Tone,103.5,88.5,023,NN,023,Tone->Tone,FM,10.00,,,,,,,,A,1,0,1,0,0,0,0");
    EXPECT_EQ(lines[2], "2,,28.300000,+,0.100000,Cross,88.5,67.0,754,NN,023,DTCS->Tone,FM,10.00,,,,,,,,A,2,0,1,0,0,0,0");
    EXPECT_EQ(lines[3], "3,,28.310000,,0.000000,Cross,88.5,88.5,023,NN,025,->DTCS,FM,10.00,,,,,,,,A,3,0,1,0,0,0,0");
    EXPECT_EQ(lines[4], "4,,28.320000,,0.000000,Cross,67.0,250.3,023,NN,023,Tone->Tone,FM,10.00,,,,,,,,A,4,0,1,0,0,0,0");
    EXPECT_EQ(lines[5], "7,,29.620000,-,0.100000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,FM,10.00,,,,,,,,A,7,0,1,0,0,0,0");
    EXPECT_EQ(lines[6], "60,,29.600000,split,28.100000,DTCS,88.5,88.5,036,NN,023,Tone->Tone,FM,10.00,,,,,,,,A,60,0,1,0,0,0,0");
    EXPECT_EQ(lines[7], "72,,29.000000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,10.00,S,,,,,,,B,12,1,0,1,1,1,1");
    EXPECT_EQ(lines[8], "360,,29.700000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,10.00,,,,,,,,F,60,0,1,0,0,0,0");
}

TEST(CsvRoundTrip, ExportThenImportGivesBackTheSameChannels) {
    const CodeplugRecord source = Varied();
    const std::string text = csv::ExportChannels(source, kBand28Limits);

    // Into a fresh default codeplug (different channels, one per group) ...
    Document target = DefaultDoc();
    const auto r = csv::ImportChannels(text, target.working, target.band);
    ASSERT_TRUE(r.ok) << Errors(r);
    EXPECT_EQ(r.channels, 8);
    // ... groups A, B and F hold the file's channels, C, D and E (no rows) keep their own ...
    CodeplugRecord expected = source;
    for (int g : {2, 3, 4}) {
        expected.GroupChannelCount[g] = target.saved.GroupChannelCount[g];
        expected.ChannelSlots[g] = target.saved.ChannelSlots[g];
    }
    expected.OptionalFeatures = target.working.OptionalFeatures;  // options are not in the file
    EXPECT_TRUE(SameChannels(expected, target.working));
    EXPECT_EQ(target.working.occupied(2), 1);
    // ... and the channels of the file come out of it unchanged.
    CodeplugRecord fileOnly = target.working;
    for (int g : {2, 3, 4}) fileOnly.GroupChannelCount[g] = 0;
    EXPECT_EQ(csv::ExportChannels(fileOnly, target.band), text);

    // The emergency channels that still exist are kept; others move to an existing one.
    EXPECT_EQ(target.working.emergencyChannel(0), 0);   // channel 1, in both
    EXPECT_EQ(target.working.emergencyChannel(1), 11);  // the old channel 1 is gone: channel 12

    // Into the same codeplug: nothing at all changes.
    CodeplugRecord same = source;
    ASSERT_TRUE(csv::ImportChannels(text, same, kBand28Limits).ok);
    EXPECT_TRUE(SameChannels(source, same));
    EXPECT_EQ(same.emergencyChannel(0), 59);
    EXPECT_EQ(same.emergencyChannel(1), 11);
}

TEST(CsvImport, FilesWrittenInTheOtherToolsStyle) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string bom = "\xEF\xBB\xBF";
    const std::vector<Case> cases = {
        {"two columns only", "Location,Frequency\n1,28.4\n2,28.5\n"},
        {"BOM, comments, LF and blank lines",
         bom + "# exported by another tool\nLocation,Frequency\r\n\r\n# a note\n1,28.400000\n2,28.500000\n"},
        {"columns in another order, quoted cells, unknown columns",
         "Name,Frequency,Location,Comment,Whatever\r\n\"Net, 10m\",28.400000,1,\"say \"\"hi\"\"\",x\r\n"
         "\"two\nlines\",\"28.500000\",2,,\r\n"},
        {"units in the frequency", "Location,Frequency\n1,28.4 MHz\n2,28500 kHz\n"},
        {"rows without a frequency are skipped", "Location,Frequency,Name\n1,28.4,a\n5,,empty\n2,28.5,b\n"},
    };
    for (const auto& c : cases) {
        Document doc = DefaultDoc();
        const auto r = csv::ImportChannels(c.text, doc.working, doc.band);
        ASSERT_TRUE(r.ok) << c.what << "\n" << Errors(r);
        EXPECT_EQ(doc.working.occupied(0), 2) << c.what;
        EXPECT_EQ(doc.working.occupied(1), 1) << c.what;  // no rows for group B: kept
        const ChannelEntry& a1 = doc.working.slot(0, FindSlotByChannelNo(doc.working, 0, 1));
        const ChannelEntry& a2 = doc.working.slot(0, FindSlotByChannelNo(doc.working, 0, 2));
        EXPECT_EQ(CutText(a1.RxFreq.raw()), "28400000") << c.what;
        EXPECT_EQ(CutText(a1.TxFreq.raw()), "28400000") << c.what;
        EXPECT_EQ(CutText(a2.RxFreq.raw()), "28500000") << c.what;
    }
}

TEST(CsvImport, ToneModesAndDuplexOfOtherTools) {
    // A CHIRP-style file: rToneFreq serves Tone, cToneFreq TSQL, and the RX side of Cross.
    const std::string text =
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip\n"
        "1,,29.620000,-,0.100000,Tone,100.0,88.5,023,NN,FM,5.00,\n"
        "2,,29.600000,split,28.100000,TSQL,88.5,123.0,023,NN,NFM,5.00,S\n"
        "3,,28.400000,+,0.1,DTCS,88.5,88.5,23,NN,FM,5.00,\n"
        "4,,28.500000,,0,Cross,67,71.9,023,NN,FM,5.00,\n"  // no CrossMode column: Tone->Tone
        "5,,28.600000,off,0,,88.5,88.5,023,NN,FM,5.00,\n";
    Document doc = DefaultDoc();
    const auto r = csv::ImportChannels(text, doc.working, doc.band);
    ASSERT_TRUE(r.ok) << Errors(r);
    const auto ch = [&](int n) -> const ChannelEntry& {
        return doc.working.slot(0, FindSlotByChannelNo(doc.working, 0, n));
    };
    EXPECT_EQ(CutText(ch(1).TxFreq.raw()), "29520000");
    EXPECT_EQ(ToneToPosition(ch(1).EncodeType, ch(1).EncodeCtcss, ch(1).EncodeDcs), ToneListPosition("100.0"));
    EXPECT_EQ(ch(1).DecodeType, 0);
    EXPECT_EQ(CutText(ch(2).TxFreq.raw()), "28100000");
    EXPECT_EQ(ToneToPosition(ch(2).DecodeType, ch(2).DecodeCtcss, ch(2).DecodeDcs), ToneListPosition("123.0"));
    EXPECT_EQ(ToneToPosition(ch(2).EncodeType, ch(2).EncodeCtcss, ch(2).EncodeDcs), ToneListPosition("123.0"));
    EXPECT_EQ(ch(2).ScanAdd, 0);
    EXPECT_EQ(CutText(ch(3).TxFreq.raw()), "28500000");
    EXPECT_EQ(ToneToPosition(ch(3).DecodeType, ch(3).DecodeCtcss, ch(3).DecodeDcs), ToneListPosition("D023N"));
    EXPECT_EQ(ToneToPosition(ch(4).EncodeType, ch(4).EncodeCtcss, ch(4).EncodeDcs), ToneListPosition("67.0"));
    EXPECT_EQ(ToneToPosition(ch(4).DecodeType, ch(4).DecodeCtcss, ch(4).DecodeDcs), ToneListPosition("71.9"));
    EXPECT_EQ(ch(5).TxFreq.raw(), "FFFFFFFF");
}

TEST(CsvImport, ColumnsTheFileLacksComeFromTheReplacedChannel) {
    Document doc = DefaultDoc();
    CodeplugRecord& rec = doc.working;
    ChannelEntry& a1 = rec.slot(0, 1);  // the default group A channel 1
    SetTones(a1, 1, 5, 0, 2, 0, 9);
    a1.Busy = 1;
    a1.ScanAdd = 0;
    const auto r = csv::ImportChannels("Location,Frequency\n1,28.5\n2,28.6\n", rec, doc.band);
    ASSERT_TRUE(r.ok) << Errors(r);
    const ChannelEntry& kept = rec.slot(0, FindSlotByChannelNo(rec, 0, 1));
    EXPECT_EQ(CutText(kept.RxFreq.raw()), "28500000");
    EXPECT_EQ(kept.DecodeCtcss, 5);
    EXPECT_EQ(kept.EncodeDcs, 9);
    EXPECT_EQ(kept.Busy, 1);
    EXPECT_EQ(kept.ScanAdd, 0);
    // A new channel takes the grid's defaults and no tones, whatever its slot held before.
    const ChannelEntry& fresh = rec.slot(0, FindSlotByChannelNo(rec, 0, 2));
    EXPECT_EQ(fresh.ScanAdd, 1);
    EXPECT_EQ(fresh.Echo, 1);
    EXPECT_EQ(fresh.Busy, 0);
    EXPECT_EQ(fresh.DecodeType, 0);
    EXPECT_EQ(fresh.EncodeType, 0);
}

TEST(CsvImport, GroupAndChannelColumnsTakePrecedence) {
    Document doc = DefaultDoc();
    const auto r = csv::ImportChannels("Location,Frequency,Group,Channel\n1,28.4,c,7\n999,28.5,F,60\n61,28.6,,\n",
                                       doc.working, doc.band);
    ASSERT_TRUE(r.ok) << Errors(r);
    EXPECT_NE(FindSlotByChannelNo(doc.working, 2, 7), 0);
    EXPECT_NE(FindSlotByChannelNo(doc.working, 5, 60), 0);
    EXPECT_NE(FindSlotByChannelNo(doc.working, 1, 1), 0);  // from Location 61
    EXPECT_EQ(doc.working.occupied(2), 1);
    EXPECT_EQ(doc.working.occupied(0), 1);  // no rows for group A: its channel stays
}

TEST(CsvImport, ErrorsNameLineAndColumnAndChangeNothing) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> errors;  // expected texts, in order
    };
    const std::string head = "Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity\n";
    const std::vector<Case> cases = {
        {"out of band, unknown tone, duplicate, bad offset, all at once",
         "# comment line counts\n" + head +
             "1,31.000000,,0,,88.5,88.5,023,NN\n"
             "2,28.5,,0,Tone,88.6,88.5,023,NN\n"
             "3,28.5,,0,DTCS,88.5,88.5,024,NN\n"
             "4,28.5,+,2.0,,88.5,88.5,023,NN\n"
             "2,28.6,,0,,88.5,88.5,023,NN\n"
             "5,28.5,,0,DTCS,88.5,88.5,023,RN\n",
         {"line 3, column 2 (Frequency): 31.000000 MHz is outside the band 28.000000 - 29.700000 MHz",
          "line 4, column 6 (rToneFreq): \"88.6\" is not a CTCSS tone of the radio",
          "line 5, column 8 (DtcsCode): \"024\" is not a DCS code of the radio",
          "line 6, column 4 (Offset): transmit frequency 30.500000 MHz is outside the band 28.000000 - 29.700000 MHz",
          "line 7, column 1 (Location): group A channel 2 is already on line 4",
          "line 8, column 9 (DtcsPolarity): the radio has no reversed DCS codes (\"RN\")"}},
        {"short row", "Location,Frequency,Duplex\n1,28.5\n", {"line 2, column 3 (Duplex): the row has 2 cells, the header 3"}},
        {"no header", "1,28.5\n", {"line 1, column 1: the header line has no Location column"}},
        {"bad location and text frequency", "Location,Frequency\n0,28.5\n7,abc\n",
         {"line 2, column 1 (Location): \"0\" is not a location 1-360",
          "line 3, column 2 (Frequency): \"abc\" is not a frequency"}},
        {"unclosed quote", "Location,Frequency\n1,\"28.5\n2,28.6\n", {"line 2, column 2: a quoted cell is never closed"}},
        {"unknown values in the other columns", "Location,Frequency,Duplex,Tone,Skip,Busy,Group\n1,28.5,x,Bogus,Q,2,G\n",
         {"line 2, column 7 (Group): \"G\" is not a group A-F",
          "line 2, column 3 (Duplex): \"x\" is not a duplex (\"\", +, -, split or off)",
          "line 2, column 4 (Tone): \"Bogus\" is not a tone mode (\"\", Tone, TSQL, DTCS or Cross)",
          "line 2, column 5 (Skip): \"Q\" is not a skip mark (\"\" or S)",
          "line 2, column 6 (Busy): \"2\" is not 0 or 1"}},
    };
    for (const auto& c : cases) {
        Document doc = DefaultDoc();
        const CodeplugRecord before = doc.working;
        const auto r = csv::ImportChannels(c.text, doc.working, doc.band);
        EXPECT_FALSE(r.ok) << c.what;
        std::vector<std::string> got;
        for (const auto& e : r.errors) got.push_back(e.Text());
        EXPECT_EQ(got, c.errors) << c.what;
        EXPECT_TRUE(doc.working == before) << c.what;
    }
}

TEST(CsvImport, ValuesAreCheckedAgainstTheDocumentsBand) {
    Document doc = DefaultDoc();
    SetCurrentBand(doc, kBand24);
    EXPECT_TRUE(csv::ImportChannels("Location,Frequency\n1,24.715\n2,30.105\n", doc.working, doc.band).ok);
    const auto r = csv::ImportChannels("Location,Frequency\n1,24.7\n", doc.working, doc.band);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].line, 2);
    EXPECT_EQ(r.errors[0].column, 2);
}

TEST(CsvParse, FrequencyForms) {
    struct Case {
        const char* text;
        bool ok;
        long long hz;
    };
    for (const Case& c : std::vector<Case>{{"28.4", true, 28'400'000},
                                           {"28", true, 28'000'000},
                                           {" 28.4 MHz ", true, 28'400'000},
                                           {"28400 kHz", true, 28'400'000},
                                           {"28400000 Hz", true, 28'400'000},
                                           {"28.0000005", true, 28'000'001},
                                           {"-28.4", false, 0},
                                           {"28,4", false, 0},
                                           {"", false, 0},
                                           {"MHz", false, 0}}) {
        long long hz = 0;
        EXPECT_EQ(csv::ParseFrequencyHz(c.text, hz), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(hz, c.hz) << c.text;
        }
    }
}
