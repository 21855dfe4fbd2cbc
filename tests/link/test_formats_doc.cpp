// docs/formats.md describes the data file and the radio image in tables. This test reads
// those tables and holds them against the code's own declarations, so the document cannot
// drift from the program: a row that is wrong, missing or extra fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "codeplug/channel_fields.h"
#include "codeplug/datafile.h"
#include "codeplug/option_table.h"
#include "link/image.h"
#include "link/simulator.h"

using namespace rq;
using namespace rq::link;

namespace {

using Row = std::vector<std::string>;

// The tables of the document, each under the last heading before it.
struct Doc {
    std::map<std::string, std::vector<Row>> tables;  // heading text -> rows (header dropped)
};

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    const auto b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// A cell without its backticks.
std::string Plain(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '`'), s.end());
    return Trim(s);
}

Doc ReadDoc() {
    Doc doc;
    std::ifstream in(std::string(RQ_TEST_DATA) + "/../../docs/formats.md");
    EXPECT_TRUE(in) << "docs/formats.md not found";
    std::string heading, line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0) {
            heading = Plain(line.substr(line.find_first_not_of('#')));
            inTable = false;
            continue;
        }
        if (line.rfind("|", 0) != 0) {
            inTable = false;
            continue;
        }
        Row cells;
        std::stringstream s(line.substr(1));
        for (std::string c; std::getline(s, c, '|');) cells.push_back(Plain(c));
        if (!inTable) {  // the header row; the separator row follows
            inTable = true;
            std::getline(in, line);
            EXPECT_TRUE(doc.tables.find(heading) == doc.tables.end()) << "two tables under " << heading;
            doc.tables[heading];
            continue;
        }
        doc.tables[heading].push_back(cells);
    }
    return doc;
}

const std::vector<Row>& Table(const Doc& doc, const std::string& heading) {
    static const std::vector<Row> none;
    const auto it = doc.tables.find(heading);
    EXPECT_TRUE(it != doc.tables.end()) << "no table under the heading \"" << heading << "\"";
    return it == doc.tables.end() ? none : it->second;
}

int Number(const std::string& s) {
    std::size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(s, &used, 0);
    } catch (...) {
        ADD_FAILURE() << "not a number: \"" << s << "\"";
    }
    EXPECT_EQ(used, s.size()) << "not a number: \"" << s << "\"";
    return v;
}

std::string KindText(const LayoutField& f) {
    switch (f.kind) {
    case FieldKind::Int16: return "int16";
    case FieldKind::Int32: return "int32";
    case FieldKind::Text: return "text " + std::to_string(f.size);
    }
    return "";
}

}  // namespace

// The top-level table: every field of the record, in file order, with its offset and size.
TEST(FormatsDoc, DataFileTopLevelMatchesTheLayout) {
    struct Top {
        std::string name;
        std::size_t offset, size;
    };
    std::vector<Top> code;
    for (const LayoutField& f : DataFileLayout()) {
        const std::string top = f.name.substr(0, f.name.find_first_of("[."));
        if (code.empty() || code.back().name != top) code.push_back({top, f.offset, 0});
        code.back().size += f.size;
    }
    const Doc doc = ReadDoc();
    const auto& rows = Table(doc, "Top level");
    ASSERT_EQ(rows.size(), code.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][2], code[i].name) << "row " << i + 1;
        EXPECT_EQ(Number(rows[i][0]), static_cast<int>(code[i].offset)) << code[i].name;
        EXPECT_EQ(Number(rows[i][1]), static_cast<int>(code[i].size)) << code[i].name;
    }
}

