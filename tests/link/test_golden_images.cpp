// Whole radio images compared byte for byte with committed copies in tests/data/, so any
// change to what the simulator's radio holds or to what a write puts into the image shows
// up as a reviewable difference.
//
// The copies are hex dumps in the form of `od -Ax -tx1 -v -w16`. To rewrite them on purpose
// after an intended change, run the tests with RQ_UPDATE_GOLDEN=1, e.g.
//   RQ_UPDATE_GOLDEN=1 ctest --test-dir build -R 'GoldenImages|cli_test_golden_new'
// and review the difference with git diff before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/image.h"
#include "link/prompt.h"
#include "link/simulator.h"

using namespace rq;
using namespace rq::link;

namespace {

std::string HexDump(const Image& img) {
    std::string out;
    char buf[8];
    for (int a = 0; a < kImageSize; a += 16) {
        std::snprintf(buf, sizeof buf, "%06x", a);
        out += buf;
        for (int i = 0; i < 16; ++i) {
            std::snprintf(buf, sizeof buf, " %02x", img[a + i]);
            out += buf;
        }
        out += '\n';
    }
    std::snprintf(buf, sizeof buf, "%06x\n", kImageSize);
    return out + buf;
}

bool Updating() {
    const char* v = std::getenv("RQ_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

// Compares with the committed dump, or rewrites it when asked to. On a difference the first
// differing lines are shown, which name their addresses.
void ExpectGolden(const Image& img, const std::string& name) {
    const std::string path = std::string(RQ_TEST_DATA) + "/" + name;
    const std::string got = HexDump(img);
    if (Updating()) {
        std::ofstream(path, std::ios::binary) << got;
        GTEST_SKIP() << "rewrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing; RQ_UPDATE_GOLDEN=1 writes it";
    std::stringstream want;
    want << in.rdbuf();
    if (want.str() == got) return;
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream s(text);
        for (std::string l; std::getline(s, l);) out.push_back(l);
        return out;
    };
    const auto w = lines(want.str()), g = lines(got);
    int shown = 0;
    for (std::size_t i = 0; i < std::max(w.size(), g.size()) && shown < 8; ++i) {
        const std::string lw = i < w.size() ? w[i] : "(end)", lg = i < g.size() ? g[i] : "(end)";
        if (lw != lg) {
            ADD_FAILURE() << name << "\n  committed: " << lw << "\n  now:       " << lg;
            ++shown;
        }
    }
    FAIL() << name
           << " differs from the image the program builds now "
              "(RQ_UPDATE_GOLDEN=1 rewrites it)";
}

// Every channel of every group in use and in the scan list, with every channel flag and
// every flag option set; values that are not flags are distinct but ordinary.
CodeplugRecord EveryFlagRecord() {
    CodeplugRecord rec;
    for (int g = 0; g < GroupCount; ++g) {
        rec.GroupChannelCount[g] = ChannelsPerGroup;
        for (int n = 1; n <= ChannelsPerGroup; ++n) {
            ChannelEntry& e = rec.slot(g, n);
            e.ChannelNo = static_cast<int16_t>(n);
            e.InUse = 1;
            char rx[32];
            std::snprintf(rx, sizeof rx, "28%d%02d000", g, n);
            e.RxFreq.assign(rx);
            e.TxFreq.assign(rx);
            e.ScanAdd = e.Busy = e.Echo = e.HiCut = e.Plus10k = e.NbAnl = e.Rb = 1;
            e.DecodeType = 1;
            e.EncodeType = 2;
            e.DecodeCtcss = static_cast<int16_t>(n);
            e.DecodeDcs = static_cast<int16_t>(n + 1);
            e.EncodeCtcss = static_cast<int16_t>(n + 2);
            e.EncodeDcs = static_cast<int16_t>(n + 3);
        }
    }
    for (int w = 0; w < OptionWordCount; ++w) rec.OptionalFeatures[w] = static_cast<int16_t>(w);
    for (int w : {LsbEnable, UsbEnable, FmEnable, AmEnable, PaEnable, CwEnable, CommonBusy, CommonEcho,
                  CommonHiCut, CommonPlus10k, CommonNbAnl, CommonRb})
        rec.OptionalFeatures[w] = 1;
    for (int g = 0; g < GroupCount; ++g) rec.emergencyChannel(g) = static_cast<int16_t>(g);
    rec.OptionalFeatures[RbFrequency] = 0x0123;
    rec.OptionalFeatures[CwSideTone] = 0x0258;
    rec.OptionalFeatures[SingleTone] = 0x0579;
    rec.EmbeddedMessage.Line1.assignWithNul("EVERY FLAG SET");
    rec.EmbeddedMessage.Line2.assign("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    return rec;
}

}  // namespace

TEST(GoldenImages, SimulatorFactoryImage) { ExpectGolden(RadioSimulator::FactoryImage(), "factory_image.hex"); }

TEST(GoldenImages, EveryFlagSetEncodedOverABlankImage) {
    Image img = BlankImage();
    const auto err = EncodeImage(EveryFlagRecord(), img);
    ASSERT_FALSE(err) << EncodeErrorText(*err, i18n::English);
    ExpectGolden(img, "every_flag_image.hex");
}
