// Whole exchanges between the protocol engine and the simulated radio over the
// in-memory line, with a fake clock: reads, writes, the identity-area read, every fault
// the radio can be told to make, and the automatic port search.
#include <gtest/gtest.h>

#include <algorithm>

#include "codeplug/channel_fields.h"
#include "codeplug/codecs.h"
#include "codeplug/datafile.h"
#include "codeplug/document.h"
#include "fixtures/records.h"
#include "link/loopback.h"
#include "link/prompt.h"

using namespace rq;
using namespace rq::link;
using i18n::Msg;

namespace {

struct Rig {
    RadioSimulator radio;
    LoopbackHost host;
    Document doc;
    Rig() {
        host.attach("sim", radio);
        host.engine.setSettings({"sim", 0, 1});
    }
    bool read() {
        host.engine.startRead(doc);
        return host.run();
    }
    bool write() {
        host.engine.startWrite(doc);
        return host.run();
    }
};

bool IsHandshake(const Bytes& f) { return f == Bytes{'P', 'R', 'O', 'G', 'R', 'A', 'M'}; }
int FrameAddress(const Bytes& f) { return f.size() >= 3 ? f[1] * 256 + f[2] : -1; }

std::vector<int> Addresses(const std::vector<Bytes>& frames, uint8_t kind) {
    std::vector<int> out;
    for (const Bytes& f : frames)
        if (f.size() >= 4 && f[0] == kind) out.push_back(FrameAddress(f));
    return out;
}

CodeplugRecord EditedRecord() { return EditedFactoryRecord("HELLO"); }

Msg LastMessage(const LoopbackHost& h) { return h.messages.back().notice.id; }

void ExpectIdleAndClosed(const Rig& r) {
    EXPECT_FALSE(r.host.engine.busy());
    EXPECT_EQ(r.host.engine.mode(), CommMode::Idle);
    EXPECT_EQ(r.host.engine.commStep(), ProtocolEngine::Step::Idle);
    EXPECT_EQ(r.host.engine.writeStep(), ProtocolEngine::Step::Idle);
    EXPECT_FALSE(r.host.portOpen());
}

}  // namespace

TEST(Exchange, ReadReturnsTheRadiosBytesAndDecodesThem) {
    Rig r;
    ASSERT_TRUE(r.read());
    EXPECT_TRUE(r.host.succeeded());
    EXPECT_EQ(r.host.endedMode, CommMode::Read);
    ExpectIdleAndClosed(r);

    const Image& img = r.host.engine.image();
    for (int a = 0; a < 0x1E00; ++a) ASSERT_EQ(img[a], r.radio.memory()[a]) << std::hex << a;
    for (int a = 0x1E00; a < kImageSize; ++a) ASSERT_EQ(img[a], 0xFF) << std::hex << a;

    CodeplugRecord expect = Document{}.working;
    DecodeImage(r.radio.memory(), expect, 0);
    EXPECT_EQ(r.doc.working, expect);
    EXPECT_EQ(r.doc.CurrentModelType, "KM41");
    EXPECT_EQ(r.host.decodes, 1);

    // The frames, byte for byte: handshake, identity request, ACK, then per block a read
    // request and an ACK, then the end frame.
    const auto& s = r.host.sent;
    ASSERT_EQ(s.size(), 3u + 120 * 2 + 1);
    EXPECT_TRUE(IsHandshake(s[0]));
    EXPECT_EQ(s[1], Bytes{0x02});
    EXPECT_EQ(s[2], Bytes{0x06});
    for (int i = 0; i < 120; ++i) {
        const int a = 0x40 * i;
        EXPECT_EQ(s[3 + 2 * i], (Bytes{0x52, uint8_t(a >> 8), uint8_t(a & 0xFF), 0x40}));
        EXPECT_EQ(s[4 + 2 * i], Bytes{0x06});
    }
    EXPECT_EQ(s.back(), Bytes{0x45});

    // Progress climbs by at least 1 each time, never repeats, and ends at 100.
    const auto& p = r.host.progressValues;
    ASSERT_GE(p.size(), 2u);
    EXPECT_EQ(p.front(), 0);
    for (std::size_t i = 1; i < p.size(); ++i) EXPECT_GE(p[i] - p[i - 1], 1);
    EXPECT_EQ(p.back(), 100);

    ASSERT_EQ(r.host.questions.size(), 1u);  // the confirmation only
    EXPECT_EQ(r.host.questions[0].notice.id, Msg::ReadQuestion);
    EXPECT_EQ(LastMessage(r.host), Msg::ReadCompleted);
    EXPECT_EQ(r.host.timeouts, 0);
}

TEST(Exchange, RepliesInPiecesAreCollectedUpToTheExpectedLength) {
    Rig r;
    r.host.chunkSize = 5;
    ASSERT_TRUE(r.read());
    EXPECT_TRUE(r.host.succeeded());
    EXPECT_EQ(r.host.timeouts, 0);
}

TEST(Exchange, WriteSendsTheEncodedImageAndTouchesNothingElse) {
    Rig r;
    r.doc.working = EditedRecord();
    const Image before = r.radio.memory();
    Image expect = BlankImage();
    ASSERT_FALSE(EncodeImage(r.doc.working, expect));
    const auto reply = RadioSimulator::IdentityReply(r.radio.identity());
    std::copy(reply.begin(), reply.end(), expect.begin() + kIdentityCopy);

    ASSERT_TRUE(r.write());
    EXPECT_TRUE(r.host.succeeded());
    ExpectIdleAndClosed(r);
    EXPECT_EQ(LastMessage(r.host), Msg::WriteCompleted);

    const Image& mem = r.radio.memory();
    for (int a = 0; a < kImageSize; ++a) {
        const bool written = a >= 0x0010 && a < 0x1DE0;
        ASSERT_EQ(mem[a], written ? expect[a] : before[a]) << std::hex << a;
    }
    const auto addrs = Addresses(r.host.sent, 0x57);
    ASSERT_EQ(addrs.size(), 477u);
    EXPECT_EQ(addrs.front(), 0x0010);
    EXPECT_EQ(addrs.back(), 0x1DD0);
    // Each write frame: W, address, 16, data, checksum over address..data.
    for (const Bytes& f : r.host.sent) {
        if (f[0] != 0x57) continue;
        ASSERT_EQ(f.size(), 21u);
        EXPECT_EQ(f[3], 16);
        unsigned sum = 0;
        for (std::size_t i = 1; i < 20; ++i) sum += f[i];
        EXPECT_EQ(f[20], sum & 0xFF);
    }
    // The record itself is never changed by a write.
    EXPECT_EQ(r.doc.working, EditedRecord());
    EXPECT_EQ(r.host.progressValues.back(), 100);
}

TEST(Exchange, IdentityAreaReadDecodesTheLastBlock) {
    Rig r;
    const CodeplugRecord rec = r.doc.working;
    r.host.engine.startIdentityRead(r.doc);
    ASSERT_TRUE(r.host.run());
    EXPECT_TRUE(r.host.succeeded());
    EXPECT_EQ(r.host.endedMode, CommMode::IdentityArea);
    const auto addrs = Addresses(r.host.sent, 0x52);
    ASSERT_EQ(addrs.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(addrs[i], 0x1F00 + 16 * i);
    EXPECT_EQ(r.doc.identity.AreaCode, "0595");
    EXPECT_EQ(CutText(r.doc.identity.Seller.raw()), "J. SMITH");
    EXPECT_EQ(r.doc.working, rec);
    EXPECT_TRUE(r.host.questions.empty());  // no confirmation, no progress
    EXPECT_TRUE(r.host.progressValues.empty());
    EXPECT_TRUE(r.host.messages.empty());
}

TEST(Exchange, TransientFaultsAreResentWithoutAskingTheUser) {
    using K = BlockFault::Kind;
    for (K kind : {K::Drop, K::CorruptPayload, K::CorruptChecksum, K::WrongAddress, K::WrongLength, K::StrayAck,
                   K::Garbage}) {
        for (bool writing : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << (writing ? " write" : " read"));
            Rig r;
            r.radio.faults().blocks.push_back({kind, 0x0400, 2});
            r.doc.working = EditedRecord();
            const CodeplugRecord rec = r.doc.working;
            ASSERT_TRUE(writing ? r.write() : r.read());
            EXPECT_TRUE(r.host.succeeded());
            EXPECT_EQ(r.host.questions.size(), 1u);  // the confirmation only
            if (!writing) {
                for (int a = 0; a < 0x1E00; ++a) ASSERT_EQ(r.host.engine.image()[a], r.radio.memory()[a]);
            } else {
                Image expect = BlankImage();
                ASSERT_FALSE(EncodeImage(rec, expect));
                for (int a = 0x400; a < 0x410; ++a) EXPECT_EQ(r.radio.memory()[a], expect[a]);
            }
        }
    }
}