// Each block's table lists the leaves of that block: name, offset in the block, size, form.
TEST(FormatsDoc, DataFileBlocksMatchTheLayout) {
    const Doc doc = ReadDoc();
    const std::pair<const char*, const char*> blocks[] = {
        {"ChannelEntry (50 bytes)", "ChannelSlots[0][0]."},
        {"ModelInfo (33 bytes)", "ModelInfo."},
        {"KeyAssignment (4 bytes)", "KeyAssignment."},
        {"ScanInfo (14 bytes)", "ScanInfo."},
        {"DtmfSettings (44 bytes)", "DtmfSettings."},
        {"FleetSyncSettings (18 bytes)", "FleetSyncSettings."},
        {"DtmfMemory entry (18 bytes)", "DtmfMemory[0]."},
        {"TestFrequencies entry (22 bytes)", "TestFrequencies[0]."},
        {"FleetSyncList entry (8 bytes)", "FleetSyncList[0]."},
        {"EmbeddedMessage (64 bytes)", "EmbeddedMessage."},
    };
    std::set<std::string> described;
    for (const auto& [heading, prefix] : blocks) {
        SCOPED_TRACE(heading);
        std::vector<LayoutField> leaves;
        for (const LayoutField& f : DataFileLayout())
            if (f.name.rfind(prefix, 0) == 0) leaves.push_back(f);
        ASSERT_FALSE(leaves.empty()) << prefix;
        const std::size_t base = leaves.front().offset;
        described.insert(std::string(prefix).substr(0, std::string(prefix).find_first_of("[.")));

        const auto& rows = Table(doc, heading);
        ASSERT_EQ(rows.size(), leaves.size());
        std::size_t total = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const LayoutField& f = leaves[i];
            EXPECT_EQ(rows[i][2], f.name.substr(std::string(prefix).size())) << "row " << i + 1;
            EXPECT_EQ(Number(rows[i][0]), static_cast<int>(f.offset - base)) << f.name;
            EXPECT_EQ(Number(rows[i][1]), static_cast<int>(f.size)) << f.name;
            EXPECT_EQ(rows[i][3], KindText(f)) << f.name;
            total += f.size;
        }
        const std::string h = heading;
        EXPECT_NE(h.find("(" + std::to_string(total) + " bytes)"), std::string::npos);
    }
    // Every block of the record has its table.
    for (const LayoutField& f : DataFileLayout()) {
        const std::string top = f.name.substr(0, f.name.find_first_of("[."));
        const bool leaf = f.name == top || (f.name.find('.') == std::string::npos);
        if (!leaf) {
            EXPECT_TRUE(described.count(top)) << "no table for the block " << top;
        }
    }
}

TEST(FormatsDoc, OptionBytesMatchTheImageMap) {
    const Doc doc = ReadDoc();
    const auto& rows = Table(doc, "Option bytes");
    std::set<std::tuple<int, int, int, int>> inDoc, inCode;  // word, address, bytes (0: bit), bit
    for (const Row& r : rows) {
        ASSERT_EQ(r.size(), 5u);
        ASSERT_EQ(r[3].front(), 'W') << r[3];
        const int bytes = r[1] == "bit" ? 0 : Number(r[1]);
        const int bit = bytes == 0 ? Number(r[2]) : 0;
        EXPECT_TRUE(inDoc.insert({Number(r[3].substr(1)), Number(r[0]), bytes, bit}).second)
            << r[0] << " " << r[3];
    }
    for (const OptionPlace& p : OptionPlaces())
        inCode.insert({p.word, p.address, p.bytes, p.bytes == 0 ? p.bit : 0});
    EXPECT_EQ(inDoc, inCode);
    // Each row names its word as the option table does.
    for (const Row& r : rows) {
        const int word = Number(r[3].substr(1));
        if (word >= 0 && word < OptionWordCount) EXPECT_EQ(r[4], OptionOf(word).name) << r[3];
    }
}

