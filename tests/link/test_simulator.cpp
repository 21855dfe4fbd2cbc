// The simulated radio on its own: frames in any chunking, checksum checks on writes,
// programming mode, and the line-closing fault.
#include <gtest/gtest.h>

#include "codeplug/diff.h"
#include "link/image.h"
#include "link/simulator.h"

using namespace rq::link;

namespace {

// Each call of the simulator's output callback lands as its own entry in `out`, so tests count
// replies by entries, not bytes. The callback captures `this`, so a copy of a Radio would still
// append to the original's `out`.
struct Radio {
    RadioSimulator sim;
    std::vector<std::vector<uint8_t>> out;
    Radio() {
        sim.setOutput([this](const std::vector<uint8_t>& b, std::chrono::microseconds) { out.push_back(b); });
    }
    // With `oneByOne` every byte goes in its own feed call, so a frame reaches the simulator split
    // at every possible boundary.
    void send(std::vector<uint8_t> bytes, bool oneByOne = false) {
        if (!oneByOne) {
            sim.feed(bytes);
            return;
        }
        for (uint8_t b : bytes) sim.feed(&b, 1);
    }
    void enter() { send({'P', 'R', 'O', 'G', 'R', 'A', 'M'}); }
};

// Builds a write frame: 0x57, address high byte, address low byte, data length, the data, then a
// checksum. The checksum is the low byte of the sum of every byte after the 0x57, plus
// `checksumDelta`. For 16 bytes of 0xAB at 0x0100 the sum is 0x01+0x00+0x10+16*0xAB = 2753, giving
// 0xC1; a delta of 1 gives 0xC2.
std::vector<uint8_t> WriteFrame(int address, std::vector<uint8_t> data, int checksumDelta = 0) {
    std::vector<uint8_t> f;
    // Four header bytes and one checksum byte around the data.
    f.reserve(data.size() + 5);
    // The length byte keeps only the low eight bits of data.size().
    f.assign({0x57, uint8_t(address >> 8), uint8_t(address & 0xFF), uint8_t(data.size())});
    f.insert(f.end(), data.begin(), data.end());
    unsigned sum = 0;
    // Starting at 1 leaves the 0x57 out of the sum.
    for (std::size_t i = 1; i < f.size(); ++i) sum += f[i];
    f.push_back(uint8_t((sum + checksumDelta) & 0xFF));
    return f;
}

}  // namespace

TEST(Simulator, AnswersFramesWhateverTheChunking) {
    // The same exchange runs twice: once in whole chunks, once a byte at a time. Each chunking
    // must give identical replies.
    for (bool oneByOne : {false, true}) {
        Radio r;
        r.send({'x', 'P', 'R', 'O', 'G', 'R', 'A', 'M'}, oneByOne);  // leading noise is skipped
        r.send({0x02}, oneByOne);
        // A read of 0x10 bytes at 0x1F00. The reply is 21 bytes: 4 header bytes, 16 data bytes and
        // a checksum.
        r.send({0x52, 0x1F, 0x00, 0x10}, oneByOne);
        // The end frame is acknowledged and takes the simulator out of programming mode, as
        // checked below.
        r.send({0x45}, oneByOne);
        ASSERT_EQ(r.out.size(), 4u);
        EXPECT_EQ(r.out[0], std::vector<uint8_t>{0x06});
        EXPECT_EQ(r.out[1], RadioSimulator::IdentityReply(RadioIdentity{}));
        const auto& d = r.out[2];
        ASSERT_EQ(d.size(), 21u);
        EXPECT_EQ(d[0], 0x57);
        EXPECT_EQ(d[1] * 256 + d[2], 0x1F00);
        // The data starts after the four header bytes, at d[4].
        for (int i = 0; i < 16; ++i) EXPECT_EQ(d[4 + i], r.sim.memory()[0x1F00 + i]);
        EXPECT_EQ(r.out[3], std::vector<uint8_t>{0x06});
        EXPECT_FALSE(r.sim.programming());
    }
}