TEST(Exchange, ABlockThatNeverComesAsksAndCancelLeavesTheRecord) {
    for (bool writing : {false, true}) {
        SCOPED_TRACE(writing ? "write" : "read");
        Rig r;
        r.radio.faults().blocks.push_back({BlockFault::Kind::Drop, 0x0800, -1});
        r.doc.working = EditedRecord();
        const CodeplugRecord rec = r.doc.working;
        r.host.answers = {Ok, Cancel};  // confirm, then cancel at the prompt
        ASSERT_TRUE(writing ? r.write() : r.read());
        EXPECT_FALSE(r.host.succeeded());
        ExpectIdleAndClosed(r);
        EXPECT_EQ(r.doc.working, rec);
        EXPECT_EQ(r.host.decodes, 0);
        ASSERT_EQ(r.host.questions.size(), 2u);
        EXPECT_EQ(r.host.questions[1].notice.id, Msg::ConnectionPrompt);
        EXPECT_EQ(r.host.questions[1].buttons, Ok | Cancel);
        // The first try and two automatic resends, then the question.
        const auto addrs = Addresses(r.host.sent, writing ? 0x57 : 0x52);
        EXPECT_EQ(std::count(addrs.begin(), addrs.end(), 0x0800), 3);
        // Cancel takes the radio out of programming mode, and the failure says where.
        EXPECT_EQ(r.host.sent.back(), Bytes{0x45});
        EXPECT_FALSE(r.radio.programming());
        EXPECT_EQ(r.host.engine.endFrame(), EndFrame::Answered);
        EXPECT_EQ(FailureReason(r.host.engine.failure(), i18n::English),
                  writing ? "The radio did not answer block 0x0800-0x080F in 3 tries."
                          : "The radio did not answer block 0x0800-0x083F in 3 tries.");
        EXPECT_EQ(
            FailureReason(r.host.engine.failure(), i18n::Chinese),
            writing ? "对讲机 3 次均未应答数据块 0x0800-0x080F。" : "对讲机 3 次均未应答数据块 0x0800-0x083F。");
    }
}

// What the radio answered in place of the reply is named, so that a frame it always
// rejects, its identity in place of an acknowledge or a looped-back cable can be told
// from a silent radio.
TEST(Failure, AWrongAnswerIsNamedWithItsBytes) {
    using K = BlockFault::Kind;
    struct Case {
        bool writing;
        K kind;
        const char* says;
    } cases[] = {
        {false, K::CorruptChecksum, "Block 0x1DC0-0x1DFF, 3 tries: the radio answered with 57 1D C0 40 "},
        {false, K::Garbage, "Block 0x1DC0-0x1DFF, 3 tries: the radio answered with "},
        {true, K::IdentityReply, "the radio answered with its identity reply (50 4B 4D 34 31"},
        {true, K::VersionReply, "the radio answered with a version reply (56 56 31 2E"},
        {true, K::Echo, "the radio answered with the frame sent, echoed back (57 1D C0 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Rig r;
        r.radio.faults().blocks.push_back({c.kind, 0x1DC0, -1});
        r.doc.working = EditedRecord();
        r.host.answers = {Ok, Cancel};
        ASSERT_TRUE(c.writing ? r.write() : r.read());
        EXPECT_FALSE(r.host.succeeded());
        EXPECT_EQ(r.host.engine.failure().kind, LinkFailure::Kind::WrongAnswer);
        const std::string reason = FailureReason(r.host.engine.failure(), i18n::English);
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
        EXPECT_EQ(r.host.sent.back(), Bytes{0x45});
        EXPECT_FALSE(r.radio.programming());
    }
}

TEST(Failure, CancelAfterTheSearchEndsTheRadiosProgrammingModeWhereItAnswered) {
    // The radio answers the handshake but never the identity request: it is in
    // programming mode on the configured port when the search gives up and closes it.
    Rig r;
    r.radio.faults().silentIdentityRequests = 1000;
    r.host.answers = {Ok, Cancel};
    ASSERT_TRUE(r.read());
    EXPECT_FALSE(r.host.succeeded());
    EXPECT_EQ(r.host.engine.failure().kind, LinkFailure::Kind::NoRadio);
    EXPECT_EQ(FailureReason(r.host.engine.failure(), i18n::English),
              "No radio answered on any port setting that was tried.");
    EXPECT_EQ(r.host.sent.back(), Bytes{0x45});
    EXPECT_FALSE(r.radio.programming());
    ExpectIdleAndClosed(r);

    // A radio that never answered anything is not sent an end frame it cannot hear.
    Rig quiet;
    quiet.radio.faults().silentHandshakes = 1000;
    quiet.host.answers = {Ok, Cancel};
    ASSERT_TRUE(quiet.read());
    EXPECT_NE(quiet.host.sent.back(), Bytes{0x45});
    EXPECT_EQ(quiet.host.engine.endFrame(), EndFrame::NotNeeded);
    EXPECT_EQ(EndFrameText(quiet.host.engine.endFrame(), i18n::English), "");
}

TEST(Failure, CancelOfTheIdentityAreaReadSendsTheEndFrame) {
    Rig r;
    r.radio.faults().blocks.push_back({BlockFault::Kind::Drop, 0x1F40, -1});
    r.host.answers = {Cancel};
    r.host.engine.startIdentityRead(r.doc);
    ASSERT_TRUE(r.host.run());
    EXPECT_FALSE(r.host.succeeded());
    EXPECT_EQ(r.host.sent.back(), Bytes{0x45});
    EXPECT_FALSE(r.radio.programming());
    EXPECT_EQ(FailureReason(r.host.engine.failure(), i18n::English),
              "The radio did not answer block 0x1F40-0x1F4F in 3 tries.");
}

// Runs an exchange until it has asked for `address`, then pulls the line away.
void RunUntilLost(Rig& r, int address) {
    while (r.host.engine.busy() && r.host.engine.currentAddress() < address) r.host.run(1);
    r.host.closePort();
    r.host.engine.onLineLost("No such device");
}

TEST(Failure, ALostLineIsSaidAndNotTriedFurther) {
    Rig r;
    r.doc.working = EditedRecord();
    r.host.answers = {Ok, Cancel};
    r.host.engine.startWrite(r.doc);
    RunUntilLost(r, 0x0800);
    const std::size_t sentBefore = r.host.sent.size();
    ASSERT_TRUE(r.host.run());
    EXPECT_FALSE(r.host.succeeded());
    // No frame into the missing line: straight to the question, then no end frame.
    EXPECT_EQ(r.host.sent.size(), sentBefore);
    EXPECT_EQ(r.host.questions.back().notice.id, Msg::ConnectionPrompt);
    EXPECT_EQ(r.host.engine.failure().kind, LinkFailure::Kind::PortGone);
    EXPECT_EQ(FailureReason(r.host.engine.failure(), i18n::English), "The port disappeared: No such device");
    EXPECT_EQ(r.host.engine.endFrame(), EndFrame::Unsendable);
    EXPECT_NE(EndFrameText(EndFrame::Unsendable, i18n::English).find("switch the radio off and on"),
              std::string::npos);
    EXPECT_TRUE(r.host.engine.partlyWritten());
}

TEST(Failure, ARetryThatMeetsAnotherDeviceOnThePortSaysSo) {
    struct Case {
        const char* name;
        RadioIdentity other;
    } cases[] = {
        {"another model", RadioIdentity{"TV63", 248, 0, "Z700"}},
        {"the same model, another band", RadioIdentity{"KM41", 248, 1, "Z700"}},
    };
    for (bool writing : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (writing ? ", write" : ", read"));
            Rig r;
            r.doc.working = EditedRecord();
            RadioSimulator other;
            other.identity() = c.other;
            const Image othersMemory = other.memory();
            r.host.answers = {Ok, Ok};  // confirm; OK at the prompt reopens the port
            writing ? r.host.engine.startWrite(r.doc) : r.host.engine.startRead(r.doc);
            RunUntilLost(r, 0x0800);
            const std::size_t sentBefore = r.host.sent.size();
            r.host.attach("sim", other);  // the same path, another device
            ASSERT_TRUE(r.host.run());
            EXPECT_FALSE(r.host.succeeded());
            EXPECT_EQ(r.host.engine.failure().kind, LinkFailure::Kind::OtherDevice);
            const std::string reason = FailureReason(r.host.engine.failure(), i18n::English);
            EXPECT_EQ(reason.rfind("The port now holds another device: it answered as ", 0), 0u) << reason;
            // Nothing of the first radio's exchange went to the other one, and it was let go.
            const std::vector<Bytes> after(r.host.sent.begin() + static_cast<std::ptrdiff_t>(sentBefore),
                                           r.host.sent.end());
            ASSERT_EQ(after.size(), 4u);
            EXPECT_TRUE(IsHandshake(after[0]));
            EXPECT_EQ(after[1], Bytes{0x02});
            EXPECT_EQ(after[2], Bytes{0x06});
            EXPECT_EQ(after[3], Bytes{0x45});
            EXPECT_EQ(other.memory(), othersMemory);
            EXPECT_FALSE(other.programming());
            for (const Prompt& m : r.host.messages) EXPECT_NE(m.notice.id, Msg::ModelError);
            EXPECT_EQ(r.doc.working, EditedRecord());
        }
}