// The channel block table against the field table and what the encoder writes: each field
// set to a value must change exactly the bits the document gives it.
TEST(FormatsDoc, ChannelBlockMatchesTheEncoder) {
    // Every word of the field table that lives in bits of the block, by its name.
    std::map<std::string, int16_t ChannelEntry::*> fields;
    for (const ChannelFieldDef& f : ChannelFields())
        if (f.storage == FieldStorage::BlockBits) fields[f.name] = f.flag;
    for (const TonePart& t : ToneParts()) fields[t.name] = t.member;
    ASSERT_EQ(fields.size(), 12u);
    CodeplugRecord rec;
    rec.GroupChannelCount[2] = 1;
    ChannelEntry& e = rec.slot(2, 1);
    e.ChannelNo = 11;
    e.InUse = 1;
    e.RxFreq.assign("28000000");
    e.TxFreq.assign("28000000");
    const int block = ChannelBlockAddress(2, 11);
    Image base = BlankImage();
    ASSERT_FALSE(EncodeImage(rec, base));

    std::set<std::string> seen;
    const Doc doc = ReadDoc();
    for (const Row& r : Table(doc, "Channel block")) {
        SCOPED_TRACE(r[2]);
        ASSERT_TRUE(fields.count(r[2])) << "not a channel block field";
        seen.insert(r[2]);
        const auto dash = r[1].find('-');
        const int lo = Number(r[1].substr(0, dash));
        const int hi = dash == std::string::npos ? lo : Number(r[1].substr(dash + 1));
        const int mask = (1 << (hi - lo + 1)) - 1;
        const int value = mask == 0xFF ? 0x5A : mask;  // a byte gets a pattern, not all ones
        const int at = block + Number(r[0]);
        // The field is 0 in the record, so its bits are 0 in the image.
        EXPECT_EQ((base[at] >> lo) & mask, 0) << "byte " << r[0] << " holds other bits there";
        CodeplugRecord one = rec;
        one.slot(2, 1).*fields.at(r[2]) = static_cast<int16_t>(value);
        Image img = BlankImage();
        ASSERT_FALSE(EncodeImage(one, img));
        for (int a = 0; a < kImageSize; ++a) {
            const int want = a == at ? ((base[a] & ~(mask << lo)) | (value << lo)) : base[a];
            EXPECT_EQ(img[a], want) << "address " << std::hex << a;
        }
    }
    EXPECT_EQ(seen.size(), fields.size());
}

TEST(FormatsDoc, RegionsMatchTheImageConstants) {
    const std::map<std::string, int> constants{
        {"kChannelBase", kChannelBase},   {"kInUseBitmap", kInUseBitmap},   {"kScanBitmap", kScanBitmap},
        {"kOptionBase", kOptionBase},     {"kIdentityCopy", kIdentityCopy}, {"kModelText", kModelText},
        {"kModelCode", kModelCode},       {"kMessageLine1", kMessageLine1}, {"kMessageLine2", kMessageLine2},
        {"kIdentityArea", kIdentityArea},
    };
    std::set<std::string> seen;
    int end = 0;
    const Doc doc = ReadDoc();
    for (const Row& r : Table(doc, "Regions")) {
        const int address = Number(r[0]);
        if (!r[2].empty()) {
            ASSERT_TRUE(constants.count(r[2])) << r[2];
            EXPECT_EQ(address, constants.at(r[2])) << r[2];
            seen.insert(r[2]);
        }
        // Top-level regions follow each other without gap; the two inside the identity copy
        // are the exception.
        if (r[2] != "kModelText" && r[2] != "kModelCode") {
            EXPECT_EQ(address, end) << r[0];
            end = address + Number(r[1]);
        }
    }
    EXPECT_EQ(end, kImageSize);
    EXPECT_EQ(seen.size(), constants.size());
    EXPECT_EQ(kChannelBase + 360 * kChannelStride, 0x1960);
}

