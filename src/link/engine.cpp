// Starting and ending an exchange, and the frames it sends.
#include "link/engine.h"

#include <algorithm>
#include <cmath>

#include "link/engine_frames.h"

namespace rq::link {

using namespace detail;

ProtocolEngine::ProtocolEngine(EngineHost& host) : host_(host), image_(BlankImage()) {}

ProtocolEngine::Step& ProtocolEngine::step() { return mode_ == CommMode::Write ? writeStep_ : commStep_; }

int ProtocolEngine::firstAddress() const { return RangeOf(mode_).start; }

// ---------------------------------------------------------------------------
// Starting and ending
// ---------------------------------------------------------------------------

bool ProtocolEngine::startRead(Document& doc) { return begin(CommMode::Read, doc); }
bool ProtocolEngine::startWrite(Document& doc) { return begin(CommMode::Write, doc); }
bool ProtocolEngine::startIdentityRead(Document& doc) { return begin(CommMode::IdentityArea, doc); }
bool ProtocolEngine::startWriteImage(Document& doc, const Image& image) {
    return begin(CommMode::Write, doc, &image);
}

bool ProtocolEngine::begin(CommMode m, Document& doc, const Image* exact) {
    if (busy()) return false;
    doc_ = &doc;
    base_.reset();
    exactWrite_ = exact != nullptr;
    if (exact) base_ = *exact;
    else if (m == CommMode::Write) base_ = writeBase_;
    writeBase_.reset();
    partlyWritten_ = false;
    stopRequested_ = false;
    stopped_ = false;
    framesUnanswered_ = false;
    doubted_ = false;
    checking_ = false;
    failure_ = {};
    endFrame_ = EndFrame::NotNeeded;
    wrongReply_.clear();
    lineLost_.clear();
    listeningOn_.reset();
    firstIdentity_.clear();
    lastIdentity_.clear();
    // Everything an exchange owns starts clean here, before any question is asked: the
    // image, what the radio said about itself and what was half received. Left as the last
    // exchange had them until the user confirms, they would be read (a backup, a verify, a
    // fleet radio's result) as this exchange's own if it ends before it sends anything.
    image_ = base_ ? *base_ : BlankImage();
    identModel_.clear();
    identBandCode_ = 0;
    identVersion_.clear();
    collected_.clear();
    lastFrame_.clear();
    sentAt_.reset();
    fastLine_ = false;
    expected_ = 1;
    // Patience is for a radio that may be restarting after an end frame this program
    // just sent; at any other time a silent radio is far more often on another port or
    // setting, and the user would wait 3 s longer for every search. So it is asked for.
    patience_ = followsExchange_ ? kRestartWindows : 0;
    followsExchange_ = false;
    pending_ = PendingQuestion::None;
    found_.reset();
    versionReply_.clear();
    if (m == CommMode::Write && !exactWrite_) {
        // Refuse before the port is even opened: a write never starts from an image
        // that could only be partly encoded.
        if (auto err = CheckEncodable(doc.working)) {
            Prompt p;
            p.kind = Prompt::Kind::EncodeRefusal;
            p.encodeError = *err;
            p.icon = Icon::Critical;
            host_.showMessage(p);
            host_.exchangeEnded(m, false);
            return false;
        }
    }
    mode_ = m;
    commStep_ = Step::Idle;
    writeStep_ = Step::Idle;
    if (!openLink()) {
        mode_ = CommMode::Idle;
        host_.exchangeEnded(m, false);
        return false;
    }
    if (confirm_ && m != CommMode::IdentityArea) {
        pending_ = PendingQuestion::Confirm;
        host_.ask(Catalogue(m == CommMode::Read ? i18n::Msg::ReadQuestion : i18n::Msg::WriteQuestion, Ok | Cancel,
                            Icon::Question));
        return true;
    }
    afterConfirm();
    return true;
}

// The transfer of the current mode from its first block, with no tries counted yet.
void ProtocolEngine::startRange() {
    const Range r = RangeOf(mode_);
    blockLength_ = r.block;
    address_ = r.start;
    endAddress_ = r.end;
    handshakeRetries_ = 0;
    identityRetries_ = 0;
    blockResends_ = 0;
    disagreements_ = 0;
    retake_ = Retake::None;
    lastPercent_ = 0;
    settleNextAck_ = false;
    settling_ = false;
}

bool ProtocolEngine::openLink() {
    startRange();
    const OpenResult res = host_.openPort(settings_);
    portOpen_ = res.ok;
    if (res.ok) lineLost_.clear();
    if (!res.ok) {
        host_.showMessage(Catalogue(i18n::Msg::PortError, Ok, Icon::Critical,
                                    res.reason.empty() ? std::string() : "\r\n" + res.reason));
    }
    return res.ok;
}

void ProtocolEngine::afterConfirm() {
    if (mode_ == CommMode::Write && !exactWrite_) {
        if (auto err = EncodeImage(doc_->working, image_)) {
            Prompt p;
            p.kind = Prompt::Kind::EncodeRefusal;
            p.encodeError = *err;
            p.icon = Icon::Critical;
            host_.showMessage(p);
            endExchange(false);
            return;
        }
    }
    if (mode_ == CommMode::Read || mode_ == CommMode::Write) host_.progress(0);
    startExchange();
}

void ProtocolEngine::startExchange() {
    switch (mode_) {
    case CommMode::Read:
    case CommMode::IdentityArea:
        commStep_ = Step::Handshake;
        writeStep_ = Step::Idle;
        break;
    case CommMode::Write:
        writeStep_ = Step::Handshake;
        commStep_ = Step::Idle;
        break;
    default:
        mode_ = CommMode::Idle;
        commStep_ = Step::Idle;
        writeStep_ = Step::Idle;
        break;
    }
    host_.armReplyTimer();
    sendFrame(kHandshake, 1);
}

void ProtocolEngine::endExchange(bool success) {
    if (success && startCheckingPass()) return;
    const CommMode m = checking_ ? checkingFor_ : mode_;
    // A write's image stays the bytes it sent, whatever its checking pass read.
    if (checking_ && m == CommMode::Write) image_ = reference_;
    checking_ = false;
    host_.disarmReplyTimer();
    if (portOpen_) {
        host_.closePort();
        portOpen_ = false;
    }
    mode_ = CommMode::Idle;
    commStep_ = Step::Idle;
    writeStep_ = Step::Idle;
    pending_ = PendingQuestion::None;
    stopRequested_ = false;
    settling_ = false;
    collected_.clear();
    if (success) failure_ = {};
    if (success && doc_) {
        if (m == CommMode::Read) {
            host_.aboutToDecode();
            DecodeImage(image_, *doc_, identBandCode_);
            if (!versionReply_.empty()) doc_->working.ModelInfo.FirmwareVersion.assignWithNul(versionReply_);
        } else if (m == CommMode::IdentityArea) {
            DecodeIdentityArea(image_, doc_->identity);
        }
    }
    host_.exchangeEnded(m, success);
    if (success && m == CommMode::Read)
        host_.showMessage(Catalogue(i18n::Msg::ReadCompleted, Ok, Icon::Information));
    if (success && m == CommMode::Write)
        host_.showMessage(Catalogue(i18n::Msg::WriteCompleted, Ok, Icon::Information));
}

// A byte that no frame of this exchange can have caused (a doubled or stray byte, a reply
// cut short or run long, one left over after a reply) says the line is adding or dropping
// bytes. Every rule above judges one reply at a time, and each has a blind spot that only
// such a line reaches: a stray 0x06 landing on the very moment a lost write frame's answer
// was due is taken as that answer; a stray byte inside a split data reply shifts it by
// one byte, and its one-byte checksum then matches one time in 256. Neither can be seen in
// the reply itself. So once such a byte has shown, success is not told from the exchange
// alone: the radio's memory is read once more, in a session of its own after the end
// frame, and every block of it must equal what the write sent, or what the first read
// took (a block read otherwise is read again until two readings agree). A clean line
// never pays for this; a troubled one pays one read.
void ProtocolEngine::noteForeign() {
    if (mode_ == CommMode::PortSearch || currentStep() == Step::Handshake) return;
    doubted_ = true;
    // The radio sends the whole data reply before it can hear the acknowledge, so a byte
    // that comes before its answer to that acknowledge was sent with the reply or among
    // it; a stray one among it shifts the block, and this is where its last byte lands.
    const bool reading = mode_ == CommMode::Read || mode_ == CommMode::IdentityArea;
    if (reading && commStep_ == Step::BlockAck && retake_ == Retake::None &&
        !(checking_ && checkingFor_ == CommMode::Write))
        retake_ = Retake::Due;
}

bool ProtocolEngine::startCheckingPass() {
    const bool transfer = mode_ == CommMode::Read || mode_ == CommMode::Write || mode_ == CommMode::IdentityArea;
    if (!doubted_ || checking_ || !transfer || !portOpen_) return false;
    checking_ = true;
    checkingFor_ = mode_;
    reference_ = image_;
    if (mode_ == CommMode::Write) mode_ = CommMode::Read;
    startRange();
    wrongReply_.clear();
    // The radio restarts after the end frame it has just answered.
    patience_ = kRestartWindows;
    host_.checkingPass();
    if (mode_ == CommMode::Read) host_.progress(0);
    host_.disarmReplyTimer();
    startExchange();
    return true;
}

// A block read again, in the checking pass or after a byte that followed it: true when it
// may be taken. One that differs from `against` is asked for again; a read keeps the
// latest reading there, which the next must then equal, so a block is only taken once
// two readings in a row agree. A write's block must equal what was sent: a radio that
// keeps answering with other bytes does not hold the write.
bool ProtocolEngine::checkBlock(const Bytes& b, Image& against) {
    const int addr = b[1] * 256 + b[2];
    const bool write = checking_ && checkingFor_ == CommMode::Write;
    const int from = write ? std::max(addr, kWriteFirst) : addr;
    const int to = write ? std::min(addr + blockLength_, kTransferEnd) : addr + blockLength_;
    const auto data = b.begin() + 4 + (from - addr);
    if (std::equal(data, data + (to - from), against.begin() + from)) {
        disagreements_ = 0;
        if (retake_ == Retake::Reading) retake_ = Retake::Done;
        return true;
    }
    if (!write) std::copy(data, data + (to - from), against.begin() + from);
    host_.disarmReplyTimer();
    if (++disagreements_ <= kBlockResends) {
        resendReadRequest();
        return false;
    }
    if (!write) {
        connectionPrompt(false);
        return false;
    }
    failure_ = {};
    failure_.kind = LinkFailure::Kind::NotAsWritten;
    failure_.address = addr;
    failure_.length = blockLength_;
    failure_.tries = disagreements_;
    step() = Step::EndingFailed;
    sendEnd();
    return false;
}

void ProtocolEngine::requestStop() {
    if (!busy() || stopRequested_) return;
    stopRequested_ = true;
    if (mode_ == CommMode::PortSearch) {
        // No radio is in programming mode on a port being tried: nothing to take out.
        mode_ = savedMode_;
        host_.portSearchActive(false);
        stopped_ = true;
        endExchange(false);
        return;
    }
    if (pending_ != PendingQuestion::None) {
        pending_ = PendingQuestion::None;
        stopNow();
    }
    // Otherwise a frame is in flight: its reply or its time-out stops the exchange.
}

void ProtocolEngine::stopNow() {
    stopped_ = true;
    if (!portOpen_) {
        endExchange(false);
        return;
    }
    host_.disarmReplyTimer();
    step() = Step::EndingFailed;
    sendEnd();
}

bool ProtocolEngine::stopHere() {
    if (!stopRequested_ || stopped_) return false;
    // The end frame already went: the exchange completes as it would have.
    if (step() == Step::Ending || step() == Step::EndingFailed) return false;
    stopNow();
    return true;
}

void ProtocolEngine::abort() {
    if (!busy()) return;
    if (mode_ == CommMode::PortSearch) {
        mode_ = savedMode_;
        host_.portSearchActive(false);
    }
    endExchange(false);
}

// ---------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------

void ProtocolEngine::sendFrame(const Bytes& frame, int expected) {
    // Taken before the frame is handed over, so it is never later than the frame's start
    // on the line: the earliest moment of its reply worked out from it errs early.
    const auto clock = host_.lineClock();
    sentAt_ = clock ? std::optional(clock->now) : std::nullopt;
    lastFrame_ = frame;
    expected_ = expected;
    collected_.clear();
    host_.send(frame, expected);
    if (host_.discardedOnSend() > 0) noteForeign();
}

void ProtocolEngine::sendAck() {
    host_.armReplyTimer();
    sendFrame({kAck}, 1);
}

void ProtocolEngine::sendIdentityRequest() {
    host_.armReplyTimer();
    sendFrame({kIdentityRequest}, static_cast<int>(kIdentityLength));
}

void ProtocolEngine::sendEnd() {
    endFrame_ = EndFrame::Unanswered;
    host_.armReplyTimer();
    sendFrame({kEnd}, 1);
}

void ProtocolEngine::nextReadRequest() {
    address_ += blockLength_;
    blockResends_ = 0;
    disagreements_ = 0;
    retake_ = Retake::None;
    wrongReply_.clear();
    resendReadRequest();
}

void ProtocolEngine::resendReadRequest() {
    if (address_ >= endAddress_) {
        finish();
        return;
    }
    host_.armReplyTimer();
    sendFrame({kRead, static_cast<uint8_t>(address_ >> 8), static_cast<uint8_t>(address_ & 0xFF),
               static_cast<uint8_t>(blockLength_)},
              blockLength_ + 5);
}

void ProtocolEngine::nextWriteFrame() {
    address_ += blockLength_;
    blockResends_ = 0;
    wrongReply_.clear();
    resendWriteFrame();
}

void ProtocolEngine::resendWriteFrame() {
    if (address_ >= endAddress_) {
        finish();
        return;
    }
    sendWriteFrame();
}

void ProtocolEngine::sendWriteFrame() {
    Bytes f;
    f.reserve(static_cast<std::size_t>(blockLength_) + 5);
    f.push_back(kWrite);
    f.push_back(static_cast<uint8_t>(address_ >> 8));
    f.push_back(static_cast<uint8_t>(address_ & 0xFF));
    f.push_back(static_cast<uint8_t>(blockLength_));
    for (int i = 0; i < blockLength_; ++i) f.push_back(image_[address_ + i]);
    f.push_back(Checksum(f.data() + 1, f.size() - 1));
    updateProgress();
    partlyWritten_ = true;
    host_.armReplyTimer();
    sendFrame(f, 1);
}

void ProtocolEngine::finish() {
    if (mode_ == CommMode::Read || mode_ == CommMode::Write || mode_ == CommMode::IdentityArea) {
        step() = Step::Ending;
        sendEnd();
    } else {
        endExchange(false);
    }
}

void ProtocolEngine::updateProgress() {
    if (mode_ != CommMode::Read && mode_ != CommMode::Write) return;
    // Default floating-point rounding: to nearest, ties to even.
    const int percent = static_cast<int>(std::nearbyint(static_cast<double>(address_) * 100.0 / endAddress_));
    if (percent - lastPercent_ < 1) return;
    lastPercent_ = percent;
    host_.progress(percent);
}

}  // namespace rq::link