TEST(Exchange, EveryLastingReadFaultEndsAtTheConnectionPrompt) {
    using K = BlockFault::Kind;
    for (K kind :
         {K::CorruptPayload, K::CorruptChecksum, K::WrongAddress, K::WrongLength, K::StrayAck, K::Garbage}) {
        SCOPED_TRACE(int(kind));
        Rig r;
        r.radio.faults().blocks.push_back({kind, 0x1DC0, -1});
        r.host.answers = {Ok, Cancel};
        const CodeplugRecord rec = r.doc.working;
        ASSERT_TRUE(r.read());
        EXPECT_FALSE(r.host.succeeded());
        ASSERT_EQ(r.host.questions.size(), 2u);
        EXPECT_EQ(r.host.questions[1].notice.id, Msg::ConnectionPrompt);
        EXPECT_EQ(r.doc.working, rec);
        ExpectIdleAndClosed(r);
    }
}

TEST(Exchange, OkAtThePromptRestartsTheWholeTransfer) {
    for (bool writing : {false, true}) {
        SCOPED_TRACE(writing ? "write" : "read");
        Rig r;
        r.radio.faults().blocks.push_back({BlockFault::Kind::Drop, 0x0800, 3});
        r.doc.working = EditedRecord();
        r.host.answers = {Ok, Ok};
        ASSERT_TRUE(writing ? r.write() : r.read());
        EXPECT_TRUE(r.host.succeeded());
        const auto addrs = Addresses(r.host.sent, writing ? 0x57 : 0x52);
        const int first = writing ? 0x0010 : 0x0000;
        EXPECT_EQ(std::count(addrs.begin(), addrs.end(), first), 2);
        // A restarted write never sends 0x0000-0x000F.
        EXPECT_EQ(std::count(addrs.begin(), addrs.end(), 0x0000), writing ? 0 : 2);
        // A write whose frames went unanswered is read back in a session of its own.
        EXPECT_EQ(std::count_if(r.host.sent.begin(), r.host.sent.end(), IsHandshake), writing ? 3 : 2);
        // Progress went back to 0 for the restart (and the read-back).
        const auto& p = r.host.progressValues;
        EXPECT_EQ(std::count(p.begin(), p.end(), 0), writing ? 3 : 2);
        EXPECT_EQ(p.back(), 100);
    }
}

TEST(Exchange, LineClosedMidwayEndsAfterThePrompt) {
    Rig r;
    r.radio.faults().closeAfterBlocks = 10;
    r.host.answers = {Ok, Cancel};
    const CodeplugRecord rec = r.doc.working;
    ASSERT_TRUE(r.read());
    EXPECT_FALSE(r.host.succeeded());
    EXPECT_TRUE(r.radio.lineClosed());
    EXPECT_EQ(r.doc.working, rec);
    ExpectIdleAndClosed(r);
}

TEST(Exchange, UnansweredEndFrame) {
    // Every block went through: success.
    Rig r;
    r.radio.faults().closeAfterBlocks = 120;
    ASSERT_TRUE(r.read());
    EXPECT_TRUE(r.host.succeeded());
    EXPECT_EQ(LastMessage(r.host), Msg::ReadCompleted);

    // After a failed identity check: no success, and no waiting for ever.
    LoopbackHost h;
    Document doc;
    h.engine.setSettings({"nothing", 0, 1});
    h.engine.setConfirmStart(false);
    h.engine.startRead(doc);
    h.engine.onReply({0x06});
    auto reply = RadioSimulator::IdentityReply(RadioIdentity{"TV63", 248, 0, "Z700"});
    h.engine.onReply(reply);
    h.engine.onReply({0x06});
    EXPECT_EQ(h.engine.commStep(), ProtocolEngine::Step::EndingFailed);
    EXPECT_EQ(h.sent.back(), Bytes{0x45});
    h.engine.onTimeout();
    EXPECT_EQ(h.endedSuccess, false);
    EXPECT_FALSE(h.engine.busy());
}

