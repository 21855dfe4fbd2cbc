// The programming protocol of the RQ-7700 as a plain, event-driven state machine.
//
// The engine never waits, sleeps, reads a clock or touches a port itself. Everything
// that happens outside it goes through EngineHost; everything that happens to it comes
// in through three calls:
//
//   onReply(bytes)   the bytes that arrived once the expected reply length was reached
//                    (or onBytes(bytes) for every chunk, and the engine collects them)
//   onTimeout()      the 300 ms reply timer fired
//   answer(button)   the user's answer to the last ask()
//
// One exchange at a time: startRead / startWrite / startIdentityRead each open the
// port with the configured settings and run until EngineHost::exchangeEnded. A host may
// answer ask() synchronously from inside the call or later through answer(); both work
// because the engine issues ask() as the last thing it does in a handler.
//
// Typical host (Qt or test): send() clears the line's buffers, writes the frame and
// remembers the expected length; when that many bytes are waiting it hands them ALL to
// onReply(). armReplyTimer() (re)starts a single-shot 300 ms timer that calls
// onTimeout(); disarmReplyTimer() stops it. Calls into the engine from inside a host
// callback are not allowed except answer() from within ask().
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codeplug/document.h"
#include "i18n/buttons.h"
#include "i18n/messages.h"
#include "link/image.h"

namespace rq::link {

using Bytes = std::vector<uint8_t>;

inline constexpr int kReplyTimeoutMs = 300;
// Automatic resends of a block that got no good reply before the user is asked.
inline constexpr int kBlockResends = 2;
// Reply windows a radio gets to come back after an end frame: 10 x 300 ms = 3 s.
inline constexpr int kRestartWindows = 10;

// The time `n` bytes take on the line at 9600 baud, 10 bits a byte (8N1): 1.04 ms a byte.
inline std::chrono::microseconds LineTime(std::size_t n) {
    return std::chrono::microseconds(static_cast<long long>(n) * 10'000'000 / 9600);
}

// CommMode: 0 idle, 1 read, 2 write, 3 identity-area read, 9 automatic port search.
enum class CommMode : int { Idle = 0, Read = 1, Write = 2, IdentityArea = 3, PortSearch = 9 };

using i18n::Button;
using i18n::Icon;
using enum i18n::Button;

// The link settings: port name as the host lists it ("COM3", "/dev/ttyUSB0", "sim"),
// handshaking 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both; stop bits 1 or 2. 9600 8N always.
struct LinkSettings {
    std::string port;
    int handshaking = 0;
    int stopBits = 1;
    bool operator==(const LinkSettings&) const = default;
};

// Why an exchange did not get through, as the engine saw it: what the follow-up
// message names after the user gave up at "Check Connection. Retry or Cancel?".
struct LinkFailure {
    enum class Kind {
        None,
        NoAnswer,      // nothing came back for `address` (or the identity request) in `tries` tries
        WrongAnswer,   // something came back, but not the reply: `answer` holds it
        PortGone,      // the device went away under the exchange: `reason`
        OtherDevice,   // after the line came back, another device answered: `answer` is its identity
        NoRadio,       // no radio answered the handshake on any setting tried
        NotAsWritten,  // read back after the write, block `address` held other bytes `tries` times
    };
    Kind kind = Kind::None;
    int address = -1;  // start of the block; -1 when it was the handshake or identity step
    int length = 0;    // of the block
    int tries = 0;
    Bytes frame;   // the frame that went unanswered (to recognise an echo)
    Bytes answer;  // what came back instead
    std::string reason;
};

// What became of the end frame of an exchange that failed, so the user can be told
// whether the radio is still in programming mode.
enum class EndFrame {
    NotNeeded,   // no radio ever answered in this exchange
    Answered,    // sent and acknowledged: the radio has left programming mode
    Unanswered,  // sent, never acknowledged
    Unsendable,  // the port went away: it could not be sent
};

struct OpenResult {
    bool ok = false;
    std::string reason;  // system reason for a failure, shown on a line of its own
};

// Something the engine wants shown. Render it with RenderPrompt (prompt.h) in the
// current language, or handle the kinds yourself.
struct Prompt {
    enum class Kind {
        Catalogue,        // `notice` is a catalogue entry with its extra text
        VersionQuestion,  // incompatibility question for radio version `radioVersion`
        EncodeRefusal,    // a value does not fit the radio image: `encodeError`
    };
    Kind kind = Kind::Catalogue;
    i18n::Notice notice{i18n::Msg::ConnectionPrompt, {}, {}};
    std::string radioVersion;  // IdentVersion for VersionQuestion
    EncodeError encodeError;   // for EncodeRefusal
    int buttons = Ok;          // Button values ORed
    Icon icon = Icon::None;
};

// What the engine needs from the world around it.
class EngineHost {
public:
    virtual ~EngineHost() = default;