// The identity area table against what the decoder takes: with the whole area filled with
// letters, each field holds exactly the slice the document gives it.
TEST(FormatsDoc, IdentityAreaMatchesTheDecoder) {
    Image img = BlankImage();
    for (int a = kIdentityArea; a < kImageSize; ++a) img[a] = static_cast<uint8_t>('a' + (a * 5) % 26);
    ManufacturingRecord m;
    DecodeIdentityArea(img, m);
    const std::map<std::string, std::string> got{
        {"AreaCode", m.AreaCode},
        {"SerialNumber", m.SerialNumber.raw()},
        {"ProductionDate", m.ProductionDate.raw()},
        {"ManufactureCode", m.ManufactureCode.raw()},
        {"UserCode", m.UserCode.raw()},
        {"MaintenanceDate", m.MaintenanceDate.raw()},
        {"DealerCode", m.DealerCode.raw()},
        {"StockDate", m.StockDate.raw()},
        {"SaleDate", m.SaleDate.raw()},
        {"Seller", m.Seller.raw()},
        {"MaintenanceDescription", m.MaintenanceDescription.raw()},
    };
    std::set<std::string> seen;
    const Doc doc = ReadDoc();
    for (const Row& r : Table(doc, "Identity area")) {
        ASSERT_TRUE(got.count(r[2])) << r[2];
        seen.insert(r[2]);
        const int a = Number(r[0]), n = Number(r[1]);
        EXPECT_EQ(got.at(r[2]), std::string(img.begin() + a, img.begin() + a + n)) << r[2];
    }
    EXPECT_EQ(seen.size(), got.size());
}

// The frames table against the simulated radio: the fixed frames the document spells out,
// sent in the order of a read, get replies of the length and first byte it gives.
TEST(FormatsDoc, FramesMatchTheSimulatedRadio) {
    const Doc doc = ReadDoc();
    std::map<std::string, std::vector<uint8_t>> frames;
    for (const Row& r : Table(doc, "Frames")) {
        std::vector<uint8_t> bytes;
        std::istringstream s(r[2]);
        bool fixed = true;
        for (std::string t; s >> t && fixed;) {
            if (t.size() == 2 && std::isxdigit(static_cast<unsigned char>(t[0])) &&
                std::isxdigit(static_cast<unsigned char>(t[1])))
                bytes.push_back(static_cast<uint8_t>(std::stoi(t, nullptr, 16)));
            else if (t.front() == '(') break;  // the frame's name in letters
            else fixed = false;
        }
        if (fixed) frames[r[0]] = bytes;
    }
    for (const char* name : {"handshake", "identity request", "acknowledge", "end"})
        ASSERT_TRUE(frames.count(name)) << name;

    RadioSimulator radio;
    std::vector<uint8_t> reply;
    radio.setOutput([&](const std::vector<uint8_t>& b, std::chrono::microseconds) {
        reply.insert(reply.end(), b.begin(), b.end());
    });
    auto exchange = [&](const std::vector<uint8_t>& frame) {
        reply.clear();
        radio.feed(frame);
        return reply;
    };
    EXPECT_EQ(exchange(frames["handshake"]), std::vector<uint8_t>{0x06});
    const auto identity = exchange(frames["identity request"]);
    ASSERT_EQ(identity.size(), 14u);
    EXPECT_EQ(identity[0], 0x50);
    EXPECT_EQ(exchange(frames["acknowledge"]), std::vector<uint8_t>{0x06});
    // A read request of 16 bytes at 0x1DA0: "len + 5" bytes back, a data reply with its
    // sum.
    const auto data = exchange({0x52, 0x1D, 0xA0, 16});
    ASSERT_EQ(data.size(), 16u + 5u);
    EXPECT_EQ(data[0], 0x57);
    int sum = 0;
    for (std::size_t i = 1; i < data.size() - 1; ++i) sum += data[i];
    EXPECT_EQ(data.back(), sum % 256);
    EXPECT_EQ(exchange(frames["acknowledge"]), std::vector<uint8_t>{0x06});
    EXPECT_EQ(exchange(frames["end"]), std::vector<uint8_t>{0x06});
}