TEST(Exchange, IdentityCheck) {
    struct Case {
        const char* what;
        RadioIdentity id;
        bool writing;
        bool ok;
        Msg message;  // shown when !ok and not a version question
    };
    const Case cases[] = {
        {"other model on read", {"TV63", 248, 0, "Z700"}, false, false, Msg::ModelError},
        {"other band on read", {"KM41", 248, 1, "Z700"}, false, true, Msg::ReadCompleted},
        {"other band on write", {"KM41", 248, 1, "Z700"}, true, false, Msg::BandError},
        {"other model and band", {"TV63", 248, 1, "Z700"}, true, false, Msg::ModelError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.radio.identity() = c.id;
        r.doc.working = EditedRecord();
        const CodeplugRecord rec = r.doc.working;
        const Image memBefore = r.radio.memory();
        ASSERT_TRUE(c.writing ? r.write() : r.read());
        EXPECT_EQ(r.host.succeeded(), c.ok);
        EXPECT_EQ(LastMessage(r.host), c.message);
        ExpectIdleAndClosed(r);
        if (!c.ok) {
            EXPECT_EQ(r.doc.working, rec);
            EXPECT_EQ(r.radio.memory(), memBefore);
            EXPECT_EQ(r.host.sent.back(), Bytes{0x45});
        }
    }
    // The model message names both sides; KM41 is shown as RQ7700.
    Rig r;
    r.radio.identity().model = "TV63";
    r.read();
    const Prompt& p = r.host.messages.back();
    EXPECT_EQ(p.notice.suffix, "\r\nPC:RQ7700\r\nRadio:TV63");
    EXPECT_EQ(RenderPrompt(p, i18n::English), "Model type is wrong.\r\nPC:RQ7700\r\nRadio:TV63");
}

TEST(Exchange, IncompatibleRadioVersionAsksAndCanStartTheOtherRelease) {
    for (int answer : {Yes, No}) {
        Rig r;
        r.radio.identity().version = "V600";
        r.host.answers = {Ok, answer};
        ASSERT_TRUE(r.read());
        EXPECT_FALSE(r.host.succeeded());
        ASSERT_EQ(r.host.questions.size(), 2u);
        const Prompt& q = r.host.questions[1];
        EXPECT_EQ(q.kind, Prompt::Kind::VersionQuestion);
        EXPECT_EQ(q.buttons, Yes | No);
        EXPECT_EQ(RenderPrompt(q, i18n::English),
                  "incompatible version. It may cause unknown error.To start the corresponding software "
                  "version, or not?\r\nFirmware version is V6.00\r\nprogramming software is V7.00");
        EXPECT_EQ(r.host.launched.size(), answer == Yes ? 1u : 0u);
        EXPECT_EQ(r.host.sent.back(), Bytes{0x45});
    }
}

TEST(Exchange, RefusedWriteSendsNothing) {
    Rig r;
    r.doc.working = EditedRecord();
    r.doc.working.emergencyChannel(2) = 300;
    EXPECT_FALSE(r.host.engine.startWrite(r.doc));
    EXPECT_TRUE(r.host.sent.empty());
    EXPECT_TRUE(r.host.opened.empty());
    EXPECT_EQ(r.host.endedSuccess, false);
    ASSERT_EQ(r.host.messages.size(), 1u);
    EXPECT_EQ(r.host.messages[0].kind, Prompt::Kind::EncodeRefusal);
    EXPECT_EQ(RenderPrompt(r.host.messages[0], i18n::English),
              "Cannot write to the radio: Emergency Channel C holds 300, which the radio cannot store.");
    EXPECT_EQ(RenderPrompt(r.host.messages[0], i18n::Chinese),
              "无法写入对讲机：紧急信道 C的值为 300，对讲机无法存储该值。");
    // What a damaged record holds is shown as it is, even where it looks like a placeholder.
    EncodeError placeholder;
    placeholder.group = 0;
    placeholder.channel = 1;
    placeholder.field = FieldRx;
    placeholder.value = "\"%2%1\"";
    EXPECT_EQ(EncodeErrorText(placeholder, i18n::Chinese),
              "无法写入对讲机：A1 接收频率的值为 \"%2%1\"，对讲机无法存储该值。");

    // An empty group's -1 goes out as 0xFF.
    Rig ok;
    ok.doc.working = EditedRecord();
    ok.doc.working.emergencyChannel(4) = -1;
    ASSERT_TRUE(ok.write());
    EXPECT_TRUE(ok.host.succeeded());
    EXPECT_EQ(ok.radio.memory()[0x1D79], 0xFF);
}

TEST(Exchange, StartingAndItsRefusals) {
    // Cancel at the confirmation: the port is closed again and nothing was sent.
    Rig r;
    r.host.answers = {Cancel};
    ASSERT_TRUE(r.read());
    EXPECT_FALSE(r.host.succeeded());
    EXPECT_TRUE(r.host.sent.empty());
    ExpectIdleAndClosed(r);

    // A port that does not open: the message carries the system's reason.
    Rig bad;
    bad.host.unopenable.insert("sim");
    EXPECT_FALSE(bad.host.engine.startRead(bad.doc));
    EXPECT_EQ(bad.host.endedSuccess, false);
    ASSERT_EQ(bad.host.messages.size(), 1u);
    EXPECT_EQ(bad.host.messages[0].notice.id, Msg::PortError);
    EXPECT_EQ(bad.host.messages[0].icon, Icon::Critical);
    EXPECT_EQ(RenderPrompt(bad.host.messages[0], i18n::English),
              "Cannot Open Communication Port.\r\nDevice or resource busy");
    EXPECT_FALSE(bad.host.engine.busy());
}

TEST(Exchange, ReadsAtLineSpeedWithoutExtraWaiting) {
    Rig r;
    r.radio.setPacing(true);
    ASSERT_TRUE(r.read());
    EXPECT_TRUE(r.host.succeeded());
    // 120 blocks of request (4), reply (69) and two ACKs at ~1.04 ms a byte.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(r.host.now()).count();
    EXPECT_GT(ms, 9300);
    EXPECT_LT(ms, 9600);
}

TEST(Exchange, IdentityAreaRetryAsksForTheMissingBlockAgain) {
    Rig r;
    r.radio.faults().blocks.push_back({BlockFault::Kind::Drop, 0x1F40, 3});
    r.host.answers = {Retry};
    r.host.engine.startIdentityRead(r.doc);
    ASSERT_TRUE(r.host.run());
    EXPECT_TRUE(r.host.succeeded());
    ASSERT_EQ(r.host.questions.size(), 1u);
    EXPECT_EQ(r.host.questions[0].buttons, Retry | Cancel);
    EXPECT_EQ(CutText(r.doc.identity.MaintenanceDate.raw()), "2026-02-01");
    const auto addrs = Addresses(r.host.sent, 0x52);
    EXPECT_EQ(std::count(addrs.begin(), addrs.end(), 0x1F40), 4);
}

TEST(Exchange, HandshakeAndIdentityGetOneRepeat) {
    Rig r;
    r.radio.faults().silentHandshakes = 1;
    r.radio.faults().silentIdentityRequests = 1;
    ASSERT_TRUE(r.read());
    EXPECT_TRUE(r.host.succeeded());
    EXPECT_TRUE(r.host.searchActive.empty());
    EXPECT_EQ(std::count_if(r.host.sent.begin(), r.host.sent.end(), IsHandshake), 2);
}

// --- automatic port search -------------------------------------------------

TEST(PortSearch, TriesPortsInListOrderAndSavesTheWorkingSetting) {
    Rig r;
    r.host.attach("COM1", r.radio, [](const LinkSettings& s) { return s.handshaking == 2 && s.stopBits == 2; });
    r.host.portList = std::vector<std::string>{"COM3", "COM1"};
    r.host.engine.setSettings({"COM9", 0, 1});  // configured port has no radio
    ASSERT_TRUE(r.read());
    EXPECT_TRUE(r.host.succeeded());

    // After the configured port's two handshakes: COM3's eight settings, then COM1's
    // until the one that works.
    std::vector<LinkSettings> want{{"COM9", 0, 1}};
    for (const char* port : {"COM3", "COM1"})
        for (int sb = 1; sb <= 2; ++sb)
            for (int hs = 0; hs <= 3; ++hs) {
                want.push_back({port, hs, sb});
                if (std::string(port) == "COM1" && sb == 2 && hs == 2) goto done;
            }
done:
    EXPECT_EQ(r.host.opened, want);
    ASSERT_EQ(r.host.saved.size(), 1u);
    EXPECT_EQ(r.host.saved[0], (LinkSettings{"COM1", 2, 2}));
    EXPECT_EQ(r.host.engine.settings(), (LinkSettings{"COM1", 2, 2}));
    EXPECT_EQ(r.host.searchActive, (std::vector<bool>{true, false}));
    // 2 on COM9, 3 per setting tried without an answer, 1 that was answered.
    EXPECT_EQ(std::count_if(r.host.sent.begin(), r.host.sent.end(), IsHandshake), 2 + 3 * (8 + 6) + 1);
    // The transfer went on without another handshake and read the whole radio.
    for (int a = 0; a < 0x1E00; ++a) ASSERT_EQ(r.host.engine.image()[a], r.radio.memory()[a]);
}

TEST(PortSearch, FoundDuringAWriteKeepsTheRadiosIdentityBytes) {
    Rig r;
    r.radio.faults().silentIdentityRequests = 2;
    r.doc.working = EditedRecord();
    const Image before = r.radio.memory();
    ASSERT_TRUE(r.write());
    EXPECT_TRUE(r.host.succeeded());
    EXPECT_EQ(r.host.searchActive, (std::vector<bool>{true, false}));
    for (int a = kIdentityCopy; a < kIdentityCopy + 14; ++a) EXPECT_EQ(r.radio.memory()[a], before[a]);
}

TEST(PortSearch, UnopenablePortsAreSkipped) {
    Rig r;
    r.radio.faults().silentHandshakes = 2;
    r.host.unopenable = {"COM1", "COM2"};
    r.host.portList = std::vector<std::string>{"COM1", "COM2", "sim"};
    ASSERT_TRUE(r.read());
    EXPECT_TRUE(r.host.succeeded());
    EXPECT_EQ(r.host.saved, (std::vector<LinkSettings>{{"sim", 0, 1}}));
}

TEST(PortSearch, RadioOfAnotherModelIsUsedAsFallback) {
    Rig r;
    r.radio.identity().model = "TV63";
    r.radio.faults().silentHandshakes = 2;  // forces the search
    const CodeplugRecord rec = r.doc.working;
    ASSERT_TRUE(r.read());
    EXPECT_FALSE(r.host.succeeded());
    EXPECT_EQ(LastMessage(r.host), Msg::ModelError);
    EXPECT_EQ(r.host.saved, (std::vector<LinkSettings>{{"sim", 0, 1}}));
    EXPECT_EQ(r.host.opened.size(), 1u + 8 + 1);  // configured, the 8 settings, the fallback
    EXPECT_EQ(r.doc.working, rec);
    ExpectIdleAndClosed(r);
}

TEST(PortSearch, NothingFoundAsksAndCancelEnds) {
    for (bool emptyList : {true, false}) {
        SCOPED_TRACE(emptyList ? "no ports" : "silent radio");
        Rig r;
        r.radio.faults().silentHandshakes = 1000;
        if (emptyList) r.host.portList = std::vector<std::string>{};
        r.host.answers = {Ok, Cancel};
        ASSERT_TRUE(r.read());
        EXPECT_FALSE(r.host.succeeded());
        ASSERT_EQ(r.host.questions.size(), 2u);
        EXPECT_EQ(r.host.questions[1].notice.id, Msg::ConnectionPrompt);
        EXPECT_TRUE(r.host.saved.empty());
        EXPECT_EQ(r.host.searchActive, (std::vector<bool>{true, false}));
        ExpectIdleAndClosed(r);
    }
}

TEST(PortSearch, OkAfterGivingUpReopensTheConfiguredPort) {
    Rig r;
    r.radio.faults().silentHandshakes = 2 + 3 * 8;  // silent through the whole search
    r.host.answers = {Ok, Ok};
    ASSERT_TRUE(r.read());
    EXPECT_TRUE(r.host.succeeded());
    EXPECT_EQ(r.host.opened.back(), (LinkSettings{"sim", 0, 1}));
}

TEST(Exchange, VersionReplyCountsAsAnAnswerAndKeepsItsText) {
    LoopbackHost h;
    Document doc;
    h.engine.setSettings({"nothing", 0, 1});
    h.engine.setConfirmStart(false);
    h.engine.startRead(doc);
    h.engine.onReply({0x56, 'V', '6', '.', '1', '0', 0xFF, 'x', 'x', 'x'});
    EXPECT_EQ(h.engine.commStep(), ProtocolEngine::Step::Identity);
    EXPECT_EQ(h.engine.firmwareVersionReply(), "V6.10");
    // While a block is awaited it does not count: the block would be lost.
    h.engine.onReply(RadioSimulator::IdentityReply(RadioIdentity{}));
    h.engine.onReply({0x06});
    EXPECT_EQ(h.engine.commStep(), ProtocolEngine::Step::Block);
    for (const Bytes& stray : {Bytes{0x06}, RadioSimulator::IdentityReply(RadioIdentity{}),
                               Bytes{0x56, 'V', '6', '.', '1', '0', 0xFF, 'x', 'x', 'x'}}) {
        h.engine.onReply(stray);
        EXPECT_EQ(h.engine.commStep(), ProtocolEngine::Step::Block);
    }
    h.engine.abort();
    EXPECT_EQ(h.endedSuccess, false);
    EXPECT_FALSE(h.portOpen());
}

TEST(WriteBase, BytesTheRecordDoesNotDescribeGoBackAsTheRadioHeldThem) {
    Rig r;
    r.doc.working = EditedRecord();
    // The radio as the before-write read found it: leftovers everywhere the record has no say.
    Image base = r.radio.memory();
    for (int a = 0x0010; a < kTransferEnd; a += 7) base[a] = static_cast<uint8_t>(a * 31);
    r.radio.memory() = base;
    // The record decides channels 1-60 of the bitmaps; the bits past channel 60 stay too.
    Image expect = base;
    ASSERT_FALSE(EncodeImage(r.doc.working, expect));
    const auto reply = RadioSimulator::IdentityReply(r.radio.identity());
    std::copy(reply.begin(), reply.end(), expect.begin() + kIdentityCopy);

    r.host.engine.setWriteBase(base);
    ASSERT_TRUE(r.write());
    ASSERT_TRUE(r.host.succeeded());
    for (int a = 0; a < kImageSize; ++a) ASSERT_EQ(r.radio.memory()[a], expect[a]) << std::hex << a;

    // One-shot: the next write starts from a blank image again.
    ASSERT_TRUE(r.write());
    Image blank = BlankImage();
    ASSERT_FALSE(EncodeImage(r.doc.working, blank));
    std::copy(reply.begin(), reply.end(), blank.begin() + kIdentityCopy);
    for (int a = kWriteFirst; a < kTransferEnd; ++a) ASSERT_EQ(r.radio.memory()[a], blank[a]) << std::hex << a;
}

TEST(WriteBase, ARadioReadSavedAndWrittenBackKeepsEveryByte) {
    Rig r;
    Image& mem = r.radio.memory();
    // Group A channel 1 +50 Hz, channel 2 RX -30 Hz and TX +3000 Hz; channel 7 (no TX)
    // with fine bytes of its own.
    const int a1 = ChannelBlockAddress(0, 1), a2 = ChannelBlockAddress(0, 2), a7 = ChannelBlockAddress(0, 7);
    mem[a1 + 3] = 0x05;
    mem[a2 + 3] = 0x03;
    mem[a2 + 4] = 0x80;
    mem[a2 + 8] = 0x2C;
    mem[a2 + 9] = 0x01;
    mem[a7 + 8] = 0x11;
    mem[a7 + 9] = 0x22;
    // Leftovers: a block of a channel not in use, a block's last two bytes, the unused areas.
    for (int i = 0; i < kChannelStride; ++i) mem[ChannelBlockAddress(2, 10) + i] = static_cast<uint8_t>(0x40 + i);
    mem[a1 + 16] = 0x5A;
    for (int a = 0x0000; a < 0x0010; ++a) mem[a] = static_cast<uint8_t>(a);
    for (int a = 0x1960; a < kInUseBitmap; a += 3) mem[a] = static_cast<uint8_t>(a);
    for (int a = 0x1D8C; a < kIdentityCopy; ++a) mem[a] = 0x33;
    for (int a = 0x1DE0; a < kIdentityArea; a += 5) mem[a] = static_cast<uint8_t>(a);
    // Message lines: blanks before the end, characters 0x80-0xFE, a tail after 0xFF.
    const std::string line1 = "CQ \xB0\xE9 DX   ", line2 = "\xC4\xE3\xBA\xC3 ";
    std::fill(mem.begin() + kMessageLine1, mem.begin() + kMessageLine1 + 64, uint8_t{0xFF});
    std::copy(line1.begin(), line1.end(), mem.begin() + kMessageLine1);
    std::copy(line2.begin(), line2.end(), mem.begin() + kMessageLine2);
    mem[kMessageLine2 + 20] = 'x';
    const Image before = mem;

    ASSERT_TRUE(r.read());
    const Image asRead = r.host.engine.image();
    const auto file = EncodeDataFile(r.doc.working);

    Document loaded;
    const auto rec = DecodeDataFile(file);
    ASSERT_TRUE(rec);
    loaded.saved = *rec;
    AfterLoad(loaded);
    r.doc = loaded;
    EXPECT_EQ(ToDisplayFrequency(r.doc.working.slot(0, 2).RxFreq.raw(), {}).text, "28.499970");

    r.host.engine.setWriteBase(asRead);
    ASSERT_TRUE(r.write());
    ASSERT_TRUE(r.host.succeeded());
    for (int a = 0; a < kImageSize; ++a) ASSERT_EQ(mem[a], before[a]) << std::hex << a;
}

TEST(WriteImage, SendsTheImageByteForByteAfterTheIdentityCheck) {
    Image kept = RadioSimulator::FactoryImage();
    for (int a = 0; a < kImageSize; a += 5) kept[a] = static_cast<uint8_t>(a ^ 0x5A);
    kept[kIdentityCopy] = 0x11;  // not the radio's identity reply: it must stay as kept

    Rig r;
    const Image before = r.radio.memory();
    ASSERT_TRUE(r.host.engine.startWriteImage(r.doc, kept));
    ASSERT_TRUE(r.host.run());
    ASSERT_TRUE(r.host.succeeded());
    EXPECT_TRUE(r.host.engine.partlyWritten());
    for (int a = 0; a < kImageSize; ++a) {
        const bool written = a >= kWriteFirst && a < kTransferEnd;
        ASSERT_EQ(r.radio.memory()[a], written ? kept[a] : before[a]) << std::hex << a;
    }

    // A radio of another band refuses it like any write, before a frame goes.
    Rig other;
    other.radio.identity().bandCode = 1;
    const Image untouched = other.radio.memory();
    ASSERT_TRUE(other.host.engine.startWriteImage(other.doc, kept));
    ASSERT_TRUE(other.host.run());
    EXPECT_FALSE(other.host.succeeded());
    EXPECT_EQ(LastMessage(other.host), Msg::BandError);
    EXPECT_FALSE(other.host.engine.partlyWritten());
    EXPECT_EQ(other.radio.memory(), untouched);
}

namespace {

// What a write of `rec` must leave in the radio at 0x0010-0x1DDF.
Image Encoded(const CodeplugRecord& rec, const RadioIdentity& id) {
    Image img = BlankImage();
    EXPECT_FALSE(EncodeImage(rec, img));
    const auto reply = RadioSimulator::IdentityReply(id);
    std::copy(reply.begin(), reply.end(), img.begin() + kIdentityCopy);
    return img;
}

// Radio memory unlike anything a write sends, so a block that never arrived shows.
void Scramble(RadioSimulator& radio) {
    for (int a = kWriteFirst; a < kTransferEnd; ++a) radio.memory()[a] = static_cast<uint8_t>(0xA5 ^ (a >> 4));
}

// A write's report must be true: success with every byte as encoded, or a failure that
// knows the radio is partly written. Returns the first wrong address, or -1.
int FirstWrongByte(const Rig& r, const Image& expect) {
    for (int a = kWriteFirst; a < kTransferEnd; ++a)
        if (r.radio.memory()[a] != expect[a]) return a;
    return -1;
}

void ExpectTruthfulWrite(const Rig& r, const Image& expect) {
    ASSERT_TRUE(r.host.endedSuccess.has_value());
    if (*r.host.endedSuccess) {
        EXPECT_EQ(FirstWrongByte(r, expect), -1) << "a write reported a success with a wrong byte";
    } else {
        EXPECT_TRUE(r.host.engine.partlyWritten());
    }
}

}  // namespace

TEST(Acknowledge, LateAckAfterAResendNeverCountsForTheNextFrame) {
    // The ack of 0x0400 comes just after the reply window, so the frame goes again; a
    // frame lost on the line later must still be sent again, not covered by a spare ack.
    for (int lost : {0x0410, 0x0800, 0x1DD0}) {
        SCOPED_TRACE(testing::Message() << "lost frame " << std::hex << lost);
        Rig r;
        r.radio.setPacing(true);
        r.radio.faults().blocks.push_back({BlockFault::Kind::Late, 0x0400, 1, kReplyTimeoutMs + 10});
        r.radio.faults().blocks.push_back({BlockFault::Kind::Drop, lost, 1});
        Scramble(r.radio);
        r.doc.working = EditedRecord();
        const Image expect = Encoded(r.doc.working, r.radio.identity());
        ASSERT_TRUE(r.write());
        EXPECT_TRUE(r.host.succeeded());
        EXPECT_EQ(FirstWrongByte(r, expect), -1);
        const auto addrs = Addresses(r.host.sent, 0x57);
        EXPECT_EQ(std::count(addrs.begin(), addrs.end(), lost), 2);  // the lost frame went again
        EXPECT_EQ(r.host.questions.size(), 1u);                      // without asking
    }
}

TEST(Acknowledge, LateDataReplyInAReadIsNotTakenForTheNextBlock) {
    Rig r;
    r.radio.setPacing(true);
    r.radio.faults().blocks.push_back({BlockFault::Kind::Late, 0x0400, 1, kReplyTimeoutMs + 10});
    r.radio.faults().blocks.push_back({BlockFault::Kind::Drop, 0x0440, 1});
    ASSERT_TRUE(r.read());
    EXPECT_TRUE(r.host.succeeded());
    for (int a = 0; a < 0x1E00; ++a) ASSERT_EQ(r.host.engine.image()[a], r.radio.memory()[a]) << std::hex << a;
}

TEST(Acknowledge, OnlyAnAckAnswersAWriteFrame) {
    using K = BlockFault::Kind;
    for (K kind : {K::IdentityReply, K::VersionReply, K::Echo}) {
        for (int times : {1, -1}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " times " << times);
            Rig r;
            r.radio.faults().blocks.push_back({kind, 0x0400, times});
            Scramble(r.radio);
            r.doc.working = EditedRecord();
            const Image expect = Encoded(r.doc.working, r.radio.identity());
            r.host.answers = {Ok, Cancel};
            ASSERT_TRUE(r.write());
            ExpectTruthfulWrite(r, expect);
            // Once: resent and done. Always: the connection prompt, and no success.
            EXPECT_EQ(r.host.succeeded(), times == 1);
            EXPECT_EQ(r.host.questions.size(), times == 1 ? 1u : 2u);
        }
    }
}

