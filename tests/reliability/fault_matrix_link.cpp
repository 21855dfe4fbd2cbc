// The fault matrix of the radio link: every fault the simulated radio or the line can
// make, during a read, a write, an identity-area read and the port search, against
// what the program does. One row per fault, each row one test; docs/reliability.md
// holds the same table.
//
// For every row: the exchange ends, CommMode and the steps are back to 0, the port is
// closed, and the record (or, for a write, the radio's memory) holds either the whole
// good result or exactly what it held before.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "link/loopback.h"
#include "link/prompt.h"

using namespace rq;
using namespace rq::link;

namespace {

const Bytes kHandshake{'P', 'R', 'O', 'G', 'R', 'A', 'M'};

// A line that can lose the radio's reply to chosen frames: the radio hears the frame
// and acts on it, but what it says back never arrives.
class LossyHost : public LoopbackHost {
public:
    // Needed only by rows that set loseReplyTo. While it is null, every frame passes through
    // unchanged.
    RadioSimulator* radio = nullptr;
    // Called with the frame and its index among all frames sent; true loses the reply.
    std::function<bool(const Bytes&, int)> loseReplyTo;

    // Checks the loss rule before the frame goes out. `index` is the number of frames already in
    // `sent`, so the first frame of an exchange is 0. A frame whose reply is kept passes straight
    // to LoopbackHost::send.
    void send(const Bytes& frame, int expectedReply) override {
        const int index = static_cast<int>(sent.size());
        if (radio && loseReplyTo && loseReplyTo(frame, index)) {
            // Gives the radio an empty output before it hears the frame, so it still acts on the
            // frame but its reply goes nowhere.
            radio->setOutput({});
            LoopbackHost::send(frame, expectedReply);
            // Attaches the radio as "sim" again once the frame is through; the rows expect only
            // the chosen replies to be lost, not every reply after them.
            attach("sim", *radio);
            return;
        }
        LoopbackHost::send(frame, expectedReply);
    }
};

// Selects which of startRead, startWrite or startIdentityRead the test body calls.
enum class Mode { Read, Write, Identity };
// What happened to the radio's memory.
enum class Radio { Unchanged, Programmed, PartlyWritten };

// One row of the matrix. PrintTo and the suite's name generator both use `name`, so each name must
// be unique and a valid gtest test name.
struct Row {
    const char* name;
    Mode mode;
    // Null for a row without a fault. It runs after the radio is attached and the settings are
    // set, but before the snapshots of the document and memory. Anything it scrambles or edits
    // therefore counts as "before".
    std::function<void(RadioSimulator&, LossyHost&, Document&)> fault;
    std::deque<int> answers;  // empty: the first of OK, Yes, Retry that is offered
    // Expected:
    bool success;
    std::vector<std::string> questions;  // first line of each question, in order
    std::string lastMessage;             // first line of the last message, "" for none
    // The default applies to every read and identity row and to writes expected to leave the radio
    // alone.
    Radio radio = Radio::Unchanged;
};

// Renders in English and keeps the text up to the first "\r\n". With no line break, find gives
// npos and substr keeps the whole text.
std::string FirstLine(const Prompt& p) {
    const std::string t = RenderPrompt(p, i18n::English);
    return t.substr(0, t.find("\r\n"));
}

// The first lines of the questions and messages a row may expect. They are compared exactly, so
// these must stay in step with the English message texts.
const std::string kRead = "Read data from radio.";
const std::string kWrite = "Write data to radio.";
const std::string kConnection = "Check Connection. Retry or Cancel?";
const std::string kReadDone = "Read Data Completed.";
const std::string kWriteDone = "Write Data Completed.";
const std::string kVersion =
    "incompatible version. It may cause unknown error.To start the corresponding software version, or not?";

// The radio hears nothing on any setting.
void Silent(RadioSimulator& r, LossyHost& h, Document&) {
    // The predicate turns down every LinkSettings, so the radio stays deaf at every setting,
    // including any tried by a port search.
    h.attach("sim", r, [](const LinkSettings&) { return false; });
}

// `times` 1 applies the fault once and -1 applies it every time. This helper leaves the delay
// field unset; the Late rows use four-field braces to give one.
BlockFault Fault(BlockFault::Kind k, int address, int times = 1) { return BlockFault{k, address, times}; }

// Memory unlike anything a write sends, so a frame that never arrived shows.
void Scramble(RadioSimulator& r) {
    // Worked example: 0x0400 >> 4 is 0x40, and 0x5A ^ 0x40 gives 0x1A. The byte is the same within
    // each 16-byte run and changes between runs. The cast keeps only the low 8 bits, so 0x1000
    // gives 0x5A ^ 0x100 = 0x15A, stored as 0x5A.
    for (int a = kWriteFirst; a < kTransferEnd; ++a) r.memory()[a] = static_cast<uint8_t>(0x5A ^ (a >> 4));
}

// A reply just after the reply window, then a frame lost on the line further on.
void LateAckThenLostFrame(RadioSimulator& r, LossyHost&, Document&) {
    // Scrambles first so that a frame at 0x0C00 that was never resent would leave scrambled bytes,
    // which the Programmed check catches.
    Scramble(r);
    // Turns on pacing so the delay on the 0x0400 reply takes effect.
    r.setPacing(true);
    // The acknowledge for 0x0400 comes 10 ms after kReplyTimeoutMs has passed.
    r.faults().blocks.push_back({BlockFault::Kind::Late, 0x0400, 1, kReplyTimeoutMs + 10});
    // A single frame lost at 0x0C00. The row still expects a full write, so the engine has to
    // resend it.
    r.faults().blocks.push_back(Fault(BlockFault::Kind::Drop, 0x0C00));
}

// Another answer in place of the acknowledge of one frame (`times` -1: every time).
std::function<void(RadioSimulator&, LossyHost&, Document&)> InsteadOfAck(BlockFault::Kind k, int times) {
    // Captures k and times by value. The returned function outlives this call inside the static
    // row table.
    return [k, times](RadioSimulator& r, LossyHost&, Document&) {
        Scramble(r);
        // Puts the other answer at the 0x0400 frame. Scrambling first makes a frame that was never
        // written again show in the memory check.
        r.faults().blocks.push_back(Fault(k, 0x0400, times));
    };
}

// The radio acknowledged an end frame a moment ago and is restarting for 2 s; the
// write is said to follow that exchange.
void RestartingRadio(RadioSimulator& r, LossyHost& h, Document&) {
    // The radio will be out for 2000 ms after each end frame it acknowledges.
    r.faults().restartAfterEndMs = 2000;
    // Feeds the radio the handshake followed by 0x45, the byte the rows treat as the end frame, as
    // an earlier exchange would. That first restart is one of the two counted by the check on
    // restarts.
    r.feed(std::vector<uint8_t>{'P', 'R', 'O', 'G', 'R', 'A', 'M', 0x45});
    // Tells the engine this exchange follows another, so it waits for the restart instead of
    // searching for ports.
    h.engine.setFollowsExchange(true);
}

const std::vector<Row>& Rows() {
    using K = BlockFault::Kind;
    // Built once and shared by every instance of the suite. ValuesIn walks it when the suite is
    // registered.
    static const std::vector<Row> rows = {
        // ---- read ----
        {"ReadGood", Mode::Read, nullptr, {}, true, {kRead}, kReadDone},
        {"ReadSilentRadio", Mode::Read, Silent, {Ok, Cancel}, false, {kRead, kConnection}, ""},
        {"ReadHandshakeReplyLostOnce",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().silentHandshakes = 1; },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadIdentityReplyLostOnce",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().silentIdentityRequests = 1; },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadIdentityReplyLostTwiceThenPortSearch",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().silentIdentityRequests = 2; },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadAckAfterIdentityLost",
         Mode::Read,
         [](auto&, auto& h, auto&) {
             // Loses only the reply to the third frame sent (index 2), and only when that frame is
             // the single byte 6.
             h.loseReplyTo = [](const Bytes& f, int i) { return i == 2 && f == Bytes{6}; };
         },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadBlockReplyLostOnce",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::Drop, 0x0400)); },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadBlockReplyLostAlways",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::Drop, 0x0400, -1)); },
         {Ok, Cancel},
         false,
         {kRead, kConnection},
         ""},
        {"ReadBlockAckLost",
         Mode::Read,
         [](auto&, auto& h, auto&) {
             // Loses the reply to the eleventh frame (index 10) when that frame is the single byte
             // 6.
             h.loseReplyTo = [](const Bytes& f, int i) { return i == 10 && f == Bytes{6}; };
         },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadEndFrameUnanswered",
         Mode::Read,
         [](auto&, auto& h, auto&) { h.loseReplyTo = [](const Bytes& f, int) { return f == Bytes{0x45}; }; },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadCorruptedChecksum",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::CorruptChecksum, 0x0000)); },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadCorruptedPayload",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::CorruptPayload, 0x1D80)); },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadCorruptedChecksumAlways",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::CorruptChecksum, 0x1D80, -1)); },
         {Ok, Cancel},
         false,
         {kRead, kConnection},
         ""},
        {"ReadWrongAddress",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::WrongAddress, 0x0040)); },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadWrongLength",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::WrongLength, 0x0040)); },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadStrayAck",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::StrayAck, 0x1D40)); },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadGarbage",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::Garbage, 0x1000, 2)); },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadLateDataReply",
         Mode::Read,
         [](auto& r, auto&, auto&) {
             // Pacing makes the late reply arrive after the engine has moved on. The next block,
             // 0x0440, is then dropped once. The row checks the record against the radio's memory,
             // so a late 0x0400 reply taken as the answer for 0x0440 would fail that comparison.
             r.setPacing(true);
             r.faults().blocks.push_back({K::Late, 0x0400, 1, kReplyTimeoutMs + 10});
             r.faults().blocks.push_back(Fault(K::Drop, 0x0440));
         },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadAfterRadioRestart", Mode::Read, RestartingRadio, {}, true, {kRead}, kReadDone},
        {"ReadOtherModel",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.identity().model = "TV63"; },
         {},
         false,
         {kRead},
         "Model type is wrong."},
        {"ReadOtherBandIsAllowed",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.identity().bandCode = 1; },
         {},
         true,
         {kRead},
         kReadDone},
        {"ReadOtherVersionNo",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.identity().version = "V100"; },
         {Ok, No},
         false,
         {kRead, kVersion},
         ""},
        {"ReadOtherVersionYesStartsOtherRelease",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.identity().version = "V100"; },
         {Ok, Yes},
         false,
         {kRead, kVersion},
         ""},
        {"ReadLineClosedMidway",
         Mode::Read,
         [](auto& r, auto&, auto&) { r.faults().closeAfterBlocks = 60; },
         {Ok, Cancel},
         false,
         {kRead, kConnection},
         ""},
        {"ReadPortWillNotOpen",
         Mode::Read,
         [](auto&, auto& h, auto&) { h.unopenable.insert("sim"); },
         {},
         false,
         {},
         "Cannot Open Communication Port."},
        {"ReadCancelledAtConfirmation", Mode::Read, nullptr, {Cancel}, false, {kRead}, ""},

        // ---- write ----
        {"WriteGood", Mode::Write, nullptr, {}, true, {kWrite}, kWriteDone, Radio::Programmed},
        {"WriteSilentRadio", Mode::Write, Silent, {Ok, Cancel}, false, {kWrite, kConnection}, ""},
        {"WriteBlockReplyLostOnce",
         Mode::Write,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::Drop, 0x0800)); },
         {},
         true,
         {kWrite},
         kWriteDone,
         Radio::Programmed},
        {"WriteFrameDamagedOnce",
         Mode::Write,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::CorruptChecksum, 0x1D60)); },
         {},
         true,
         {kWrite},
         kWriteDone,
         Radio::Programmed},
        {"WriteStrayAck",
         Mode::Write,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::StrayAck, 0x0100)); },
         {},
         true,
         {kWrite},
         kWriteDone,
         Radio::Programmed},
        {"WriteGarbage",
         Mode::Write,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::Garbage, 0x0100)); },
         {},
         true,
         {kWrite},
         kWriteDone,
         Radio::Programmed},
        {"WriteBlockReplyLostAlways",
         Mode::Write,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::Drop, 0x0800, -1)); },
         {Ok, Cancel},
         false,
         {kWrite, kConnection},
         "",
         Radio::PartlyWritten},
        {"WriteLineClosedMidway",
         Mode::Write,
         [](auto& r, auto&, auto&) { r.faults().closeAfterBlocks = 200; },
         {Ok, Cancel},
         false,
         {kWrite, kConnection},
         "",
         Radio::PartlyWritten},
        {"WriteEndFrameUnanswered",
         Mode::Write,
         [](auto&, auto& h, auto&) { h.loseReplyTo = [](const Bytes& f, int) { return f == Bytes{0x45}; }; },
         {},
         true,
         {kWrite},
         kWriteDone,
         Radio::Programmed},
        {"WriteLateAckThenLostFrame",
         Mode::Write,
         LateAckThenLostFrame,
         {},
         true,
         {kWrite},
         kWriteDone,
         Radio::Programmed},
        {"WriteIdentityReplyInsteadOfAck",
         Mode::Write,
         InsteadOfAck(K::IdentityReply, 1),
         {},
         true,
         {kWrite},
         kWriteDone,
         Radio::Programmed},
        {"WriteVersionReplyInsteadOfAck",
         Mode::Write,
         InsteadOfAck(K::VersionReply, 1),
         {},
         true,
         {kWrite},
         kWriteDone,
         Radio::Programmed},
        {"WriteEchoInsteadOfAck",
         Mode::Write,
         InsteadOfAck(K::Echo, 1),
         {},
         true,
         {kWrite},
         kWriteDone,
         Radio::Programmed},
        {"WriteIdentityReplyInsteadOfAckAlways",
         Mode::Write,
         InsteadOfAck(K::IdentityReply, -1),
         {Ok, Cancel},
         false,
         {kWrite, kConnection},
         "",
         Radio::PartlyWritten},
        {"WriteLoopBackLine",
         Mode::Write,
         [](auto& r, auto&, auto&) {
             // With echo on, the line hands back what it sends. The row keeps Radio::Unchanged, so
             // the scrambled memory must come out untouched, byte for byte.
             Scramble(r);
             r.faults().echo = true;
         },
         {Ok, Cancel},
         false,
         {kWrite, kConnection},
         ""},
        {"WriteEndFrameUnansweredAfterLostFrame",
         Mode::Write,
         [](auto& r, auto&, auto&) {
             // A single drop at 0x0800, then the line closes after block 477. The row expects a
             // failure with no question and no last message, yet a fully programmed radio. The
             // check on partlyWritten still has to report true.
             r.faults().blocks.push_back(Fault(K::Drop, 0x0800));
             r.faults().closeAfterBlocks = 477;
         },
         {},
         false,
         {kWrite},
         "",
         Radio::Programmed},
        {"WriteAfterRadioRestart",
         Mode::Write,
         RestartingRadio,
         {},
         true,
         {kWrite},
         kWriteDone,
         Radio::Programmed},
        {"WriteOtherModel",
         Mode::Write,
         [](auto& r, auto&, auto&) { r.identity().model = "TV63"; },
         {},
         false,
         {kWrite},
         "Model type is wrong."},
        {"WriteOtherBand",
         Mode::Write,
         [](auto& r, auto&, auto&) { r.identity().bandCode = 1; },
         {},
         false,
         {kWrite},
         "Frequency band type is wrong."},
        {"WriteOtherVersion",
         Mode::Write,
         [](auto& r, auto&, auto&) { r.identity().version = "V100"; },
         {Ok, No},
         false,
         {kWrite, kVersion},
         ""},
        {"WriteValueTheRadioCannotHold",
         Mode::Write,
         [](auto&, auto&, auto& d) { d.working.slot(0, 1).Busy = 2; },
         {},
         false,
         {},
         "Cannot write to the radio: A1 BUSY holds 2, which the radio cannot store."},
        {"WritePortWillNotOpen",
         Mode::Write,
         [](auto&, auto& h, auto&) { h.unopenable.insert("sim"); },
         {},
         false,
         {},
         "Cannot Open Communication Port."},

        // ---- identity area ----
        {"IdentityGood", Mode::Identity, nullptr, {}, true, {}, ""},
        {"IdentityBlockReplyLostOnce",
         Mode::Identity,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::Drop, 0x1F40)); },
         {},
         true,
         {},
         ""},
        {"IdentityBlockReplyLostAlways",
         Mode::Identity,
         [](auto& r, auto&, auto&) { r.faults().blocks.push_back(Fault(K::Drop, 0x1F40, -1)); },
         {Cancel},
         false,
         {kConnection},
         ""},
        {"IdentitySilentRadio", Mode::Identity, Silent, {Cancel}, false, {kConnection}, ""},

        // ---- port search ----
        {"ReadRadioOnAnotherPort",
         Mode::Read,
         [](auto&, auto& h, auto&) {
             // The engine starts on ttyS0, which has nothing attached. The search is offered ttyS0
             // first and then "sim". At the end, "sim" must be the port saved.
             h.engine.setSettings({"ttyS0", 0, 1});
             h.portList = std::vector<std::string>{"ttyS0", "sim"};
         },
         {},
         true,
         {kRead},
         kReadDone},
    };
    return rows;
}