    // --- the line ---
    // Clear both buffers, then write `frame`; the receive threshold is `expectedReply`.
    virtual void send(const Bytes& frame, int expectedReply) = 0;
    // How many received bytes the last send() threw away with the buffers: they came for
    // no frame still awaited (part of a reply that never came whole, a stray or left-over
    // byte), so the engine counts them as bytes no frame caused.
    virtual std::size_t discardedOnSend() { return 0; }
    // Single-shot reply timer of kReplyTimeoutMs; arming again restarts it.
    virtual void armReplyTimer() = 0;
    virtual void disarmReplyTimer() = 0;

    // The line's clock, for a line that carries bytes at line speed (a serial port, a
    // simulated line that paces its bytes): `now` from any fixed start, and `ackSlack`,
    // how long after the earliest moment it could have come an acknowledge of a write
    // frame is still believed (the radio's turn-around and the host's own delay in
    // handing bytes over). None for a line that hands replies over at once (an unpaced
    // simulator): there no reply has a line time to be judged by. `exact` is for a
    // simulated line whose two ends share one clock; a real one allows 4% for the baud
    // clocks of the two ends.
    struct LineClock {
        std::chrono::microseconds now{0};
        std::chrono::microseconds ackSlack{0};
        bool exact = false;
    };
    virtual std::optional<LineClock> lineClock() { return std::nullopt; }

    // --- the port ---
    // Close any open port, then open `s` at 9600,N,8. A receive parity error while
    // opening counts as opened.
    virtual OpenResult openPort(const LinkSettings& s) = 0;
    virtual void closePort() = 0;
    // Ports present, in the order the system lists them.
    virtual std::vector<std::string> listPorts() = 0;
    // A search found a working setting (or fell back to one): persist it and show the
    // port on the status bar.
    virtual void saveLinkSettings(const LinkSettings& s) = 0;

    // --- the user ---
    // A message with an OK button; the engine carries on when it returns.
    virtual void showMessage(const Prompt& p) = 0;
    // A question; answer through ProtocolEngine::answer, now or later.
    virtual void ask(const Prompt& p) = 0;
    // Progress of a read or write, 0-100; 0 also after a restart.
    virtual void progress(int percent) = 0;
    // The automatic port search started (true) or stopped (false): a progress window
    // shows its search caption meanwhile and restores its own afterwards.
    virtual void portSearchActive(bool /*on*/) {}
    // The line showed stray bytes, so before reporting success the radio is read once
    // more to check it (progress starts again at 0): a progress window says so.
    virtual void checkingPass() {}

    // --- identity and versions ---
    // Whether this program accepts radio version `tag` (default: only its own "Z700").
    virtual bool versionAccepted(const std::string& tag) { return tag == "Z700"; }
    // The user said Yes to the incompatibility question: start the release that
    // matches `tag` (the GUI ends itself there; others may ignore it).
    virtual void launchRelease(const std::string& /*tag*/) {}

    // --- the end ---
    // Called after a successful read, right before the image is decoded into the
    // working record, so a GUI can close its editors (committing nothing stale) first.
    virtual void aboutToDecode() {}
    // The exchange is over: port closed, CommMode 0. After a successful read the
    // document holds the decoded record; after a successful identity read
    // document.identity holds the decoded area. A completion message ("Read Data
    // Completed." / "Write Data Completed.") follows through showMessage for modes 1, 2.
    virtual void exchangeEnded(CommMode mode, bool success) = 0;
};

class ProtocolEngine {
public:
    // Where an exchange stands (the numbers the protocol is told in); a read or an
    // identity-area read keeps it in commStep(), a write in writeStep(), the port search
    // in commStep().
    enum class Step : int {
        Idle = 0,
        Handshake = 1,      // "PROGRAM" sent, its 0x06 awaited
        Identity = 2,       // identity request sent, the 14-byte reply awaited
        IdentityAck = 3,    // 0x06 sent after the identity reply
        Block = 4,          // a read request or a write frame awaits its reply
        BlockAck = 5,       // a read's 0x06 after a data block
        Ending = 69,        // the end frame after a complete transfer
        EndingFailed = 70,  // the end frame after a refusal or a stop
    };

    explicit ProtocolEngine(EngineHost& host);

    // Link settings used by the next open; updated by a successful port search.
    void setSettings(const LinkSettings& s) { settings_ = s; }
    const LinkSettings& settings() const { return settings_; }