TEST(Acknowledge, LoopBackLineNeverPassesForARadio) {
    Rig r;
    r.radio.faults().echo = true;
    Scramble(r.radio);
    r.doc.working = EditedRecord();
    const Image before = r.radio.memory();
    r.host.answers = {Ok, Cancel};
    ASSERT_TRUE(r.write());
    EXPECT_FALSE(r.host.succeeded());
    // It never gets past the identity request: nothing written, and the write knows it.
    EXPECT_FALSE(r.host.engine.partlyWritten());
    EXPECT_EQ(r.radio.memory(), before);
}

TEST(Acknowledge, EndFrameUnansweredAfterUnansweredFramesIsNoSuccess) {
    Rig r;
    r.radio.faults().blocks.push_back({BlockFault::Kind::Drop, 0x0400, 1});
    r.radio.faults().closeAfterBlocks = 477;  // silent from the end frame on
    r.doc.working = EditedRecord();
    ASSERT_TRUE(r.write());
    EXPECT_FALSE(r.host.succeeded());
    EXPECT_TRUE(r.host.engine.partlyWritten());
    EXPECT_EQ(r.host.sent.back(), Bytes{0x45});
}

TEST(Restart, AnExchangeThatFollowsAnotherWaitsForTheRadioToComeBack) {
    for (int ms : {1000, 2000, 2900}) {
        SCOPED_TRACE(ms);
        Rig r;
        r.radio.faults().restartAfterEndMs = ms;
        r.doc.working = EditedRecord();
        ASSERT_TRUE(r.read());
        ASSERT_TRUE(r.host.succeeded());
        Scramble(r.radio);
        r.doc.working = EditedRecord();
        const Image expect = Encoded(r.doc.working, r.radio.identity());
        r.host.engine.setFollowsExchange(true);
        ASSERT_TRUE(r.write());
        EXPECT_TRUE(r.host.succeeded());
        EXPECT_EQ(FirstWrongByte(r, expect), -1);
        EXPECT_TRUE(r.host.searchActive.empty());  // no port search
        EXPECT_TRUE(r.host.saved.empty());         // the settings stay
        EXPECT_EQ(r.radio.restarts(), 2);
    }
}