TEST(Simulator, IdentityReplyLayout) {
    const auto id = RadioSimulator::IdentityReply(RadioIdentity{"TV6", 249, 1, "V600"});
    // 14 bytes: 0x50, the three name bytes, 0xFF and 0x00, the two numbers as single bytes, the
    // four version bytes, and two zero bytes.
    const std::vector<uint8_t> want{0x50, 'T', 'V', '6', 0xFF, 0x00, 249, 1, 'V', '6', '0', '0', 0x00, 0x00};
    EXPECT_EQ(id, want);
}

TEST(Simulator, WritesOnlyFramesWithTheRightChecksum) {
    Radio r;
    r.enter();
    const auto before = r.sim.memory();
    // A checksum one too high: the frame is dropped with no reply and no change to memory.
    r.send(WriteFrame(0x0100, std::vector<uint8_t>(16, 0xAB), 1));
    EXPECT_EQ(r.sim.memory(), before);
    EXPECT_EQ(r.out.size(), 1u);  // only the handshake's ACK
    // The same frame with the right checksum, fed byte by byte, is acknowledged and stored.
    r.send(WriteFrame(0x0100, std::vector<uint8_t>(16, 0xAB)), true);
    EXPECT_EQ(r.out.back(), std::vector<uint8_t>{0x06});
    for (int a = 0x0100; a < 0x0110; ++a) EXPECT_EQ(r.sim.memory()[a], 0xAB);
    // The byte just past the 16 written is untouched, so only the frame's length is written.
    EXPECT_EQ(r.sim.memory()[0x0110], before[0x0110]);
}

TEST(Simulator, OutsideProgrammingModeOnlyTheHandshakeCounts) {
    Radio r;
    // Before any handshake, identity, ACK and read bytes all go unanswered.
    r.send({0x02, 0x06, 0x52, 0x00, 0x00, 0x40});
    EXPECT_TRUE(r.out.empty());
    // The first handshake gets no ACK but is still counted, which is why handshakesSeen() ends at
    // 2.
    r.sim.faults().silentHandshakes = 1;
    r.enter();
    EXPECT_TRUE(r.out.empty());
    r.enter();
    EXPECT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.sim.handshakesSeen(), 2);
}

TEST(Simulator, ClosesTheLineAfterNBlocks) {
    Radio r;
    int closed = 0;
    r.sim.setOnLineClosed([&] { ++closed; });
    // Four reads of 0x40 bytes at 0x0000, 0x0040, 0x0080 and 0x00C0. Only the first two are
    // answered, and the close callback fires only once.
    r.sim.faults().closeAfterBlocks = 2;
    r.enter();
    for (int i = 0; i < 4; ++i) r.send({0x52, 0x00, uint8_t(0x40 * i), 0x40});
    EXPECT_EQ(r.out.size(), 3u);  // ACK and two blocks
    EXPECT_TRUE(r.sim.lineClosed());
    EXPECT_EQ(closed, 1);
}

TEST(Simulator, PacingReportsLineTime) {
    Radio r;
    std::chrono::microseconds t{};
    r.sim.setOutput([&](const std::vector<uint8_t>&, std::chrono::microseconds lt) { t = lt; });
    r.sim.setPacing(true);
    r.enter();
    r.send({0x52, 0x00, 0x00, 0x40});
    // 69 bytes = 4 header + 64 data + 1 checksum. At 10 bit times per byte and 9600 baud,
    // 69*10'000'000/9600 = 71875 µs.
    EXPECT_EQ(t.count(), 69 * 10'000'000LL / 9600);  // about 72 ms for a 69-byte reply
}

TEST(Simulator, AnswersInPlaceOfAnAcknowledgeLeaveTheFrameUntaken) {
    using K = BlockFault::Kind;
    // Each case swaps the ACK for another reply, and the write must not reach memory. The third
    // field of 1 makes the fault strike once, so the second send is acknowledged and stored.
    const auto frame = WriteFrame(0x0100, std::vector<uint8_t>(16, 0x42));
    const struct {
        K kind;
        std::vector<uint8_t> reply;
    } cases[] = {
        {K::IdentityReply, RadioSimulator::IdentityReply(RadioIdentity{})},
        {K::VersionReply, RadioSimulator::VersionReply()},
        {K::Echo, frame},
    };
    for (const auto& c : cases) {
        // Failures carry the fault kind's number.
        SCOPED_TRACE(int(c.kind));
        Radio r;
        r.sim.faults().blocks.push_back({c.kind, 0x0100, 1});
        const auto before = r.sim.memory();
        r.enter();
        r.send(frame);
        // The handshake ACK, then the reply that stood in for the write's ACK.
        ASSERT_EQ(r.out.size(), 2u);
        EXPECT_EQ(r.out[1], c.reply);
        EXPECT_EQ(r.sim.memory(), before);
        r.send(frame);  // the fault struck once: the copy is taken
        EXPECT_EQ(r.out.back(), std::vector<uint8_t>{0x06});
        EXPECT_EQ(r.sim.memory()[0x0100], 0x42);
    }
}

