// The protocol engine under any order of events: bytes of any content and chunking, reply
// time-outs, the user's answers, aborts and new starts, during reads, writes,
// identity-area reads and the automatic port search. A simulated radio listens to every
// frame so an input can also ask for the good reply; the rest comes from the input.
//
// Checked after every event:
//   - the engine writes only the part of the image its mode transfers (bytes outside it
//     stay blank), and _GLIBCXX_ASSERTIONS / ASan catch any index past the 8192 bytes;
//   - the working record and the saved copy change only when a read ends with success;
//   - once an exchange has ended, CommMode and both steps are 0 and the port is closed;
//   - frames go out only on an open port, progress stays within 0-100;
//   - the engine always comes to an end when the radio falls silent and the user
//     cancels every question.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>

#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "base_document.h"
#include "fuzz_input.h"
#include "link/engine.h"
#include "link/prompt.h"
#include "link/simulator.h"

using namespace rq;
using namespace rq::link;

namespace {

class FuzzHost : public EngineHost {
public:
    explicit FuzzHost(fuzz::Input& in) : in_(in), engine(*this) {
        radio.setOutput(
            [this](const std::vector<uint8_t>& b, std::chrono::microseconds) { pending.push_back(b); });
    }

    fuzz::Input& in_;
    RadioSimulator radio;
    ProtocolEngine engine;

    std::vector<std::string> ports;
    std::deque<Bytes> pending;  // what the radio said since the last frame
    Bytes lastFrame;
    int expected = 0;
    bool portOpen = false;
    bool timerArmed = false;
    bool askPending = false;
    int askButtons = 0;
    bool sentThisExchange = false;
    int ends = 0;
    bool lastEndSuccess = false;
    CommMode lastEndMode = CommMode::Idle;

    void send(const Bytes& frame, int expectedReply) override {
        RQ_FUZZ_CHECK(portOpen);
        RQ_FUZZ_CHECK(!frame.empty());
        RQ_FUZZ_CHECK(expectedReply >= 1 && expectedReply <= 255 + 5);
        if (frame[0] == 0x57) RQ_FUZZ_CHECK(engine.partlyWritten());
        lastFrame = frame;
        expected = expectedReply;
        sentThisExchange = true;
        pending.clear();
        radio.feed(frame);
    }
    void armReplyTimer() override { timerArmed = true; }
    void disarmReplyTimer() override { timerArmed = false; }
    OpenResult openPort(const LinkSettings& s) override {
        RQ_FUZZ_CHECK(s.handshaking >= 0 && s.handshaking <= 3);
        RQ_FUZZ_CHECK(s.stopBits == 1 || s.stopBits == 2);
        portOpen = false;
        pending.clear();
        radio.resetLine();
        if ((in_.byte() & 7) == 7) return {false, "Device or resource busy"};
        portOpen = true;
        return {true, {}};
    }
    void closePort() override {
        portOpen = false;
        pending.clear();
    }
    std::vector<std::string> listPorts() override { return ports; }
    void saveLinkSettings(const LinkSettings&) override {}
    void showMessage(const Prompt& p) override {
        (void)RenderPrompt(p, i18n::English);
        (void)RenderPrompt(p, i18n::Chinese);
    }
    void ask(const Prompt& p) override {
        RQ_FUZZ_CHECK(!askPending);
        (void)RenderPrompt(p, i18n::English);
        (void)RenderPrompt(p, i18n::Chinese);
        askPending = true;
        askButtons = p.buttons;
    }
    void progress(int percent) override { RQ_FUZZ_CHECK(percent >= 0 && percent <= 100); }
    void exchangeEnded(CommMode mode, bool success) override {
        RQ_FUZZ_CHECK(!engine.busy());
        RQ_FUZZ_CHECK(engine.mode() == CommMode::Idle);
        RQ_FUZZ_CHECK(engine.commStep() == ProtocolEngine::Step::Idle &&
                      engine.writeStep() == ProtocolEngine::Step::Idle);
        RQ_FUZZ_CHECK(!portOpen);
        RQ_FUZZ_CHECK(mode == CommMode::Read || mode == CommMode::Write || mode == CommMode::IdentityArea);
        if (engine.stopped()) RQ_FUZZ_CHECK(!success);
        ++ends;
        lastEndSuccess = success;
        lastEndMode = mode;
        askPending = false;
        timerArmed = false;
    }