TEST(Restart, PatienceIsOneShotAndBounded) {
    // No radio and no other port: count the handshakes before the search gives up.
    LoopbackHost h;
    Document doc;
    h.portList = std::vector<std::string>{};
    h.engine.setSettings({"nothing", 0, 1});
    h.engine.setConfirmStart(false);
    auto handshakes = [&] {
        h.sent.clear();
        h.answers = {Cancel};
        h.engine.startRead(doc);
        h.run();
        EXPECT_FALSE(h.succeeded());
        return std::count_if(h.sent.begin(), h.sent.end(), IsHandshake);
    };
    EXPECT_EQ(handshakes(), 2);  // the usual first try and one repeat
    h.engine.setFollowsExchange(true);
    EXPECT_EQ(handshakes(), 2 + kRestartWindows);
    EXPECT_EQ(handshakes(), 2);  // one-shot
}

TEST(Stop, AWriteStopsAfterTheFrameInFlightAndLeavesProgrammingMode) {
    Rig r;
    r.doc.working = EditedRecord();
    const Image before = r.radio.memory();
    const Image expect = Encoded(r.doc.working, r.radio.identity());
    r.host.engine.startWrite(r.doc);
    ASSERT_FALSE(r.host.run(200));
    ASSERT_TRUE(r.host.engine.busy());
    const int inFlight = r.host.engine.currentAddress();
    r.host.engine.requestStop();
    EXPECT_TRUE(r.host.engine.busy());  // the frame in flight gets its answer first
    ASSERT_TRUE(r.host.run());
    EXPECT_FALSE(r.host.succeeded());
    EXPECT_TRUE(r.host.engine.stopped());
    EXPECT_TRUE(r.host.engine.partlyWritten());
    EXPECT_EQ(r.host.endedMode, CommMode::Write);
    EXPECT_EQ(r.host.sent.back(), Bytes{0x45});
    EXPECT_FALSE(r.radio.programming());
    ExpectIdleAndClosed(r);
    for (int a = kWriteFirst; a < kTransferEnd; ++a)
        ASSERT_EQ(r.radio.memory()[a], a < inFlight + kWriteBlock ? expect[a] : before[a]) << std::hex << a;
    EXPECT_EQ(std::count_if(r.host.messages.begin(), r.host.messages.end(),
                            [](const Prompt& p) { return p.notice.id == Msg::WriteCompleted; }),
              0);
}