    // When true (default) each start asks "Read data from radio." / "Write data to
    // radio." + "Do you wish continue?" (OK/Cancel) after the port opened; Cancel closes
    // the port and ends the exchange without success.
    void setConfirmStart(bool on) { confirm_ = on; }

    // Each returns false when nothing was started: the port did not open (message shown,
    // exchangeEnded(mode, false) called), for a write a value of the record does not fit
    // the image (EncodeRefusal shown, exchangeEnded(Write, false), port never opened,
    // nothing sent), or an exchange is already running (nothing happens). The document
    // must outlive the exchange. The record is only changed by a successful read.
    bool startRead(Document& doc);
    bool startWrite(Document& doc);
    bool startIdentityRead(Document& doc);
    // A write of exactly `image`'s bytes 0x0010-0x1DDF: nothing is encoded and the
    // identity reply is not put at 0x1D90, so a kept radio image goes back byte for byte.
    // The identity check (model, band, version against `doc`) applies as to any write.
    bool startWriteImage(Document& doc, const Image& image);

    // One-shot, for the next startWrite only (cleared when any exchange starts): the
    // record is encoded over a copy of `base` (the radio's memory as just read) instead
    // of a blank image, so bytes the record does not describe go back as the radio held
    // them. The record decides channels 1-60 of the in-use and scan bitmaps; the bits past
    // channel 60 stay as the radio has them.
    void setWriteBase(const Image& base) { writeBase_ = base; }

    // Inputs.
    void onReply(const Bytes& bytes);
    void onBytes(const Bytes& chunk);  // collects up to the expected length, then onReply
    void onTimeout();
    void answer(int button);
    // The line went away under the exchange (device unplugged); the host has closed it.
    // The exchange runs on to the connection prompt without further tries on that line;
    // OK there reopens the port.
    void onLineLost(const std::string& reason);

    // Abandon a running exchange (window closed, program ending): port closed,
    // exchangeEnded(mode, false).
    void abort();

    // End the running exchange safely (Ctrl-C, a Cancel button): the frame in flight is
    // answered or times out, then the end frame takes the radio out of programming mode,
    // then exchangeEnded(mode, false). With a question pending it ends at once, with the
    // end frame if the port is open. An exchange whose end frame already went out
    // completes as it would have.
    void requestStop();
    // The last exchange ended through requestStop.
    bool stopped() const { return stopped_; }

    // One-shot (cleared when an exchange starts): the next exchange directly follows
    // another on the same port, so the radio may be restarting after that exchange's end
    // frame. Its handshake is then repeated on the same port and settings for up to
    // kRestartWindows reply windows before the usual one repeat and port search.
    void setFollowsExchange(bool on) { followsExchange_ = on; }

    // State, for hosts and tests.
    CommMode mode() const { return mode_; }
    bool busy() const { return mode_ != CommMode::Idle; }
    Step commStep() const { return commStep_; }
    Step writeStep() const { return writeStep_; }
    int currentAddress() const { return address_; }
    int expectedReply() const { return expected_; }
    bool waitingForAnswer() const { return pending_ != PendingQuestion::None; }
    const std::string& identModel() const { return identModel_; }
    int identBandCode() const { return identBandCode_; }
    const std::string& identVersion() const { return identVersion_; }
    const Image& image() const { return image_; }
    // Text of the last version reply (0x56 frame), empty when none arrived.
    const std::string& firmwareVersionReply() const { return versionReply_; }
    // True once a write frame went out in this exchange (or the last one): a write
    // that then fails or stops has left the radio partly written.
    bool partlyWritten() const { return partlyWritten_; }
    // Why the last exchange failed (Kind::None when it did not fail on the line), and
    // what became of its end frame.
    const LinkFailure& failure() const { return failure_; }
    EndFrame endFrame() const { return endFrame_; }
    // The setting the last port search settled on, if any.
    std::optional<LinkSettings> foundSettings() const { return found_; }

private:
    enum class PendingQuestion { None, Confirm, ConnectionOkCancel, ConnectionRetryCancel, Version };

