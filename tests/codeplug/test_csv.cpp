/*
 * Tests the CSV exchange of channel lists. Export follows the 28-column layout of another tool,
 * and import must read files written by many tools and spreadsheets. A refused file is reported
 * with line and column and leaves the record unchanged. Tests build their documents from the
 * default codeplug (one channel per group) or from a group A of four channels, and compare
 * channels by group and number because slot order is free. An independent reader that applies the
 * community tool's rules checks that exported files load there with the same frequencies, tones
 * and scan marks. Import options cover merging or replacing groups, placing rows from a chosen
 * channel, staying within a group and leaving out rows that do not fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "codeplug/csv.h"
#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "fixtures/channels.h"

using namespace rq;

namespace {

// The same limits as the default document's band, as the error texts "28.000000 - 29.700000 MHz"
// show.
const BandLimits kBand28Limits{28.0, 29.7};

// The date comes from a lambda that returns a fixed day, so the built codeplug does not depend on
// the day the test runs.
Document DefaultDoc() {
    Document doc;
    BuildDefaultCodeplug(doc, "/nonexistent-rq-program", [] { return CivilDate{2024, 3, 5}; });
    return doc;
}

// The arguments are decode type, CTCSS index and DCS index, then the same three for encode.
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
    // Zeroing each group's count empties every group before the channels are added. AddChannel
    // takes the group index, the channel number, and RX and TX in stored form, and returns the new
    // entry for further settings.
    CodeplugRecord rec = DefaultDoc().working;
    for (int g = 0; g < GroupCount; ++g) rec.GroupChannelCount[g] = 0;
    SetTones(AddChannel(rec, 0, 7, "29620000", "29520000"), 1, 7, 0, 1, 7, 0);    // - shift, TSQL 88.5
    SetTones(AddChannel(rec, 0, 1, "28015000", "28015000"), 0, 0, 0, 1, 12, 0);   // simplex, Tone 103.5
    SetTones(AddChannel(rec, 0, 60, "29600000", "28100000"), 2, 0, 5, 2, 0, 5);   // split, DTCS 036
    SetTones(AddChannel(rec, 0, 2, "28300000", "28400000"), 1, 0, 0, 2, 0, 103);  // + shift, DTCS->Tone
    SetTones(AddChannel(rec, 0, 3, "28310000", "28310000"), 2, 0, 1, 0, 0, 0);    // ->DTCS
    SetTones(AddChannel(rec, 0, 4, "28320000", "28320000"), 1, 37, 0, 1, 0, 0);   // Tone->Tone, two tones
    // A TX of "FFFFFFFF" marks a channel with no transmit frequency; it exports as duplex "off".
    ChannelEntry& off = AddChannel(rec, 1, 12, "29000000", "FFFFFFFF");           // no TX
    off.ScanAdd = 0;
    off.Busy = 1;
    off.Echo = 0;
    off.HiCut = off.Plus10k = off.NbAnl = off.Rb = 1;
    AddChannel(rec, 5, 60, "29700000", "29700000");
    // Emergency channels are indexes from zero: 59 is channel 60 and 11 is channel 12. −1 marks
    // groups C to E, which hold no channel.
    rec.emergencyChannel(0) = 59;
    rec.emergencyChannel(1) = 11;
    rec.emergencyChannel(5) = 59;
    rec.emergencyChannel(2) = rec.emergencyChannel(3) = rec.emergencyChannel(4) = -1;
    return rec;
}

// Splits on CRLF only. The last piece is kept even without a line end, and a text that ends in
// CRLF yields no trailing empty line because the loop stops at its end.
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

// Joins every error text, one per line, for failure messages and exact comparisons.
std::string Errors(const csv::ImportResult& r) {
    std::string s;
    for (const auto& e : r.errors) s += e.Text() + "\n";
    return s;
}

// a goes in as saved and b as working, so RecordMatchesSaved compares the two. Channels of a are
// then matched in b by number rather than slot, and their tones are compared as list positions, so
// an index the tone type does not use may differ.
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

// Rows go group by group in channel-number order, and Location is group × 60 + channel: B12 is 72
// and F60 is 360. Tones are written in the other tool's terms. A1 sends 103.5 only (Tone), and A7
// uses 88.5 both ways (TSQL). A2 sends D754N and listens for 67.0, so it is Cross DTCS->Tone, with
// 754 in DtcsCode and 67.0 in cToneFreq. Unused cells hold 88.5 and 023. A60's split puts its TX
// frequency in Offset, and B12 has no TX ("off"), Skip S and its option flags set.
TEST(CsvExport, HeaderAndRowsInTheOtherToolsLayout) {
    const auto lines = Lines(csv::ExportChannels(Varied(), kBand28Limits));
    // One header line plus the eight channels of Varied().
    ASSERT_EQ(lines.size(), 1u + 8u);
    EXPECT_EQ(lines[0],
              "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,"
              "CrossMode,Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE,Group,Channel,Busy,Echo,"
              "HiCut,Plus10k,NbAnl,Rb");
    // Group A in channel order whatever the slot order, then B, then F.
    EXPECT_EQ(lines[1],
              "1,,28.015000,,0.000000,Tone,103.5,88.5,023,NN,023,Tone->Tone,FM,10.00,,,,,,,A,1,0,1,0,0,0,0");
    EXPECT_EQ(lines[2],
              "2,,28.300000,+,0.100000,Cross,88.5,67.0,754,NN,023,DTCS->Tone,FM,10.00,,,,,,,A,2,0,1,0,0,0,0");
    EXPECT_EQ(lines[3], "3,,28.310000,,0.000000,Cross,88.5,88.5,023,NN,025,->DTCS,FM,10.00,,,,,,,A,3,0,1,0,0,0,0");
    EXPECT_EQ(lines[4],
              "4,,28.320000,,0.000000,Cross,67.0,250.3,023,NN,023,Tone->Tone,FM,10.00,,,,,,,A,4,0,1,0,0,0,0");
    EXPECT_EQ(lines[5],
              "7,,29.620000,-,0.100000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,FM,10.00,,,,,,,A,7,0,1,0,0,0,0");
    EXPECT_EQ(
        lines[6],
        "60,,29.600000,split,28.100000,DTCS,88.5,88.5,036,NN,023,Tone->Tone,FM,10.00,,,,,,,A,60,0,1,0,0,0,0");
    EXPECT_EQ(lines[7],
              "72,,29.000000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,10.00,S,,,,,,B,12,1,0,1,1,1,1");
    EXPECT_EQ(lines[8],
              "360,,29.700000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,10.00,,,,,,,F,60,0,1,0,0,0,0");
}

TEST(CsvRoundTrip, ExportThenImportGivesBackTheSameChannels) {
    const CodeplugRecord source = Varied();
    const std::string text = csv::ExportChannels(source, kBand28Limits);

    // Into a fresh default codeplug (different channels, one per group), replacing the
    // groups the file has rows for ...
    Document target = DefaultDoc();
    // With replaceGroups, each group the file has rows for is emptied before the rows go in.
    csv::ImportOptions replace;
    replace.replaceGroups = true;
    const auto r = csv::ImportChannels(text, target.working, target.band, replace);
    ASSERT_TRUE(r.ok) << Errors(r);
    EXPECT_EQ(r.channels, 8);
    // ... groups A, B and F hold the file's channels, C, D and E (no rows) keep their own ...
    CodeplugRecord expected = source;
    for (int g : {2, 3, 4}) {
        // Groups C, D and E have no rows, so the expectation takes them from the target.
        expected.GroupChannelCount[g] = target.saved.GroupChannelCount[g];
        expected.ChannelSlots[g] = target.saved.ChannelSlots[g];
    }
    expected.OptionalFeatures = target.working.OptionalFeatures;  // options are not in the file
    EXPECT_TRUE(SameChannels(expected, target.working));
    EXPECT_EQ(target.working.occupied(2), 1);
    // ... and the channels of the file come out of it unchanged.
    CodeplugRecord fileOnly = target.working;
    for (int g : {2, 3, 4}) fileOnly.GroupChannelCount[g] = 0;
    // Exporting only the file's groups from the target gives the imported text back byte for byte.
    EXPECT_EQ(csv::ExportChannels(fileOnly, target.band), text);

    // The emergency channels that still exist are kept; others move to an existing one.
    EXPECT_EQ(target.working.emergencyChannel(0), 0);   // channel 1, in both
    EXPECT_EQ(target.working.emergencyChannel(1), 11);  // the old channel 1 is gone: channel 12

    // Into the same codeplug: nothing at all changes, merging or replacing.
    for (const bool replaceGroups : {false, true}) {
        CodeplugRecord same = source;
        csv::ImportOptions o;
        o.replaceGroups = replaceGroups;
        ASSERT_TRUE(csv::ImportChannels(text, same, kBand28Limits, o).ok);
        EXPECT_TRUE(SameChannels(source, same)) << replaceGroups;
        EXPECT_EQ(same.emergencyChannel(0), 59);
        EXPECT_EQ(same.emergencyChannel(1), 11);
    }
}

// ASCII text as UTF-16LE with its byte-order mark.
std::string Utf16Le(std::string_view ascii) {
    // FF FE is the UTF-16LE byte-order mark; each ASCII character is followed by a zero high byte.
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += {c, '\0'};
    return out;
}

// Every file here must give the same result: A1 at 28.4 MHz and A2 at 28.5 MHz, each with TX equal
// to RX, and group B untouched. The files differ in byte-order marks, comments, line ends, blank
// lines, column order, extra columns and quoting. Others use units (28500 kHz), non-breaking or
// ideographic spaces, ';' or tab separators with decimal commas, no header, or UTF-16 text.
TEST(CsvImport, FilesWrittenInTheOtherToolsStyle) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The UTF-8 byte-order mark.
    const std::string bom = "\xEF\xBB\xBF";
    const std::vector<Case> cases = {
        {"two columns only", "Location,Frequency\n1,28.4\n2,28.5\n"},
        {"BOM, comments, LF and blank lines",
         bom + "# exported by another tool\nLocation,Frequency\r\n\r\n# a note\n1,28.400000\n2,28.500000\n"},
        {"columns in another order, quoted cells, unknown columns",
         "Name,Frequency,Location,Comment,Whatever\r\n\"Net, 10m\",28.400000,1,\"say \"\"hi\"\"\",x\r\n"
         "\"two\nlines\",\"28.500000\",2,,\r\n"},
        {"units in the frequency", "Location,Frequency\n1,28.4 MHz\n2,28500 kHz\n"},
        {"no-break and ideographic spaces around the values (a web page's table, a Chinese IME)",
         "Location,Frequency\n1,\xC2\xA0"
         "28.4\xC2\xA0MHz\n\xE3\x80\x80"
         "2,28.5\xE3\x80\x80\n"},
        {"a header that ends in a comma", "Location,Frequency,\n1,28.4\n2,28.5,\n"},
        {"rows without a frequency are skipped", "Location,Frequency,Name\n1,28.4,a\n5,,empty\n2,28.5,b\n"},
        // What spreadsheets write where the decimal mark is a comma: ';' between cells.
        {"Excel in a German locale",
         bom + "Location;Name;Frequency;Offset\r\n1;\"Relais; Nord\";28,400000;0,000000\r\n"
               "2;Ruf;28,5;0\r\n"},
        {"an empty row above the header, as a spreadsheet saves it",
         ";;;\r\n\t \r\nLocation;Frequency;;\r\n1;28,4;;\r\n2;28,5;;\r\n"},
        {"no header, ';' and decimal commas", "1;a;28,4;;0,0\n2;b;28,500000 MHz;;0\n"},
        {"a quoted decimal comma in a ',' file", "Location,Frequency\n1,\"28,4\"\n2,28.5\n"},
        {"tab-separated, last line without a line end", "Location\tName\tFrequency\n1\tCall\t28.4\n2\t\t28.5"},
        {"UTF-16 text with tabs (a spreadsheet's Unicode text)",
         Utf16Le("Location\tFrequency\r\n1\t28.4\r\n2\t28.5\r\n")},
        // Past the other tools' 21 columns: a column of the user's own, as every row has it.
        {"no header, a note after the standard columns",
         "1,,28.4,,0,,88.5,88.5,023,NN,023,Tone->Tone,FM,10.00,,,,,,,,note\n"
         "2,,28.5,,0,,88.5,88.5,023,NN,023,Tone->Tone,FM,10.00,,,,,,,,other note\n"},
    };
    for (const auto& c : cases) {
        Document doc = DefaultDoc();
        const auto r = csv::ImportChannels(c.text, doc.working, doc.band);
        ASSERT_TRUE(r.ok) << c.what << "\n" << Errors(r);
        // The default A1 is replaced and A2 is added, so group A holds two channels.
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
    // Row 1 shifts down 0.1 MHz from 29.62 to 29.52 and, as Tone, only sends rToneFreq 100.0. Row
    // 2 is a split with TX 28.1, uses TSQL both ways on cToneFreq 123.0, and its S mark clears
    // ScanAdd. Row 3's code "23" is read as D023N. Row 4 is Cross with no CrossMode column, so it
    // sends 67.0 and listens for 71.9. Row 5 is "off" and gets the no-TX mark.
    Document doc = DefaultDoc();
    const auto r = csv::ImportChannels(text, doc.working, doc.band);
    ASSERT_TRUE(r.ok) << Errors(r);
    // Channels are found by number, since the slot a row lands in is not fixed.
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

// Tone cells may carry "Hz" in any case and surrounding spaces, and "100" means 100.0. DCS codes
// may be written without D and N, in lower case, or with two digits. Tone modes "Off" and "none"
// both leave no tone, even with a frequency in rToneFreq.
TEST(CsvImport, TonesWrittenTheWaysPeopleWriteThem) {
    struct Case {
        const char* tone;
        const char* rTone;
        const char* code;
        const char* encode;  // the tone list's text, "" for none
    };
    for (const Case& c : std::vector<Case>{{"Tone", "88.5 Hz", "", "88.5"},
                                           {"Tone", " 100 hz ", "", "100.0"},
                                           {"DTCS", "", "D023N", "D023N"},
                                           {"DTCS", "", "d754n", "D754N"},
                                           {"DTCS", "", "D23N", "D023N"},
                                           {"Off", "", "", ""},
                                           {"none", "67.0", "", ""}}) {
        Document doc = DefaultDoc();
        // rToneFreq is quoted so the spaces and the unit reach the cell as written.
        const std::string text = std::string("Location,Frequency,Tone,rToneFreq,DtcsCode\n1,28.4,") + c.tone +
                                 ",\"" + c.rTone + "\"," + c.code + "\n";
        const auto r = csv::ImportChannels(text, doc.working, doc.band);
        ASSERT_TRUE(r.ok) << text << Errors(r);
        const ChannelEntry& a1 = doc.working.slot(0, FindSlotByChannelNo(doc.working, 0, 1));
        // An empty expected text means no tone, which is list position 0.
        EXPECT_EQ(ToneToPosition(a1.EncodeType, a1.EncodeCtcss, a1.EncodeDcs),
                  *c.encode ? ToneListPosition(c.encode) : 0)
            << text;
    }
    // Reversed polarity stays refused: the radio has none.
    Document doc = DefaultDoc();
    EXPECT_FALSE(
        csv::ImportChannels("Location,Frequency,Tone,DtcsCode\n1,28.4,DTCS,D023I\n", doc.working, doc.band).ok);
}

// A list of frequencies without channel numbers goes in from a chosen channel; without
// one it is refused with that advice. Group with Channel is a place of its own.
TEST(CsvImport, ListsWithoutLocationArePlacedOrNamedByGroupAndChannel) {
    // placeFrom takes a group index from 0 and a channel number from 1: {1, 5} is B5, so the
    // second row lands in B6. The ';' separator and the decimal comma are recognised with no
    // Location column at all.
    csv::ImportOptions place;
    place.placeFrom = std::pair<int, int>{1, 5};
    Document doc = DefaultDoc();
    auto r = csv::ImportChannels("Name;Frequency\nRuf;28,4\nNetz;28,5\n", doc.working, doc.band, place);
    ASSERT_TRUE(r.ok) << Errors(r);
    EXPECT_EQ(CutText(doc.working.slot(1, FindSlotByChannelNo(doc.working, 1, 6)).RxFreq.raw()), "28500000");

    // A group letter and a channel number name a place without Location; C is group index 2.
    r = csv::ImportChannels("Group,Channel,Frequency\nC,7,28.4\n", doc.working, doc.band);
    ASSERT_TRUE(r.ok) << Errors(r);
    EXPECT_NE(FindSlotByChannelNo(doc.working, 2, 7), 0);

    // A single column has no separator to guess from: a spreadsheet in a German locale
    // writes its frequencies with decimal commas and nothing between cells.
    r = csv::ImportChannels("Frequency\r\n28,4\r\n28,61\r\n", doc.working, doc.band, place);
    ASSERT_TRUE(r.ok) << Errors(r);
    EXPECT_EQ(CutText(doc.working.slot(1, FindSlotByChannelNo(doc.working, 1, 6)).RxFreq.raw()), "28610000");

    const CodeplugRecord before = doc.working;
    r = csv::ImportChannels("Name,Frequency\nx,28.4\n", doc.working, doc.band);
    EXPECT_EQ(Errors(r),
              "line 1, column 1: the header has no Location column, so the rows have no channel numbers: place "
              "them from a chosen channel\n");
    EXPECT_TRUE(doc.working == before);
}

// Replacing an existing channel changes only the columns the file has; the tones, Busy and ScanAdd
// stay.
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

// Group and Channel win over Location. Row 1 goes to C7 though Location says 1, and the group
// letter may be lower case. The invalid Location 999 is not checked because F60 is named. With
// both cells empty, Location 61 gives group (61 − 1) / 60 = 1 and channel 1, so B1.
TEST(CsvImport, GroupAndChannelColumnsTakePrecedence) {
    Document doc = DefaultDoc();
    const auto r = csv::ImportChannels("Location,Frequency,Group,Channel\n1,28.4,c,7\n999,28.5,F,60\n61,28.6,,\n",
                                       doc.working, doc.band);
    ASSERT_TRUE(r.ok) << Errors(r);
    EXPECT_NE(FindSlotByChannelNo(doc.working, 2, 7), 0);
    EXPECT_NE(FindSlotByChannelNo(doc.working, 5, 60), 0);
    EXPECT_NE(FindSlotByChannelNo(doc.working, 1, 1), 0);  // from Location 61
    EXPECT_EQ(doc.working.occupied(2), 2);                 // the default C1 stays beside C7
    EXPECT_EQ(doc.working.occupied(0), 1);                 // no rows for group A: its channel stays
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
        {"short row",
         "Location,Frequency,Duplex\n1,28.5\n",
         {"line 2, column 3 (Duplex): the row has 2 cells, the header 3"}},
        {"neither a header nor channel rows",
         "1,28.5\n",
         {"line 1, column 1: these are not channel rows: a channel list begins with a header line that starts "
          "with Location, or its rows begin with a channel number, a name and a frequency"}},
        {"columns lined up with spaces, as a forum post shows them",
         "Location  Name      Frequency\n1         Calling   28.400\n",
         {"line 1, column 1: the columns are lined up with spaces, which cannot be told from the spaces inside a "
          "cell: separate the cells with commas, semicolons or tabs"}},
        {"bad location and text frequency",
         "Location,Frequency\n0,28.5\n7,abc\n",
         {"line 2, column 1 (Location): \"0\" is not a location 1-360",
          "line 3, column 2 (Frequency): \"abc\" is not a frequency"}},
        {"a comma that may be a thousands separator is not guessed at",
         "Location,Frequency\n1,\"28,400 kHz\"\n",
         {"line 2, column 2 (Frequency): \"28,400 kHz\" is not a frequency"}},
        {"bytes of a Latin-1 file are shown as bytes",
         "Location,Frequency,Tone,rToneFreq\n1,\xB1"
         "28.5,Tone,88.5\xA0Hz\n",
         {"line 2, column 2 (Frequency): \"\\xB128.5\" is not a frequency",
          "line 2, column 4 (rToneFreq): \"88.5\\xA0Hz\" is not a CTCSS tone of the radio"}},
        {"cells that slipped past the header: a decimal comma in a comma-separated file",
         "Location,Frequency,Name\n1,28,400,Call\n2,28.5,x,,\n",
         {"line 2, column 4: the row has 4 cells, the header 3: \"Call\" belongs to no column"}},
        {"a slipped decimal comma under a header that ends in a comma",
         "Location,Frequency,\n1,28,4\n",
         {"line 2, column 3: the row has 3 cells, the header 2: \"4\" belongs to no column"}},
        {"Group and Channel without Location: a row without its group",
         "Group,Channel,Frequency\nA,1,28.4\n,2,28.5\n",
         {"line 3, column 1 (Group): \"\" is not a group A-F"}},
        {"rows read by position take the first row's cells",
         "1,,28.4\n2,,28.5,+,0.1\n",
         {"line 2, column 4: the row has 5 cells, the header 3: \"+\" belongs to no column"}},
        {"unclosed quote",
         "Location,Frequency\n1,\"28.5\n2,28.6\n",
         {"line 2, column 2: a quoted cell is never closed"}},
        {"unknown values in the other columns",
         "Location,Frequency,Duplex,Tone,Skip,Busy,Group\n1,28.5,x,Bogus,Q,2,G\n",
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

// A bare number is MHz, and the "kHz" and "Hz" units scale it. 28.0000005 MHz is 28000000.5 Hz,
// which rounds to 28000001. A sign, a decimal comma, an empty text or a unit alone is refused.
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

namespace {

// A reader that follows the community tool's rules for its generic CSV, as they are
// written down for us, and nothing of our own code: it refuses what that tool refuses.
struct CommunityChannel {
    // The location is read as a number; every other field keeps its cell text as written, for the
    // checks in CommunityRead.
    int location = 0;
    std::string frequency, duplex, offset, tone, rToneFreq, cToneFreq, dtcsCode, dtcsPolarity, rxDtcsCode,
        crossMode, mode, tStep, skip;
};

// Rows the reader refuses are listed by line in refused; fileError is set when the whole file is
// refused.
struct CommunityLoad {
    std::vector<CommunityChannel> channels;
    std::vector<std::string> refused;  // "line N: why"
    std::string fileError;             // the whole file refused
};

// Splits one line on commas outside quotes, and a doubled quote inside quotes becomes one literal
// quote. The result starts with one empty cell, so an empty line gives one empty cell, and a
// trailing comma gives an empty last cell.
std::vector<std::string> SplitCsvLine(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') cells.back() += '"', ++i;
            else if (c == '"') quoted = false;
            else cells.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

// True only for digits with exactly one point, not in front, and exactly places digits after it.
// With 6, "28.400000" passes, while "28.4", ".400000" and "-28.400000" fail.
bool Decimals(const std::string& t, int places) {
    const auto dot = t.find('.');
    if (dot == std::string::npos || dot == 0 || t.size() - dot - 1 != static_cast<std::size_t>(places))
        return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (i != dot && (t[i] < '0' || t[i] > '9')) return false;
    return true;
}

// An exact, case-sensitive match against the list.
bool OneOf(const std::string& v, std::initializer_list<const char*> list) {
    for (const char* x : list)
        if (v == x) return true;
    return false;
}

// Applies the rules in order: CRLF on every line, leading '#' lines skipped, and a header
// beginning with Location. Then, for each row, it checks the cell count, an empty Power cell and
// the values. A row is refused for the first rule it breaks, and rows without a frequency are
// skipped silently.
CommunityLoad CommunityRead(const std::string& text) {
    CommunityLoad out;
    std::vector<std::string> lines;
    // A missing CRLF anywhere, the last line included, refuses the whole file, so the export must
    // end every line with CRLF.
    for (std::size_t start = 0; start < text.size();) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            out.fileError = "a line does not end in CRLF";
            return out;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    std::map<std::string, std::size_t> col;
    std::size_t header = 0;
    while (header < lines.size() && !lines[header].empty() && lines[header][0] == '#') ++header;
    // rfind at position 0 tests whether the header line starts with "Location", case included.
    if (header == lines.size() || lines[header].rfind("Location", 0) != 0) {
        out.fileError = "no header beginning with Location";
        return out;
    }
    const auto names = SplitCsvLine(lines[header]);
    // Column names map to their index; absent columns take the defaults that get is given below.
    for (std::size_t i = 0; i < names.size(); ++i) col[names[i]] = i;
    for (std::size_t n = header + 1; n < lines.size(); ++n) {
        if (!lines[n].empty() && lines[n][0] == '#') continue;
        const auto cells = SplitCsvLine(lines[n]);
        const auto refuse = [&](const std::string& why) {
            out.refused.push_back("line " + std::to_string(n + 1) + ": " + why);
        };
        // A row with fewer cells than the header has names is refused; extra cells are allowed.
        if (cells.size() < names.size()) {
            refuse("short row");
            continue;
        }
        const auto get = [&](const char* name, const char* absent) {
            auto it = col.find(name);
            return it == col.end() ? std::string(absent) : cells[it->second];
        };
        if (col.count("Power") && cells[col["Power"]].empty()) {
            refuse("empty power cell");
            continue;
        }
        CommunityChannel c;
        c.location = std::stoi(get("Location", "0"));
        c.frequency = get("Frequency", "");
        if (c.frequency.empty()) continue;
        c.duplex = get("Duplex", "");
        c.offset = get("Offset", "0.000000");
        c.tone = get("Tone", "");
        c.rToneFreq = get("rToneFreq", "88.5");
        // With no cToneFreq column the RX tone defaults to rToneFreq, and RxDtcsCode defaults to
        // DtcsCode.
        c.cToneFreq = get("cToneFreq", c.rToneFreq.c_str());
        c.dtcsCode = get("DtcsCode", "023");
        c.dtcsPolarity = get("DtcsPolarity", "NN");
        c.rxDtcsCode = get("RxDtcsCode", c.dtcsCode.c_str());
        c.crossMode = get("CrossMode", "Tone->Tone");
        c.mode = get("Mode", "FM");
        c.tStep = get("TStep", "5.00");
        c.skip = get("Skip", "");
        // Both DCS codes must be exactly three octal digits, so "23" is refused here although our
        // import takes it.
        const bool dcsOk =
            c.dtcsCode.size() == 3 && c.dtcsCode.find_first_not_of("01234567") == std::string::npos &&
            c.rxDtcsCode.size() == 3 && c.rxDtcsCode.find_first_not_of("01234567") == std::string::npos;
        // Frequency and offset need exactly six decimals and tone frequencies exactly one, so an
        // export that wrote 28.4 or 100 would be refused.
        if (!Decimals(c.frequency, 6) || !Decimals(c.offset, 6)) refuse("frequency or offset");
        else if (!OneOf(c.duplex, {"", "+", "-", "split", "off"})) refuse("Duplex " + c.duplex);
        else if (!OneOf(c.tone, {"", "Tone", "TSQL", "DTCS", "Cross"})) refuse("Tone " + c.tone);
        else if (!Decimals(c.rToneFreq, 1) || !Decimals(c.cToneFreq, 1)) refuse("tone frequency");
        else if (!dcsOk) refuse("DCS code");
        else if (!OneOf(c.dtcsPolarity, {"NN", "NR", "RN", "RR"})) refuse("DtcsPolarity " + c.dtcsPolarity);
        else if (!OneOf(c.crossMode, {"Tone->Tone", "Tone->DTCS", "DTCS->Tone", "DTCS->DTCS", "Tone->", "DTCS->",
                                      "->Tone", "->DTCS"}))
            refuse("CrossMode " + c.crossMode);
        else if (!OneOf(c.mode, {"FM", "NFM", "AM", "USB", "LSB", "CW"})) refuse("Mode " + c.mode);
        else if (!OneOf(c.tStep,
                        {"2.50", "5.00", "6.25", "10.00", "12.50", "15.00", "20.00", "25.00", "50.00", "100.00"}))
            refuse("TStep " + c.tStep);
        else if (!OneOf(c.skip, {"", "S"})) refuse("Skip " + c.skip);
        else out.channels.push_back(c);
    }
    // A file whose rows are all refused or skipped is refused as a whole.
    if (out.channels.empty()) out.fileError = "No channels found";
    return out;
}

// Rounds to the nearest hertz: "28.400000" gives 28400000.
long long Hz(const std::string& mhz) { return std::llround(std::stod(mhz) * 1e6); }

// A channel as the community tool understood it, in the radio's own terms.
struct Understood {
    long long rx = 0;
    std::optional<long long> tx;
    std::string encode, decode;  // tone list texts: "Off", "88.5", "D023N"
    bool scanned = true;
};

// Duplex "" is simplex, + and − add or subtract Offset, split takes Offset as the TX frequency,
// and "off" or any other value leaves no TX. Tone sends rToneFreq only, TSQL uses cToneFreq both
// ways, and DTCS uses DtcsCode both ways with normal polarity. Cross splits CrossMode at "->": the
// left side sets what is sent and the right side what is listened for, so "->DTCS" sends nothing
// and listens for RxDtcsCode.
Understood FromCommunity(const CommunityChannel& c) {
    Understood u;
    u.rx = Hz(c.frequency);
    if (c.duplex == "") u.tx = u.rx;
    else if (c.duplex == "+") u.tx = u.rx + Hz(c.offset);
    else if (c.duplex == "-") u.tx = u.rx - Hz(c.offset);
    else if (c.duplex == "split") u.tx = Hz(c.offset);
    const auto dcs = [](const std::string& code) { return "D" + code + "N"; };
    u.encode = u.decode = "Off";
    if (c.tone == "Tone") u.encode = c.rToneFreq;
    if (c.tone == "TSQL") u.encode = u.decode = c.cToneFreq;
    if (c.tone == "DTCS") u.encode = u.decode = dcs(c.dtcsCode);
    if (c.tone == "Cross") {
        const auto arrow = c.crossMode.find("->");
        const std::string txSide = c.crossMode.substr(0, arrow), rxSide = c.crossMode.substr(arrow + 2);
        if (txSide == "Tone") u.encode = c.rToneFreq;
        if (txSide == "DTCS") u.encode = dcs(c.dtcsCode);
        if (rxSide == "Tone") u.decode = c.cToneFreq;
        if (rxSide == "DTCS") u.decode = dcs(c.rxDtcsCode);
    }
    u.scanned = c.skip != "S";
    return u;
}

// The stored digits are read as hertz, which holds for the eight-digit frequencies Varied() uses
// (28015000 is 28,015,000 Hz), and "FFFFFFFF" means no TX. Position 0 is written "Off" to match
// FromCommunity.
Understood FromRecord(const ChannelEntry& ch) {
    Understood u;
    u.rx = std::stoll(CutText(ch.RxFreq.raw()));
    if (ch.TxFreq.raw() != "FFFFFFFF") u.tx = std::stoll(CutText(ch.TxFreq.raw()));
    const auto text = [](int position) { return position == 0 ? std::string("Off") : ToneListText(position); };
    u.encode = text(ToneToPosition(ch.EncodeType, ch.EncodeCtcss, ch.EncodeDcs));
    u.decode = text(ToneToPosition(ch.DecodeType, ch.DecodeCtcss, ch.DecodeDcs));
    u.scanned = ch.ScanAdd != 0;
    return u;
}

}  // namespace

// Every exported row must be accepted and mean the same channel. Location 72 maps back to g = 71 /
// 60 = 1 and no = 71 % 60 + 1 = 12, which is B12.
TEST(CsvExport, LoadsInTheCommunityToolWithEveryChannelAsItIs) {
    const CodeplugRecord source = Varied();
    const CommunityLoad load = CommunityRead(csv::ExportChannels(source, kBand28Limits));
    ASSERT_EQ(load.fileError, "");
    ASSERT_TRUE(load.refused.empty()) << load.refused.front();
    ASSERT_EQ(load.channels.size(), 8u);
    for (const CommunityChannel& c : load.channels) {
        const int g = (c.location - 1) / 60, no = (c.location - 1) % 60 + 1;
        const int slot = FindSlotByChannelNo(source, g, no);
        ASSERT_NE(slot, 0) << c.location;
        const Understood want = FromRecord(source.slot(g, slot)), got = FromCommunity(c);
        EXPECT_EQ(got.rx, want.rx) << c.location;
        EXPECT_EQ(got.tx, want.tx) << c.location;
        EXPECT_EQ(got.encode, want.encode) << c.location;
        EXPECT_EQ(got.decode, want.decode) << c.location;
        EXPECT_EQ(got.scanned, want.scanned) << c.location;
    }
    // The reader itself refuses what the tool refuses: an empty Power cell, row and file.
    const CommunityLoad empty = CommunityRead("Location,Frequency,Power\r\n1,28.400000,\r\n");
    EXPECT_EQ(empty.refused, std::vector<std::string>{"line 2: empty power cell"});
    EXPECT_EQ(empty.fileError, "No channels found");
}

namespace {

// Group A holds channels 1, 6, 12 and 20; the other groups their default channel.
Document GroupAWithFour() {
    Document doc = DefaultDoc();
    CodeplugRecord& rec = doc.working;
    rec.GroupChannelCount[0] = 0;
    AddChannel(rec, 0, 1, "28015000", "28015000");
    AddChannel(rec, 0, 6, "28060000", "28060000").Busy = 1;
    AddChannel(rec, 0, 12, "28120000", "28120000");
    AddChannel(rec, 0, 20, "28200000", "28200000");
    // saved is set equal to the working record, so the document starts with no unsaved change.
    doc.saved = rec;
    return doc;
}

// "-" stands for a channel number the group does not hold.
std::string Rx(const CodeplugRecord& rec, int g, int no) {
    const int slot = FindSlotByChannelNo(rec, g, no);
    return slot ? CutText(rec.slot(g, slot).RxFreq.raw()) : "-";
}

}  // namespace

// The file names A6 and A12, which GroupAWithFour holds, and A30 to A32, which are new. By default
// only those five channels change: group A grows from 4 to 7, A1 and A20 stay, and A6 keeps its
// Busy flag because the file has no Busy column. The summary counts USB and CW as modes the radio
// lacks, but not NFM or an empty mode.
TEST(CsvImport, WritesOnlyTheNamedChannelsUnlessWholeGroupsAreReplaced) {
    const std::string text =
        "Location,Name,Frequency,Mode,Comment\n"
        "6,Net,28.600000,FM,\n"
        "12,,28.700000,USB,\n"
        "30,,28.800000,CW,calling\n"
        "31,,28.810000,NFM,\n"
        "32,,28.820000,,\n";
    {
        Document doc = GroupAWithFour();
        const auto r = csv::ImportChannels(text, doc.working, doc.band);
        ASSERT_TRUE(r.ok) << Errors(r);
        EXPECT_EQ(r.Summary(),
                  "5 channels imported (3 new, 2 replaced: A6, A12); 2 rows had a mode the radio does not have "
                  "(USB, CW); names and comments are not kept by the radio.");
        // Summary also takes a language; without one the text is English.
        EXPECT_EQ(
            r.Summary(i18n::Chinese),
            "已导入 5 个信道（新增 3 个，替换 2 个：A6, A12）；2 行的模式电台没有（USB, CW）；电台不保存名称和备注。");
        const CodeplugRecord& rec = doc.working;
        EXPECT_EQ(rec.occupied(0), 7);
        EXPECT_EQ(Rx(rec, 0, 1), "28015000");  // not named: kept
        EXPECT_EQ(Rx(rec, 0, 20), "28200000");
        EXPECT_EQ(Rx(rec, 0, 6), "28600000");
        EXPECT_EQ(rec.slot(0, FindSlotByChannelNo(rec, 0, 6)).Busy, 1);  // no Busy column: kept
        EXPECT_EQ(Rx(rec, 0, 31), "28810000");
        EXPECT_EQ(rec.occupied(1), 1);
    }
    {
        // With replaceGroups, group A holds just the five rows and A1 and A20 are listed as
        // removed. The summary is compared only up to the removed list.
        Document doc = GroupAWithFour();
        csv::ImportOptions o;
        o.replaceGroups = true;
        const auto r = csv::ImportChannels(text, doc.working, doc.band, o);
        ASSERT_TRUE(r.ok) << Errors(r);
        EXPECT_EQ(r.removed, (std::vector<std::string>{"A1", "A20"}));
        EXPECT_EQ(r.Summary().substr(0, 68),
                  "5 channels imported (3 new, 2 replaced: A6, A12; 2 removed: A1, A20)");
        EXPECT_EQ(doc.working.occupied(0), 5);
        EXPECT_EQ(Rx(doc.working, 0, 1), "-");
        EXPECT_EQ(doc.working.occupied(1), 1);  // no rows for group B: kept
    }
    // A file of only plain channels says no more than it must.
    Document doc = GroupAWithFour();
    const auto r = csv::ImportChannels("Location,Frequency\n2,28.5\n", doc.working, doc.band);
    // With no replaced channels, names, comments or unknown modes, the summary is a single clause,
    // and "channel" is singular.
    EXPECT_EQ(r.Summary(), "1 channel imported (1 new).");
}

// CheckImport fills the plan and lists what it would add and replace without touching the record;
// ApplyImport then carries out that plan.
TEST(CsvImport, CheckingChangesNothingAndApplyingGivesWhatWasChecked) {
    Document doc = GroupAWithFour();
    const CodeplugRecord before = doc.working;
    csv::ImportPlan plan;
    const auto r = csv::CheckImport("Location,Frequency\n6,28.5\n7,28.6\n", doc.working, doc.band, {}, plan);
    ASSERT_TRUE(r.ok) << Errors(r);
    EXPECT_TRUE(doc.working == before);
    EXPECT_EQ(r.replaced, std::vector<std::string>{"A6"});
    EXPECT_EQ(r.added, std::vector<std::string>{"A7"});
    ASSERT_TRUE(csv::ApplyImport(plan, doc.working, doc.band));
    EXPECT_EQ(Rx(doc.working, 0, 6), "28500000");
    EXPECT_EQ(Rx(doc.working, 0, 7), "28600000");
    // A refused file leaves no plan to apply.
    const auto bad = csv::CheckImport("Location,Frequency\n6,31\n", doc.working, doc.band, {}, plan);
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(csv::ApplyImport(plan, doc.working, doc.band));
}

TEST(CsvImport, ListsFromOtherRadiosArePlacedInFileOrderFromAChosenChannel) {
    // Numbered from 0 and out of order, as another radio's memories may be.
    const std::string text = "Location,Frequency,Group,Channel\n0,28.1,,\n500,28.2,,\n3,28.3,B,9\n";
    {
        Document doc = GroupAWithFour();
        const CodeplugRecord before = doc.working;
        const auto r = csv::ImportChannels(text, doc.working, doc.band);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.suggestPlacement);
        EXPECT_EQ(r.errors.front().Text(), "line 2, column 1 (Location): \"0\" is not a location 1-360");
        EXPECT_TRUE(doc.working == before);
    }
    {
        // From A59: A59, A60, then on into group B, whatever Location, Group and Channel say.
        Document doc = GroupAWithFour();
        csv::ImportOptions o;
        // ParseChannelName("a59") gives group 0, channel 59.
        o.placeFrom = csv::ParseChannelName("a59");
        const auto r = csv::ImportChannels(text, doc.working, doc.band, o);
        ASSERT_TRUE(r.ok) << Errors(r);
        EXPECT_EQ(r.added, (std::vector<std::string>{"A59", "A60"}));
        // The default B1 exists, so the third row counts as a replacement.
        EXPECT_EQ(r.replaced, std::vector<std::string>{"B1"});
        EXPECT_EQ(Rx(doc.working, 0, 59), "28100000");
        EXPECT_EQ(Rx(doc.working, 0, 60), "28200000");
        EXPECT_EQ(Rx(doc.working, 1, 1), "28300000");
        EXPECT_EQ(Rx(doc.working, 0, 1), "28015000");
    }
    {
        // Two rows fit from F59; the third has no channel left, so nothing is taken.
        Document doc = GroupAWithFour();
        const CodeplugRecord before = doc.working;
        csv::ImportOptions o;
        // F59 and F60 take two rows and there is no group after F, so the third row is refused and
        // nothing is imported.
        o.placeFrom = std::pair{5, 59};
        const auto r = csv::ImportChannels(text, doc.working, doc.band, o);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(
            Errors(r),
            "line 4, column 1 (Location): the file has 1 row more than the channels from F59 to F60 can take\n");
        EXPECT_TRUE(doc.working == before);
    }
    // A name is a group letter A–F followed by a channel 1–60 and nothing else; case and
    // surrounding spaces do not matter.
    for (const char* bad : {"", "A", "A0", "A61", "G1", "1A", "A1x"})
        EXPECT_FALSE(csv::ParseChannelName(bad)) << bad;
    EXPECT_EQ(csv::ParseChannelName(" f60 "), (std::pair{5, 60}));
}

// Rows copied from one group and pasted into another: the CSV and the tab-separated forms
// carry the same channels, tones and option flags, and a paste never spills into the next
// group.
TEST(CsvRows, CopiedRowsPasteIntoAnotherGroupWithTonesAndFlags) {
    // HiCut and ScanAdd are changed so that the copied flags are not all defaults.
    CodeplugRecord rec = Varied();
    rec.slot(0, FindSlotByChannelNo(rec, 0, 2)).HiCut = 1;
    rec.slot(0, FindSlotByChannelNo(rec, 0, 60)).ScanAdd = 0;
    // Rows are written in the order picked, not in channel order: 2, 60, 7.
    const std::vector<int> picked{2, 60, 7};
    const std::string text = csv::ExportChannelRows(rec, kBand28Limits, 0, picked);
    const std::string tabs = csv::ExportChannelRows(rec, kBand28Limits, 0, picked, '\t');
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], Lines(csv::ExportChannels(rec, kBand28Limits))[0]);
    EXPECT_EQ(lines[1].substr(0, 30), "2,,28.300000,+,0.100000,Cross,");  // in the order picked
    // TabsToCsv turns the tab form into exactly the comma form.
    EXPECT_EQ(csv::TabsToCsv(tabs), text);

    for (const std::string& pasted : {text, csv::TabsToCsv(tabs)}) {
        CodeplugRecord into = rec;
        csv::ImportOptions o;
        // withinGroup keeps a placement from C58 inside group C, so the three rows fill C58, C59
        // and C60.
        o.placeFrom = std::pair{2, 58};
        o.withinGroup = true;
        const auto r = csv::ImportChannels(pasted, into, kBand28Limits, o);
        ASSERT_TRUE(r.ok) << Errors(r);
        EXPECT_EQ(r.added, (std::vector<std::string>{"C58", "C59", "C60"}));
        for (std::size_t i = 0; i < picked.size(); ++i) {
            ChannelEntry want = rec.slot(0, FindSlotByChannelNo(rec, 0, picked[i]));
            want.ChannelNo = static_cast<int16_t>(58 + i);
            ChannelEntry got = into.slot(2, FindSlotByChannelNo(into, 2, 58 + static_cast<int>(i)));
            // The fine offsets are the slot's own; everything the user sets is the copy's.
            got.RxFreqFine = want.RxFreqFine;
            got.TxFreqFine = want.TxFreqFine;
            EXPECT_EQ(got, want) << i;
        }
        // Group A is as it was.
        EXPECT_EQ(into.ChannelSlots[0], rec.ChannelSlots[0]);

        // One channel further on, the third row would land in group D: refused whole.
        CodeplugRecord full = rec;
        // From C59 the third row would need C61, so the whole paste is refused and the record
        // still equals rec.
        o.placeFrom = std::pair{2, 59};
        const auto refused = csv::ImportChannels(pasted, full, kBand28Limits, o);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(
            Errors(refused),
            "line 4, column 1 (Location): the file has 1 row more than the channels from C59 to C60 can take\n");
        EXPECT_EQ(full, rec);
    }
}

// Rows copied from another program's list come without their header line: they are read
// in the standard column order (Power included), or in our own when they have as many
// cells as our export writes. Text that is no channel list says so.
TEST(CsvImport, RowsWithoutAHeaderAreReadByPosition) {
    // Headerless rows in the other tool's column order, with a Power cell ("50W") after Skip. Row
    // 3 shifts up to 28.5 MHz, sends 103.5 and is skipped in scans. Row 4 listens for 131.8, and
    // row 5 has no TX.
    const std::string community =
        "3,Net,28.400000,+,0.100000,Tone,103.5,88.5,023,NN,023,Tone->Tone,FM,5.00,S,50W,evening,,,,\n"
        "4,,28.500000,,0.000000,TSQL,88.5,131.8,023,NN,023,Tone->Tone,NFM,5.00,,50W,,,,,\n"
        "5,Beacon,28.600000,off,0.000000,DTCS,88.5,88.5,036,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\n";
    Document doc = GroupAWithFour();
    const auto r = csv::ImportChannels(community, doc.working, doc.band);
    ASSERT_TRUE(r.ok) << Errors(r);
    // byPosition reports that the rows were read by column position, and the summary says so.
    EXPECT_TRUE(r.byPosition);
    EXPECT_EQ(r.Summary(),
              "3 channels imported (3 new); names and comments are not kept by the radio; the rows had no header "
              "line and were read in the standard column order.");
    const CodeplugRecord& rec = doc.working;
    const ChannelEntry& a3 = rec.slot(0, FindSlotByChannelNo(rec, 0, 3));
    EXPECT_EQ(CutText(a3.TxFreq.raw()), "28500000");
    EXPECT_EQ(ToneToPosition(a3.EncodeType, a3.EncodeCtcss, a3.EncodeDcs), ToneListPosition("103.5"));
    EXPECT_EQ(a3.ScanAdd, 0);
    const ChannelEntry& a4 = rec.slot(0, FindSlotByChannelNo(rec, 0, 4));
    EXPECT_EQ(ToneToPosition(a4.DecodeType, a4.DecodeCtcss, a4.DecodeDcs), ToneListPosition("131.8"));
    EXPECT_EQ(CutText(rec.slot(0, FindSlotByChannelNo(rec, 0, 5)).TxFreq.raw()), "FFFFFFFF");

    // Our own rows without their header keep everything, the group and channel included.
    const CodeplugRecord varied = Varied();
    std::string own = csv::ExportChannels(varied, kBand28Limits);
    // Drops the header line and keeps the 28-cell rows, which carry Group and Channel.
    own = own.substr(own.find("\r\n") + 2);
    Document target = DefaultDoc();
    // The groups are emptied so the record holds only the imported rows.
    for (int g = 0; g < GroupCount; ++g) target.working.GroupChannelCount[g] = 0;
    const auto back = csv::ImportChannels(own, target.working, target.band);
    ASSERT_TRUE(back.ok) << Errors(back);
    // The rows carry no emergency channels, so those are taken from the source before the
    // comparison.
    for (int g = 0; g < GroupCount; ++g) target.working.emergencyChannel(g) = varied.emergencyChannel(g);
    EXPECT_TRUE(SameChannels(varied, target.working));

    // What the clipboard may hold: rows, with or without a header, comma or tab separated.
    struct Case {
        const char* what;
        std::string text;
        bool rows;
    };
    for (const Case& c :
         std::vector<Case>{{"header", "Location,Frequency\n1,28.5\n", true},
                           {"header after a comment", "# from the club\r\nlocation,Frequency\r\n1,28.5\r\n", true},
                           {"rows by position", "1,,28.5\n2,,28.6\n", true},
                           {"tab-separated rows", "1\t\t28.5\t\n", true},
                           {"tab-separated header", "Location\tFrequency\n1\t28.5\n", true},
                           {"a spreadsheet's list without numbers", "Name\tFrequency\nNet\t28.5\n", true},
                           {"a single value", "28.5", false},
                           {"a sentence", "Meet on 28.5 at nine, then 29.6\n", false},
                           {"location zero", "0,Calling,28.400000\n", true},
                           {"empty", "\n\n", false}}) {
        // ChannelRowsText returns text only when the input looks like a channel list. Location
        // zero still counts as rows; it is refused only on import. Tab-separated input comes back
        // with no tabs.
        const auto got = csv::ChannelRowsText(c.text);
        EXPECT_EQ(got.has_value(), c.rows) << c.what;
        if (got && c.text.find('\t') != std::string::npos) EXPECT_EQ(got->find('\t'), std::string::npos) << c.what;
    }
}

// The radio keeps 10 Hz steps: a finer frequency goes to the nearest step, and the summary
// counts the rows that were moved.
TEST(CsvImport, FinerFrequenciesAreRoundedToTheNearestStepAndCounted) {
    Document doc = GroupAWithFour();
    // Row 2 rounds 28.012345 up to 28.012350, and row 3 rounds 28.0000049 down to 28.0. Row 4's
    // shift of 0.1000051 rounds to 0.10001, so its TX is 28.1 + 0.10001 = 28.20001, stored as
    // 28200010. Row 5 needs no rounding, so three rows are counted.
    const auto r = csv::ImportChannels(
        "Location,Frequency,Duplex,Offset\n"
        "2,28.012345,,\n"            // up
        "3,28.0000049,,\n"           // down
        "4,28.100000,+,0.1000051\n"  // the shift is rounded, so the TX is too
        "5,28.2,split,28.3\n",       // already on a step
        doc.working, doc.band);
    ASSERT_TRUE(r.ok) << Errors(r);
    EXPECT_EQ(r.roundedRows, 3);
    EXPECT_EQ(r.Summary(), "4 channels imported (4 new); 3 rows rounded to the radio's 10 Hz steps.");
    EXPECT_EQ(Rx(doc.working, 0, 2), "28012350");
    EXPECT_EQ(Rx(doc.working, 0, 3), "28000000");
    EXPECT_EQ(CutText(doc.working.slot(0, FindSlotByChannelNo(doc.working, 0, 4)).TxFreq.raw()), "28200010");
    for (const auto& [text, hz] : std::vector<std::pair<const char*, long long>>{{"28.012345", 28'012'350},
                                                                                 {"28.0000049", 28'000'000},
                                                                                 {"28.000005", 28'000'010},
                                                                                 {"28400 kHz", 28'400'000}}) {
        long long got = 0;
        bool rounded = false;
        ASSERT_TRUE(csv::ParseFrequencyStep(text, got, rounded)) << text;
        EXPECT_EQ(got, hz) << text;
        // Only the kHz text already lies on a step; the other three come back with rounded set.
        EXPECT_EQ(rounded, got * 1 != 28'400'000) << text;
    }
}

namespace {

// An HF emergency list of 18 rows, three of them in the 10 m band, as such lists mix bands.
std::string MixedBandList() {
    // Location i + 1 sits on line i + 2. Only 28.400, 29.600 and 28.300 (rows 4, 9 and 17) lie in
    // the 28–29.7 MHz band.
    std::string text = "Location,Name,Frequency,Mode\n";
    const char* mhz[] = {"3.985", "7.240", "14.300", "28.400", "3.818", "7.275",  "14.325", "21.360", "29.600",
                         "5.330", "5.346", "5.357",  "5.371",  "5.403", "18.160", "24.930", "28.300", "50.125"};
    for (int i = 0; i < 18; ++i)
        text += std::to_string(i + 1) + ",E" + std::to_string(i + 1) + "," + mhz[i] + ",USB\n";
    return text;
}

}  // namespace

// A list that mixes bands: by default it is refused whole and says how many rows would fit;
// with skipUnfit the rows that fit are taken and the others listed with line and reason.
// A list without one usable row changes nothing either way.
TEST(CsvImport, RowsThatDoNotFitAreLeftOutAndListedWhenAsked) {
    const std::string text = MixedBandList();
    {
        Document doc = GroupAWithFour();
        const CodeplugRecord before = doc.working;
        // By default the 15 out-of-band rows are errors, usableRows counts the 3 that fit, and
        // nothing is imported.
        const auto r = csv::ImportChannels(text, doc.working, doc.band);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errors.size(), 15u);
        EXPECT_EQ(r.usableRows, 3);
        EXPECT_TRUE(doc.working == before);
    }
    Document doc = GroupAWithFour();
    csv::ImportOptions o;
    o.skipUnfit = true;
    const auto r = csv::ImportChannels(text, doc.working, doc.band, o);
    ASSERT_TRUE(r.ok) << Errors(r);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.channels, 3);
    EXPECT_EQ(r.leftOutRows, 15);
    ASSERT_EQ(r.leftOut.size(), 15u);
    EXPECT_EQ(r.leftOut.front().Text(),
              "line 2, column 3 (Frequency): 3.985000 MHz is outside the band 28.000000 - 29.700000 MHz");
    EXPECT_EQ(r.leftOut.back().line, 19);
    ASSERT_EQ(r.fitting.size(), 3u);
    EXPECT_EQ(r.fitting[0].line, 5);
    EXPECT_EQ(r.fitting[0].channel, "A4");
    EXPECT_EQ(r.fitting[0].frequency, "28.400000");
    EXPECT_EQ(r.Summary().substr(0, 59), "3 channels imported (3 new); 15 rows left out; 3 rows had a");
    EXPECT_EQ(Rx(doc.working, 0, 9), "29600000");
    EXPECT_EQ(Rx(doc.working, 0, 17), "28300000");
    EXPECT_EQ(Rx(doc.working, 0, 1), "28015000");  // not named: kept
    EXPECT_EQ(doc.working.occupied(0), 7);

    // A row left out frees its channel for a later row, and takes no place when rows are
    // placed in order; rows past the last channel are left out too.
    {
        Document d = GroupAWithFour();
        // The row refused for 31 MHz frees A2, so the next row for A2 is not a duplicate.
        const auto again = csv::ImportChannels("Location,Frequency\n2,31\n2,28.2\n", d.working, d.band, o);
        ASSERT_TRUE(again.ok) << Errors(again);
        EXPECT_EQ(Rx(d.working, 0, 2), "28200000");
        csv::ImportOptions placed = o;
        placed.placeFrom = std::pair{0, 59};
        placed.withinGroup = true;
        // From A59 within group A: 28.1 goes to A59, 7.1 is left out without taking a channel,
        // 28.3 goes to A60, and 28.4 finds no channel left.
        const auto p =
            csv::ImportChannels("Location,Frequency\n1,28.1\n2,7.1\n3,28.3\n4,28.4\n", d.working, d.band, placed);
        ASSERT_TRUE(p.ok) << Errors(p);
        EXPECT_EQ(Rx(d.working, 0, 59), "28100000");
        EXPECT_EQ(Rx(d.working, 0, 60), "28300000");
        ASSERT_EQ(p.leftOut.size(), 2u);
        EXPECT_EQ(p.leftOut[1].Text(),
                  "line 5, column 1 (Location): no channel is left for this row (the last is A60)");
    }
    // Nothing usable: refused, nothing changes, every reason listed as an error.
    Document none = GroupAWithFour();
    const CodeplugRecord before = none.working;
    // With no fitting row, even skipUnfit refuses the file: both reasons are errors and leftOut
    // stays empty.
    const auto nothing = csv::ImportChannels("Location,Frequency\n1,7.1\n2,14.2\n", none.working, none.band, o);
    EXPECT_FALSE(nothing.ok);
    EXPECT_EQ(nothing.errors.size(), 2u);
    EXPECT_TRUE(nothing.leftOut.empty());
    EXPECT_TRUE(none.working == before);
}