// Makes gtest print a row by its name instead of by its bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class FaultMatrix : public testing::TestWithParam<Row> {};

TEST_P(FaultMatrix, Row) {
    const Row& row = GetParam();
    RadioSimulator radio;
    LossyHost host;
    // Set before the fault runs, so rows that set loseReplyTo can cut off the radio's output and
    // attach it again.
    host.radio = &radio;
    host.attach("sim", radio);
    host.engine.setSettings({"sim", 0, 1});
    Document doc;
    // The date callback returns a fixed date, so every row starts from the same default record.
    BuildDefaultCodeplug(doc, "/nonexistent", [] { return CivilDate{2026, 1, 2}; });
    if (row.fault) row.fault(radio, host, doc);
    // Answers are set after the fault, so a fault function cannot change them.
    host.answers = row.answers;

    // The snapshots are taken after the fault. Scrambled memory and edited values are therefore
    // the baseline.
    const Document before = doc;
    const Image memoryBefore = radio.memory();
    Image encoded = BlankImage();
    // EncodeImage returns a value only on failure, so `encodable` is true when the record fits the
    // radio. Only Programmed rows rely on it.
    const bool encodable = !EncodeImage(doc.working, encoded).has_value();

    switch (row.mode) {
    case Mode::Read: host.engine.startRead(doc); break;
    case Mode::Write: host.engine.startWrite(doc); break;
    case Mode::Identity: host.engine.startIdentityRead(doc); break;
    }
    // Stops the row when run reports the exchange never ended, since none of the checks after it
    // would hold.
    ASSERT_TRUE(host.run()) << "the exchange did not end";

    // Always: one end, idle, steps cleared, port closed.
    EXPECT_EQ(host.endCount, 1);
    // Mode, both step counters and the port are checked for every row, whether it passed or
    // failed.
    EXPECT_EQ(host.engine.mode(), CommMode::Idle);
    EXPECT_EQ(host.engine.commStep(), ProtocolEngine::Step::Idle);
    EXPECT_EQ(host.engine.writeStep(), ProtocolEngine::Step::Idle);
    EXPECT_FALSE(host.portOpen());
    EXPECT_EQ(host.succeeded(), row.success);

    std::vector<std::string> questions;
    for (const Prompt& q : host.questions) questions.push_back(FirstLine(q));
    EXPECT_EQ(questions, row.questions);
    // An empty string stands for a row that showed no message at all.
    EXPECT_EQ(host.messages.empty() ? std::string() : FirstLine(host.messages.back()), row.lastMessage);

    // The record: the radio's contents after a good read, otherwise exactly as before.
    if (row.mode == Mode::Read && row.success) {
        // Starts from the old record and decodes the radio's memory over it, so fields outside the
        // image keep their old values. The band text follows the radio's bandCode, which lets a
        // read from another band succeed.
        CodeplugRecord expect = before.working;
        DecodeImage(radio.memory(), expect, radio.identity().bandCode);
        EXPECT_EQ(doc.working, expect);
        EXPECT_EQ(doc.CurrentBand, BandTextOf(radio.identity().bandCode));
    } else {
        // Covers failed reads, every write and every identity read. None of these may touch the
        // working record.
        EXPECT_EQ(doc.working, before.working);
    }
    // No exchange in this matrix may change the saved copy.
    EXPECT_EQ(doc.saved, before.saved);
    if (row.mode == Mode::Identity && row.success) {
        ManufacturingRecord expect = before.identity;
        DecodeIdentityArea(radio.memory(), expect);
        EXPECT_EQ(doc.identity, expect);
    } else {
        EXPECT_EQ(doc.identity, before.identity);
    }

    // The radio's memory.
    switch (row.radio) {
    // Scrambled bytes count as the baseline, so a row that scrambled memory must leave those bytes
    // as they were.
    case Radio::Unchanged: EXPECT_EQ(radio.memory(), memoryBefore); break;
    case Radio::Programmed: {
        ASSERT_TRUE(encodable);
        // The radio keeps its own identity reply at kIdentityCopy, so the expected image takes
        // that copy before the comparison.
        const auto id = RadioSimulator::IdentityReply(radio.identity());
        std::copy(id.begin(), id.end(), encoded.begin() + kIdentityCopy);
        // Only addresses 0x0010 up to but not including 0x1DE0 should hold what was sent. Every
        // other address must keep its old byte. ASSERT stops at the first mismatch and prints its
        // address in hex.
        for (int a = 0; a < kImageSize; ++a) {
            const bool sent = a >= 0x0010 && a < 0x1DE0;
            ASSERT_EQ(radio.memory()[a], sent ? encoded[a] : memoryBefore[a]) << std::hex << a;
        }
        break;
    }
    case Radio::PartlyWritten:
        // Some byte changed, but the block at 0x1DC0 still holds its old value.
        EXPECT_NE(radio.memory(), memoryBefore);
        EXPECT_EQ(radio.memory()[0x1DC0], memoryBefore[0x1DC0]);  // the last block never went
        break;
    }
    // A write that reports a success left every byte as sent; one that does not, once a
    // frame went, knows the radio is partly written.
    if (row.mode == Mode::Write && !row.success && row.radio != Radio::Unchanged) {
        // Also applies to WriteEndFrameUnansweredAfterLostFrame, which fails while the radio is
        // fully programmed.
        EXPECT_TRUE(host.engine.partlyWritten());
    }

    // What only some rows show.
    const std::string name = row.name;
    // Only answering Yes to the version question launches another release, here "V100". Every
    // other row must launch nothing.
    if (name == "ReadOtherVersionYesStartsOtherRelease") {
        EXPECT_EQ(host.launched, std::vector<std::string>{"V100"});
    } else {
        EXPECT_TRUE(host.launched.empty());
    }
    // These rows must fail before a single frame goes out.
    if (name == "ReadPortWillNotOpen" || name == "WritePortWillNotOpen" ||
        name == "WriteValueTheRadioCannotHold") {
        EXPECT_TRUE(host.sent.empty());
    }
    if (name == "WriteValueTheRadioCannotHold") {
        // The unstorable value is refused before any port is opened.
        EXPECT_TRUE(host.opened.empty());
    }
    if (name == "ReadAfterRadioRestart" || name == "WriteAfterRadioRestart") {
        // No port search runs and no settings are saved. The count of 2 covers the restart fed by
        // the fault and the one after this exchange's own end frame.
        EXPECT_TRUE(host.searchActive.empty());  // waited on the same port and settings
        EXPECT_TRUE(host.saved.empty());
        EXPECT_EQ(radio.restarts(), 2);  // the one before and the one after its own end frame
    }
    if (name == "ReadRadioOnAnotherPort") {
        // The search must save "sim" as the port it found, not the ttyS0 it started on.
        ASSERT_FALSE(host.saved.empty());
        EXPECT_EQ(host.saved.back().port, "sim");
    }
    if (name == "ReadOtherModel" || name == "WriteOtherModel") {
        // Checks the whole message, including the PC model line and the radio's model line.
        EXPECT_EQ(RenderPrompt(host.messages.back(), i18n::English),
                  "Model type is wrong.\r\nPC:RQ7700\r\nRadio:TV63");
    }
}

// Test names come from the rows, so each test reads as Link/FaultMatrix.Row/<row name>.
INSTANTIATE_TEST_SUITE_P(Link, FaultMatrix, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

}  // namespace