    void answer(int button) {
        askPending = false;
        engine.answer(button);
    }
};

// The part of the image each mode may fill: a read its 120 blocks of 64 bytes
// (0x0000-0x1DFF), a write the encoded area (0x0010-0x1DDF, the identity copy at 0x1D90
// included), the identity-area read the last 256 bytes.
bool InsideTransfer(CommMode m, int a) {
    switch (m) {
    case CommMode::Read: return a < 0x1E00;
    case CommMode::Write: return a >= 0x0010 && a < 0x1DE0;
    default: return a >= 0x1F00;
    }
}

void CheckImage(const ProtocolEngine& e, CommMode m) {
    static const Image blank = BlankImage();
    const Image& img = e.image();
    for (int a = 0; a < kImageSize; ++a) {
        if (InsideTransfer(m, a) || img[a] == blank[a]) continue;
        std::fprintf(stderr, "image byte 0x%04X is 0x%02X after mode %d\n", a, img[a], static_cast<int>(m));
        RQ_FUZZ_CHECK(img[a] == blank[a]);
    }
}

uint8_t Sum(const Bytes& b, std::size_t from) {
    unsigned s = 0;
    for (std::size_t i = from; i < b.size(); ++i) s += b[i];
    return static_cast<uint8_t>(s);
}

// A reply of the right shape for what the engine waits for, with contents from the input.
Bytes WellFormedReply(FuzzHost& h, fuzz::Input& in) {
    if (h.expected == 14) {
        Bytes r = RadioSimulator::IdentityReply(h.radio.identity());
        const uint8_t what = in.byte();
        if (what & 1) r[1 + in.byte() % 4] = in.byte();  // another model
        if (what & 2) r[7] = in.byte() & 3;              // another band
        if (what & 4) r[8 + in.byte() % 4] = in.byte();  // another version
        return r;
    }
    if (h.expected > 5 && !h.lastFrame.empty() && h.lastFrame[0] == 0x52 && h.lastFrame.size() == 4) {
        Bytes r{0x57, h.lastFrame[1], h.lastFrame[2], h.lastFrame[3]};
        Bytes payload = in.bytes(h.lastFrame[3]);
        payload.resize(h.lastFrame[3], 0xA5);
        r.insert(r.end(), payload.begin(), payload.end());
        r.push_back(Sum(r, 1));
        return r;
    }
    if (in.byte() & 1) return Bytes{0x56, 'F', 'W', '1', '.', '2', 0xFF, 0xFF, 0xFF, 0xFF};
    return Bytes{0x06};
}

struct Run {
    fuzz::Input& in;
    FuzzHost& h;
    Document& doc;
    CodeplugRecord working;
    CodeplugRecord saved;
    CommMode started = CommMode::Idle;
    int endsSeen = 0;

    int events = 0;

    void afterEvent() {
        const bool ended = h.ends != endsSeen;
        if (ended) {
            endsSeen = h.ends;
            if (h.lastEndSuccess && h.lastEndMode == CommMode::Read) working = doc.working;
            if (h.sentThisExchange) CheckImage(h.engine, started);
        }
        // The whole record and image are large; compare them at every end and now and
        // then in between, which is enough to catch a change that should not be there.
        if (ended || ++events % 32 == 0) {
            RQ_FUZZ_CHECK(doc.working == working);
            RQ_FUZZ_CHECK(doc.saved == saved);
            if (h.engine.busy() && h.sentThisExchange) CheckImage(h.engine, started);
        }
        if (!h.engine.busy()) {
            RQ_FUZZ_CHECK(!h.portOpen);
            RQ_FUZZ_CHECK(h.engine.commStep() == ProtocolEngine::Step::Idle &&
                          h.engine.writeStep() == ProtocolEngine::Step::Idle);
        }
        const int a = h.engine.currentAddress();
        RQ_FUZZ_CHECK(a >= -64 && a <= kImageSize);
    }

    void start(uint8_t how) {
        if (h.engine.busy()) return;
        static const CommMode modes[] = {CommMode::Read, CommMode::Write, CommMode::IdentityArea};
        const CommMode m = modes[(how & 3) % 3];
        h.engine.setConfirmStart(how & 4);
        const std::string port = h.ports.empty() ? "none" : h.ports[(how >> 3) % h.ports.size()];
        h.engine.setSettings({port, (how >> 5) & 3, 1});
        h.engine.setFollowsExchange(how & 0x80);
        h.sentThisExchange = false;
        h.askPending = false;
        started = m;
        if (m == CommMode::Read) h.engine.startRead(doc);
        else if (m == CommMode::Write) h.engine.startWrite(doc);
        else h.engine.startIdentityRead(doc);
    }