TEST(Stop, AReadStopsWithoutChangingTheRecord) {
    Rig r;
    const CodeplugRecord rec = r.doc.working;
    r.host.engine.startRead(r.doc);
    ASSERT_FALSE(r.host.run(60));
    r.host.engine.requestStop();
    ASSERT_TRUE(r.host.run());
    EXPECT_FALSE(r.host.succeeded());
    EXPECT_TRUE(r.host.engine.stopped());
    EXPECT_FALSE(r.host.engine.partlyWritten());
    EXPECT_EQ(r.doc.working, rec);
    EXPECT_EQ(r.host.decodes, 0);
    EXPECT_EQ(r.host.sent.back(), Bytes{0x45});
    EXPECT_FALSE(r.radio.programming());

    // The next exchange is not stopped.
    ASSERT_TRUE(r.read());
    EXPECT_TRUE(r.host.succeeded());
    EXPECT_FALSE(r.host.engine.stopped());
}

TEST(Stop, WithAQuestionPendingItEndsAtOnce) {
    Rig r;
    r.radio.faults().blocks.push_back({BlockFault::Kind::Drop, 0x0800, -1});
    r.doc.working = EditedRecord();
    r.host.engine.startWrite(r.doc);
    while (r.host.questions.size() < 2 && r.host.engine.busy()) r.host.run(1);
    ASSERT_TRUE(r.host.engine.waitingForAnswer());
    r.host.engine.requestStop();
    EXPECT_FALSE(r.host.engine.waitingForAnswer());
    EXPECT_EQ(r.host.sent.back(), Bytes{0x45});
    ASSERT_TRUE(r.host.run());
    EXPECT_FALSE(r.host.succeeded());
    EXPECT_TRUE(r.host.engine.stopped());
    EXPECT_TRUE(r.host.engine.partlyWritten());
    EXPECT_FALSE(r.radio.programming());

    // At the first confirmation: nothing was sent but the end frame.
    Rig c;
    c.host.engine.startRead(c.doc);
    ASSERT_TRUE(c.host.engine.waitingForAnswer());
    c.host.engine.requestStop();
    ASSERT_TRUE(c.host.run());
    EXPECT_TRUE(c.host.engine.stopped());
    EXPECT_EQ(c.host.sent, std::vector<Bytes>{Bytes{0x45}});
    EXPECT_FALSE(c.host.portOpen());
}

TEST(Acknowledge, AcksArrivingTogetherAfterAResendAreOne) {
    LoopbackHost h;
    Document doc;
    h.engine.setSettings({"nothing", 0, 1});
    h.engine.setConfirmStart(false);
    h.engine.startWrite(doc);
    h.engine.onReply({0x06});
    h.engine.onReply(RadioSimulator::IdentityReply(RadioIdentity{}));
    h.engine.onReply({0x06});
    ASSERT_EQ(FrameAddress(h.sent.back()), 0x0010);
    h.engine.onReply({0x06, 0x06});  // on a clean line two at once are not an answer
    EXPECT_EQ(FrameAddress(h.sent.back()), 0x0010);
    h.engine.onTimeout();  // the frame goes again
    const std::size_t frames = h.sent.size();
    h.engine.onReply({0x06, 0x06});    // the late one and the copy's, together
    EXPECT_EQ(h.sent.size(), frames);  // a reply window is waited out first
    h.engine.onReply({0x06});          // a straggler in that window is still this frame's
    EXPECT_EQ(h.sent.size(), frames);
    h.engine.onTimeout();
    EXPECT_EQ(FrameAddress(h.sent.back()), 0x0020);
    h.engine.onReply({0x06});  // a clean frame moves on at once
    EXPECT_EQ(FrameAddress(h.sent.back()), 0x0030);
    h.engine.abort();
}