    // exchange
    bool begin(CommMode m, Document& doc, const Image* exact = nullptr);
    bool openLink();
    void startRange();
    void afterConfirm();
    void startExchange();
    void sendFrame(const Bytes& frame, int expected);
    void advance();
    bool climbOpening(Step& s);
    void nextReadRequest();
    void resendReadRequest();
    void nextWriteFrame();
    void resendWriteFrame();
    void sendWriteFrame();
    void finish();
    void sendEnd();
    void sendAck();
    void sendIdentityRequest();
    enum class Timing { Early, InTime, Late };
    void takeReply(const Bytes& b, Timing timing);
    bool identityCheck();  // false: a message or question went out
    void afterIdentityFailure();
    void parseIdentity(const Bytes& b);
    void updateProgress();
    void transferTimedOut();
    void identityAreaTimedOut();
    bool awaitRestart();
    void blockTimedOut();
    void connectionPrompt(bool retryCancel, LinkFailure::Kind kind = LinkFailure::Kind::NoAnswer);
    void noteFailure(LinkFailure::Kind kind);
    void cancelExchange();
    bool anotherDevice(const Bytes& identityReply);
    void restartTransfer();
    void endExchange(bool success);
    bool stopHere();  // a requested stop takes effect: true when it did
    void stopNow();
    void writeAcknowledged();
    void noteForeign();
    bool startCheckingPass();
    bool checkBlock(const Bytes& b, Image& against);
    Timing replyTiming(std::size_t bytes) const;
    bool namesWhatWasAsked() const;
    bool isRequestedBlock(const Bytes& b) const;
    Step& step();
    Step currentStep() const { return mode_ == CommMode::Write ? writeStep_ : commStep_; }
    int firstAddress() const;

    // port search
    void startPortSearch();
    void nextCandidate(bool advance);
    bool tryCandidate();
    void searchHandshake();
    void searchReply(const Bytes& b);
    void searchTimeout();
    void giveUp();

    EngineHost& host_;
    Document* doc_ = nullptr;
    LinkSettings settings_;
    bool confirm_ = true;
    bool portOpen_ = false;

    CommMode mode_ = CommMode::Idle;
    Step commStep_ = Step::Idle;
    Step writeStep_ = Step::Idle;
    int blockLength_ = 0;
    int address_ = 0;
    int endAddress_ = 0;
    int lastPercent_ = 0;
    int handshakeRetries_ = 0;
    int identityRetries_ = 0;
    int blockResends_ = 0;
    int expected_ = 1;
    Bytes collected_;
    Bytes lastFrame_;
    std::optional<std::chrono::microseconds> sentAt_;  // on the line's clock, when it has one
    bool fastLine_ = false;                            // this exchange's line answers sooner than 9600 baud can
    PendingQuestion pending_ = PendingQuestion::None;

    std::string identModel_;
    int identBandCode_ = 0;
    std::string identVersion_ = "Z700";
    std::string versionReply_;
    Image image_{};
    std::optional<Image> writeBase_;  // set by setWriteBase, waiting for a start
    std::optional<Image> base_;       // what this write starts from instead of a blank image
    bool exactWrite_ = false;         // this write sends base_ as it is
    bool partlyWritten_ = false;
    bool followsExchange_ = false;
    bool stopRequested_ = false;
    bool stopped_ = false;
    int patience_ = 0;               // handshake windows left for a restarting radio
    bool settleNextAck_ = false;     // a reply window passed unanswered: doubt the next ack
    bool settling_ = false;          // waiting out a reply window after such an ack
    bool framesUnanswered_ = false;  // a write frame went unanswered in this exchange
    // The line carried bytes that no frame of this exchange can have caused (see
    // noteForeign); a success then waits for a second, checking pass.
    bool doubted_ = false;
    bool checking_ = false;                  // this is that pass: a read of the memory again
    CommMode checkingFor_ = CommMode::Idle;  // the exchange it checks, which is what ends
    Image reference_{};                      // what each block read must equal
    int disagreements_ = 0;                  // readings of the block in flight that did not
    // A read block followed by a byte before the radio's answer to its acknowledge may
    // have been shifted by a stray byte inside it: it is read again and taken only when
    // two readings agree. Once: a line that puts a byte after every reply of a block would
    // otherwise never let it go.
    enum class Retake {
        None,     // the block in flight is taken as it comes
        Due,      // a byte followed it: ask for it again once its acknowledge is answered
        Reading,  // asked for again: it must equal the reading taken
        Done,     // read again and agreed: it stands, whatever follows
    };
    Retake retake_ = Retake::None;

    // what failed, for the message after the connection prompt
    LinkFailure failure_;
    EndFrame endFrame_ = EndFrame::NotNeeded;
    Bytes wrongReply_;                         // the last reply the block in flight did not take
    std::string lineLost_;                     // the reason, once the line went away
    std::optional<LinkSettings> listeningOn_;  // a radio acknowledged a handshake there
    Bytes firstIdentity_;                      // the first identity reply this exchange checked
    Bytes lastIdentity_;                       // the identity reply being checked

    // search state
    CommMode savedMode_ = CommMode::Idle;
    std::vector<std::string> candidates_;
    std::size_t position_ = 0;
    LinkSettings candidate_;
    int searchAttempts_ = 0;
    std::optional<LinkSettings> fallback_;
    std::optional<LinkSettings> found_;
};

}  // namespace rq::link