    void deliver(const Bytes& b, bool whole) {
        if (whole) h.engine.onReply(b);
        else h.engine.onBytes(b);
    }

    void event(uint8_t op) {
        switch (op % 12) {
        case 0: start(in.byte()); break;
        case 1:
        case 2:
        case 3: {  // the radio's own replies since the last frame
            std::deque<Bytes> replies;
            replies.swap(h.pending);
            for (const Bytes& b : replies) {
                deliver(b, false);
                afterEvent();
            }
            break;
        }
        case 4: {  // the radio's reply with one byte changed
            if (h.pending.empty()) break;
            Bytes b = h.pending.front();
            h.pending.pop_front();
            b[in.byte() % b.size()] ^= static_cast<uint8_t>(in.byte() | 1);
            deliver(b, in.byte() & 1);
            break;
        }
        case 5:  // arbitrary bytes in one chunk or as one reply
            deliver(in.bytes(in.byte() % 80), op & 0x80);
            break;
        case 6:
        case 7:  // the reply timer fires (a host only ever fires an armed timer)
            if (h.timerArmed) {
                h.timerArmed = false;
                h.engine.onTimeout();
            }
            break;
        case 8: {
            static const int buttons[] = {Ok, Cancel, Yes, No, Retry, 0};
            const int b = buttons[in.byte() % 6];
            h.answer(b);
            break;
        }
        case 9:  // a reply of the expected shape with input contents
            deliver(WellFormedReply(h, in), false);
            break;
        case 10: {
            const uint8_t how = in.byte() & 3;
            if (how == 0) h.engine.abort();
            else if (how == 1) h.engine.requestStop();
            break;
        }
        case 11: {  // the user picks one of the offered buttons
            if (!h.askPending) break;
            int b = 0;
            for (int cand : {Ok, Retry, Yes, No, Cancel})
                if ((h.askButtons & cand) && (in.byte() & 1)) {
                    b = cand;
                    break;
                }
            h.answer(b ? b : Cancel);
            break;
        }
        }
        afterEvent();
    }

    // The radio falls silent and the user cancels: every exchange must end.
    void drainToEnd() {
        for (int i = 0; i < 100000 && h.engine.busy(); ++i) {
            if (h.askPending) {
                h.answer(Cancel);
            } else {
                // Waiting with no timer armed and no question open would wait for ever.
                RQ_FUZZ_CHECK(h.timerArmed);
                h.timerArmed = false;
                h.engine.onTimeout();
            }
            afterEvent();
        }
        RQ_FUZZ_CHECK(!h.engine.busy());
        RQ_FUZZ_CHECK(!h.portOpen);
        RQ_FUZZ_CHECK(doc.working == working);
        RQ_FUZZ_CHECK(doc.saved == saved);
    }
};

using fuzz::BaseDocument;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    static const bool verbose = std::getenv("RQ_FUZZ_VERBOSE") != nullptr;
    FuzzHost h(in);
    const uint8_t setup = in.byte();
    for (int i = 0; i < (setup & 3); ++i) h.ports.push_back("p" + std::to_string(i));
    h.radio.faults().silentHandshakes = (setup >> 2) & 1;
    h.radio.faults().silentIdentityRequests = (setup >> 3) & 1;
    if (setup & 0x10) h.radio.identity().bandCode = 1;

    Document doc = BaseDocument();
    Run run{in, h, doc, doc.working, doc.saved};
    for (int n = 0; n < 4000 && !in.empty(); ++n) run.event(in.byte());
    const int endsBeforeDrain = h.ends;
    const bool successBeforeDrain = h.lastEndSuccess;
    run.drainToEnd();
    if (verbose)  // for writing seeds: how far the events alone got
        std::fprintf(stderr, "  exchanges ended: %d, last %s, mode %d, radio blocks served %d\n", endsBeforeDrain,
                     successBeforeDrain ? "succeeded" : "failed", static_cast<int>(h.lastEndMode),
                     h.radio.blocksServed());
    return 0;
}