TEST(Acknowledge, AnAckCountsOnlyForTheFrameItCanHaveAnswered) {
    // An extra 0x06 from the radio or the cable, then a frame lost on the line further on:
    // the extra one must not be credited to the frame after it, or from then on every
    // acknowledge is counted one frame too far and the lost frame is never sent again.
    using K = BlockFault::Kind;
    struct Case {
        const char* name;
        BlockFault extra;
        int lost;
    };
    const std::vector<Case> cases = {
        {"doubled 3 ms later", {K::StrayAfter, 0x0400, 1, 3}, 0x0800},
        {"doubled 15 ms later", {K::StrayAfter, 0x0400, 1, 15}, 0x0800},
        {"doubled 8 ms later, next frame lost", {K::StrayAfter, 0x0400, 1, 8}, 0x0410},
        {"doubled 40 ms later", {K::StrayAfter, 0x0400, 1, 40}, 0x0C00},
        {"doubled 250 ms later", {K::StrayAfter, 0x0400, 1, 250}, 0x0C00},
        {"stray 0x06 before the ack", {K::Stray, 0x0400, 1, 0, 0x06}, 0x0800},
        {"stray 0x06 before the ack, next frame lost", {K::Stray, 0x0400, 1, 0, 0x06}, 0x0410},
        {"stray 0x06 after the ack", {K::StrayAfter, 0x0400, 1, 0}, 0x0800},
        {"stray 0x06 before every ack", {K::Stray, 0x0400, 40, 0, 0x06}, 0x0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.radio.setPacing(true);
        r.radio.faults().blocks.push_back(c.extra);
        r.radio.faults().blocks.push_back({K::Drop, c.lost, 1});
        Scramble(r.radio);
        r.doc.working = EditedRecord();
        const Image expect = Encoded(r.doc.working, r.radio.identity());
        ASSERT_TRUE(r.write());
        EXPECT_TRUE(r.host.succeeded());
        EXPECT_EQ(FirstWrongByte(r, expect), -1) << "wrong block after a " << c.name;
        const auto addrs = Addresses(r.host.sent, 0x57);
        EXPECT_EQ(std::count(addrs.begin(), addrs.end(), c.lost), 2) << "the lost frame went again";
    }
}

TEST(Acknowledge, OnATimedLineOnlyAnAckInItsTimeIsBelieved) {
    // Driven by hand on a line with a clock: the write frame of 21 bytes and its 1-byte
    // acknowledge take 22.9 ms on the line.
    struct ClockHost : LoopbackHost {
        std::chrono::microseconds t{0};
        std::optional<LineClock> lineClock() override { return LineClock{t, std::chrono::milliseconds(2)}; }
    };
    ClockHost h;
    Document doc;
    h.engine.setSettings({"nothing", 0, 1});
    h.engine.setConfirmStart(false);
    h.engine.startWrite(doc);
    auto answer = [&](const Bytes& b, int afterMs) {
        h.t += std::chrono::milliseconds(afterMs);
        h.engine.onReply(b);
    };
    answer({0x06}, 20);
    answer(RadioSimulator::IdentityReply(RadioIdentity{}), 30);
    answer({0x06}, 5);
    ASSERT_EQ(FrameAddress(h.sent.back()), 0x0010);
    answer({0x06}, 10);  // left over: the frame itself has not crossed the line yet
    EXPECT_EQ(FrameAddress(h.sent.back()), 0x0010);
    answer({0x06}, 13);  // 23 ms after the frame: its answer
    EXPECT_EQ(FrameAddress(h.sent.back()), 0x0020);
    answer({0x06}, 40);  // 40 ms: could be anything that lands in a silent window
    EXPECT_EQ(FrameAddress(h.sent.back()), 0x0020);
    h.engine.onTimeout();  // so the frame goes again
    EXPECT_EQ(FrameAddress(h.sent.back()), 0x0020);
    answer({0x06}, 23);
    const std::size_t frames = h.sent.size();
    EXPECT_EQ(FrameAddress(h.sent.back()), 0x0020);  // after a silent window a window is waited out
    h.engine.onTimeout();
    EXPECT_EQ(h.sent.size(), frames + 1);
    EXPECT_EQ(FrameAddress(h.sent.back()), 0x0030);
    h.engine.abort();
}

TEST(Acknowledge, ALineFasterThanItsBaudRateIsNotJudgedByTime) {
    // A simulator on a pseudo-terminal that does not pace: every answer comes sooner than
    // 9600 baud allows. The identity reply shows it, and the exchange then goes on by the
    // other rules instead of dropping every answer as left over.
    struct FastHost : LoopbackHost {
        std::optional<LineClock> lineClock() override {
            return LineClock{now(), std::chrono::milliseconds(100), false};
        }
    };
    for (bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        RadioSimulator radio;
        FastHost host;
        host.attach("sim", radio);
        host.engine.setSettings({"sim", 0, 1});
        Document doc;
        doc.working = EditedRecord();
        Scramble(radio);
        if (write) host.engine.startWrite(doc);
        else host.engine.startRead(doc);
        ASSERT_TRUE(host.run());
        EXPECT_TRUE(host.succeeded());
        EXPECT_EQ(host.timeouts, 0);
        if (write) {
            EXPECT_EQ(radio.memory()[0x1DD0], host.engine.image()[0x1DD0]);
        } else {
            for (int a = 0; a < 0x1E00; ++a) ASSERT_EQ(host.engine.image()[a], radio.memory()[a]) << std::hex << a;
        }
    }
}

TEST(Acknowledge, ALineThatShowedAForeignByteIsReadBackBeforeSuccess) {
    // A stray 0x06 landing on the very moment a lost frame's answer was due (21.874 ms
    // after the previous acknowledge on the paced line) cannot be told from that answer.
    // Once the line has shown any byte no frame caused, the radio is read again and must
    // hold what was sent; a clean read-back completes, a wrong block is named.
    using K = BlockFault::Kind;
    struct Case {
        const char* name;
        std::vector<BlockFault> faults;
        bool completes;
    };
    const std::vector<Case> cases = {
        {"a stray byte, nothing lost", {{K::StrayAfter, 0x0400, 1, 100, 0x55}}, true},
        {"a doubled 0x06 taken for a lost frame's answer",
         {{K::StrayAfter, 0x0400, 1, 500, 0x06},
          {K::StrayAfter, 0x0400, -1, 21, 0x06, 874},
          {K::CorruptPayload, 0x0410, -1}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.radio.setPacing(true);
        r.radio.faults().blocks = c.faults;
        Scramble(r.radio);
        r.doc.working = EditedRecord();
        const Image expect = Encoded(r.doc.working, r.radio.identity());
        ASSERT_TRUE(r.write());
        ExpectTruthfulWrite(r, expect);
        EXPECT_EQ(r.host.succeeded(), c.completes);
        EXPECT_GE(std::count_if(r.host.sent.begin(), r.host.sent.end(), IsHandshake), 2) << "a second session";
        if (c.completes) {
            EXPECT_EQ(Addresses(r.host.sent, 0x52).size(), 120u) << "the memory read back once";
        } else {
            EXPECT_EQ(r.host.engine.failure().kind, LinkFailure::Kind::NotAsWritten);
            EXPECT_EQ(r.host.engine.failure().address, 0x0400);
        }
        ExpectIdleAndClosed(r);
    }
}

TEST(Exchange, AReadOnALineThatShowedAForeignByteTakesOnlyBlocksReadAlikeTwice) {
    Rig r;
    r.radio.setPacing(true);
    for (int a = 0; a < kTransferEnd; ++a) r.radio.memory()[a] = static_cast<uint8_t>(a * 7);
    r.radio.faults().blocks.push_back({BlockFault::Kind::StrayAfter, 0x0800, 1, 2, 0x41});
    ASSERT_TRUE(r.read());
    ASSERT_TRUE(r.host.succeeded());
    EXPECT_TRUE(
        std::equal(r.radio.memory().begin(), r.radio.memory().begin() + 0x1E00, r.host.engine.image().begin()));
    EXPECT_GE(Addresses(r.host.sent, 0x52).size(), 2 * 120u) << "every block read twice";
}