TEST(Simulator, LateRepliesCarryTheirDelay) {
    RadioSimulator sim;
    std::vector<std::chrono::microseconds> delays;
    sim.setTimedOutput([&](const std::vector<uint8_t>&, std::chrono::microseconds, std::chrono::microseconds d) {
        delays.push_back(d);
    });
    // Late faults delay 310 ms at 0x0100 and 500 ms at 0x0200. Expected delays: 0 for the
    // handshake, 310 for the first write, 500 for the read of 0x0200, and 0 for the second write,
    // as the 0x0100 fault is spent.
    sim.faults().blocks.push_back({BlockFault::Kind::Late, 0x0100, 1, 310});
    sim.faults().blocks.push_back({BlockFault::Kind::Late, 0x0200, 1, 500});
    // Fed directly here, as the timed callback replaces the Radio helper's output.
    sim.feed(std::vector<uint8_t>{'P', 'R', 'O', 'G', 'R', 'A', 'M'});
    sim.feed(WriteFrame(0x0100, std::vector<uint8_t>(16, 1)));
    sim.feed(std::vector<uint8_t>{0x52, 0x02, 0x00, 0x40});
    sim.feed(WriteFrame(0x0100, std::vector<uint8_t>(16, 1)));
    using std::chrono::milliseconds;
    EXPECT_EQ(delays, (std::vector<std::chrono::microseconds>{milliseconds(0), milliseconds(310),
                                                              milliseconds(500), milliseconds(0)}));
}

TEST(Simulator, LoopBackLineAndRestartAfterTheEndFrame) {
    Radio r;
    std::chrono::microseconds now{0};
    r.sim.setClock([&] { return now; });
    // With echo on, every byte sent comes back first as its own output, like a loop-back cable.
    // After the end frame the radio ignores handshakes until 1500 ms have passed on the injected
    // clock.
    r.sim.faults().echo = true;
    r.sim.faults().restartAfterEndMs = 1500;
    r.enter();
    r.send({0x45});
    using Out = std::vector<std::vector<uint8_t>>;
    EXPECT_EQ(r.out, (Out{{'P', 'R', 'O', 'G', 'R', 'A', 'M'}, {0x06}, {0x45}, {0x06}}));
    EXPECT_EQ(r.sim.restarts(), 1);
    r.out.clear();
    // 1499 ms after the end frame: one millisecond short, so only the echo comes back.
    now += std::chrono::milliseconds(1499);
    r.enter();  // restarting: only the cable answers
    EXPECT_EQ(r.out, (Out{{'P', 'R', 'O', 'G', 'R', 'A', 'M'}}));
    EXPECT_FALSE(r.sim.programming());
    // Exactly 1500 ms: the handshake is answered again.
    now += std::chrono::milliseconds(1);
    r.enter();
    EXPECT_TRUE(r.sim.programming());
    EXPECT_EQ(r.out.back(), std::vector<uint8_t>{0x06});
}

TEST(Simulator, FactoryMemoryHoldsOnlyValuesTheOptionsWindowOffers) {
    rq::CodeplugRecord rec;
    DecodeImage(RadioSimulator::FactoryImage(), rec, 0);
    for (int w = 0; w < rq::OptionWordCount; ++w) {
        if (w == rq::CommonOption) continue;  // not in the radio's memory
        // rfind("?", 0) is 0 only when the text begins with "?", so every option value in the
        // factory image must have a named text.
        EXPECT_NE(rq::diff::OptionValueText(w, rec.OptionalFeatures[w]).rfind("?", 0), 0u)
            << rq::diff::OptionName(w) << " holds " << rec.OptionalFeatures[w];
    }
}
