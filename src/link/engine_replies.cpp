// The engine's answers to what happens on the line: replies, time-outs and the user's
// answers to its questions.
#include "link/engine.h"

#include <algorithm>

#include "codeplug/tables.h"
#include "link/engine_frames.h"

namespace rq::link {

using namespace detail;

// ---------------------------------------------------------------------------
// Replies
// ---------------------------------------------------------------------------

// When a reply can have come, on a line with a clock. The radio starts its reply only
// once it has the whole frame, and the reply's bytes then take their own line time, so
// the k-th byte of any answer to the frame last sent cannot be here before the frame's
// bytes and k reply bytes have crossed the line. Anything that is here sooner was on its
// way before this frame went out: a doubled or late acknowledge of an earlier frame, an
// echo, noise. It is left over and counted for nothing. (On a real line 4% below the
// exact figure allows for the two ends' baud clocks; a serial host timestamps bytes when they reach
// the program, which is never before they crossed the line, so a real reply is never
// judged early.) An acknowledge of a write frame that comes later than its earliest
// moment by more than the host's slack cannot be told from a stray 0x06 landing while the
// radio was silent, so it is not believed either (see writeAcknowledged).
// A line that shows itself faster than 9600 baud (a simulator on a pseudo-terminal that
// does not pace its replies) is not judged by time for the rest of the exchange: only an
// answer that names what was asked can show that (the identity reply, the data block
// requested), never a lone 0x06. The handshake is not judged at all: the worst a stray
// 0x06 does there is bring on the identity request, whose answer is checked.
ProtocolEngine::Timing ProtocolEngine::replyTiming(std::size_t bytes) const {
    if (!sentAt_ || fastLine_ || mode_ == CommMode::PortSearch || currentStep() == Step::Handshake)
        return Timing::InTime;
    const auto clock = host_.lineClock();
    if (!clock) return Timing::InTime;
    // Past the expected length the extra bytes cannot belong to the reply: they do not
    // make its earliest moment later.
    const std::size_t replyBytes = std::min(bytes, static_cast<std::size_t>(std::max(expected_, 1)));
    const auto earliest = LineTime(lastFrame_.size() + replyBytes);
    const auto since = clock->now - *sentAt_;
    // An exact line still rounds each part of the line time to a microsecond.
    const auto allowance = clock->exact ? std::chrono::microseconds(2) : earliest / 25;
    if (since < earliest - allowance) return Timing::Early;
    if (since > earliest + clock->ackSlack) return Timing::Late;
    return Timing::InTime;
}

// Steps whose answer says what it answers: the identity request, a read's data block.
bool ProtocolEngine::namesWhatWasAsked() const {
    return currentStep() == Step::Identity ||
           ((mode_ == CommMode::Read || mode_ == CommMode::IdentityArea) && commStep_ == Step::Block);
}

bool ProtocolEngine::isRequestedBlock(const Bytes& b) const {
    if (b.size() < 4 || b[0] != kWrite) return false;
    const int addr = b[1] * 256 + b[2];
    const int len = b[3];
    return addr == address_ && len == blockLength_ && static_cast<int>(b.size()) == len + 5 &&
           Checksum(b.data() + 1, static_cast<std::size_t>(len) + 3) == b[b.size() - 1] && addr >= 0 &&
           addr + len <= kImageSize;
}

void ProtocolEngine::onBytes(const Bytes& chunk) {
    if (mode_ == CommMode::Idle || pending_ != PendingQuestion::None) return;
    if (replyTiming(collected_.size() + chunk.size()) == Timing::Early && !namesWhatWasAsked()) {
        // Left over from before this frame, and so is whatever came with it earlier.
        collected_.clear();
        noteForeign();
        return;
    }
    collected_.insert(collected_.end(), chunk.begin(), chunk.end());
    if (static_cast<int>(collected_.size()) < expected_) return;
    Bytes all;
    all.swap(collected_);
    onReply(all);
}

void ProtocolEngine::parseIdentity(const Bytes& b) {
    identModel_.assign(b.begin() + 1, b.begin() + 5);
    identBandCode_ = b[7];
    identVersion_.assign(b.begin() + 8, b.begin() + 12);
    lastIdentity_ = b;
    const CommMode m = mode_ == CommMode::PortSearch ? savedMode_ : mode_;
    // A write sends these bytes back at 0x1D90-0x1D9D, so they must be the radio's own,
    // also when the identity came in during a port search.
    if (m == CommMode::Read || (m == CommMode::Write && !exactWrite_))
        for (std::size_t i = 0; i < kIdentityLength; ++i) image_[kIdentityCopy + i] = b[i];
}

void ProtocolEngine::onReply(const Bytes& b) {
    if (mode_ == CommMode::Idle || pending_ != PendingQuestion::None) return;
    Timing timing = replyTiming(b.size());
    if (timing == Timing::Early) {
        if (!namesWhatWasAsked() || !(IsIdentityReply(b) || isRequestedBlock(b))) {
            noteForeign();
            return;
        }
        fastLine_ = true;
        timing = Timing::InTime;
    }
    const bool inBlock = mode_ != CommMode::PortSearch && step() == Step::Block;
    const int address = address_;
    takeReply(b, timing);
    // Still waiting for the same block: what came was not its reply. Kept so that a
    // failure can say what the radio answered instead.
    if (inBlock && busy() && step() == Step::Block && address_ == address && !settling_) wrongReply_ = b;
}

void ProtocolEngine::takeReply(const Bytes& b, Timing timing) {
    if (mode_ == CommMode::PortSearch) {
        if (IsAck(b)) {
            searchReply(b);
        } else if (IsIdentityReply(b)) {
            parseIdentity(b);
            searchReply(b);
        }
        return;
    }
    // During a write only 0x06 acknowledges a frame or the end frame. An identity or
    // version reply there means the radio restarted, an echo means a loop-back line:
    // none of them says that the frame was taken, so each is a missing acknowledge.
    if (mode_ == CommMode::Write &&
        (writeStep_ == Step::Block || writeStep_ == Step::Ending || writeStep_ == Step::EndingFailed)) {
        if (writeStep_ == Step::Block && settling_) {
            // Waiting out a window: every 0x06 in it belongs to the acknowledge taken.
            if (IsAcks(b)) writeAcknowledged();
            else noteForeign();
            return;
        }
        // A frame's acknowledge is believed only in time (replyTiming). Several at once
        // only when a late one is expected; they count as one.
        const bool inTime = writeStep_ != Step::Block || timing == Timing::InTime;
        if (inTime && (IsAck(b) || (settleNextAck_ && writeStep_ == Step::Block && IsAcks(b))))
            writeAcknowledged();
        else noteForeign();
        return;
    }
    // The identity request is answered by the identity reply only: anything else would
    // let the check below judge an identity this radio never gave.
    if (step() == Step::Identity) {
        if (IsIdentityReply(b)) {
            if (mode_ == CommMode::Read || mode_ == CommMode::Write) parseIdentity(b);
            advance();
        } else {
            noteForeign();
        }
        return;
    }
    // While a data block is awaited, only that block counts: a lone ACK or an identity
    // reply there would otherwise skip the block and leave it blank in the image.
    const bool awaitingData =
        (mode_ == CommMode::Read || mode_ == CommMode::IdentityArea) && commStep_ == Step::Block;

    if (IsAck(b) && !awaitingData) {
        advance();
        return;
    }
    if (IsIdentityReply(b) && !awaitingData) {
        // Once data blocks are coming, the image's identity copy (0x1D90) is what the
        // radio's memory holds there; a stray identity reply must not overwrite it, or a
        // read would keep bytes the radio does not hold.
        const bool beforeData = step() == Step::Handshake || step() == Step::IdentityAck;
        if ((mode_ == CommMode::Read || mode_ == CommMode::Write) && beforeData) parseIdentity(b);
        if (!beforeData) noteForeign();
        advance();
        return;
    }
    if (awaitingData && isRequestedBlock(b)) {
        if (checking_ || retake_ == Retake::Reading) {
            if (!checkBlock(b, checking_ ? reference_ : image_)) return;
        }
        const int addr = b[1] * 256 + b[2];
        for (int i = 0; i < blockLength_; ++i) image_[addr + i] = b[4 + i];
        updateProgress();
        advance();
        return;
    }
    if (b.size() == kVersionLength && b[0] == kVersionReply && !awaitingData) {
        versionReply_.clear();
        for (std::size_t i = 1; i < b.size() && b[i] != 0xFF; ++i)
            versionReply_.push_back(static_cast<char>(b[i]));
        advance();
        return;
    }
    // Anything else is ignored; the reply timer runs on.
    noteForeign();
}

// A write frame's 0x06 carries no block number, so an acknowledge cannot say which
// frame it answers. The harm is always the same: an 0x06 credited to a frame the radio did
// not take, which is then never sent again. An 0x06 that reaches us while frame F is
// awaited is one of three things:
//  (a) the radio's answer to F;
//  (b) its answer to an earlier copy of F (F went again after a silent window): every
//      copy carries the same bytes, so it too says F's block is written;
//  (c) something F did not cause: a doubled or late acknowledge of an earlier frame, an
//      echo, noise.
// On a line with a clock (replyTiming) (c) cannot be credited: what comes before F and
// its reply could have crossed the line is left over and dropped, and what comes later
// than the slack after that moment is not believed; the window then ends and F goes
// again, which costs time and nothing else, since a block written twice is written once.
// What remains is a stray 0x06 that lands within the slack of the very moment a lost
// frame's answer would have come: no receiver can tell that from the answer, as the
// acknowledge carries nothing else; the slack is what keeps that moment short (a fraction
// of a millisecond on the simulated line, the host's figure on a serial port).
// (b) arises only after a silent window, and the answer to the earlier copy may then come
// after F's own and land in the next frame's time. So after such a window the first 0x06
// is believed (some copy was taken), and then a whole reply window is waited out; every
// 0x06 in it is taken as part of that one acknowledge and restarts the window. The radio
// answers each copy once, within a reply window of receiving it, and every copy was sent
// before that first 0x06 came, so when a window passes quietly no answer to this frame
// can arrive later to be counted for the next. It costs one reply window per troubled
// frame and nothing on a clean line. The late acknowledge and the one for the copy often
// reach the port together; then they are that one acknowledge as well.
// On a line without a clock (an unpaced simulator hands every reply over at once) only
// the settling guards, and nothing there is ever doubled or late by accident.
void ProtocolEngine::writeAcknowledged() {
    if (writeStep_ == Step::Block) {
        if (settling_) {
            host_.armReplyTimer();
            return;
        }
        if (settleNextAck_) {
            settleNextAck_ = false;
            settling_ = true;
            host_.armReplyTimer();
            return;
        }
    }
    advance();
}

void ProtocolEngine::advance() {
    host_.disarmReplyTimer();
    if (step() == Step::Handshake) listeningOn_ = settings_;
    if (step() == Step::Ending || step() == Step::EndingFailed) {
        endFrame_ = EndFrame::Answered;
        listeningOn_.reset();
    }
    if (stopHere()) return;
    if (mode_ != CommMode::Read && mode_ != CommMode::Write && mode_ != CommMode::IdentityArea) {
        endExchange(false);
        return;
    }
    if (climbOpening(step())) return;
    switch (step()) {
    case Step::IdentityAck:
        // The opening is over. The identity-area read takes any radio; a read or write
        // goes on only with one this record is for.
        if (mode_ != CommMode::IdentityArea && !identityCheck()) return;
        step() = Step::Block;
        if (mode_ == CommMode::Write) nextWriteFrame();
        else nextReadRequest();
        return;
    case Step::Block:
        if (mode_ == CommMode::Write) {
            nextWriteFrame();
            return;
        }
        commStep_ = Step::BlockAck;
        sendAck();
        return;
    case Step::BlockAck:
        // A read's acknowledge of a block was answered; a write has no such step.
        if (mode_ == CommMode::Write) break;
        commStep_ = Step::Block;
        if (retake_ == Retake::Due) {
            retake_ = Retake::Reading;
            blockResends_ = 0;
            wrongReply_.clear();
            resendReadRequest();
            return;
        }
        nextReadRequest();
        return;
    case Step::Ending: endExchange(true); return;
    default: break;
    }
    endExchange(false);
}

// The opening every exchange climbs, the port search's tries included: the handshake's
// 0x06 brings the identity request, the identity reply is acknowledged, and the answer
// to that acknowledge ends the opening (the caller's IdentityAck step). True when `s`
// was one of the first two rungs and the next frame has gone.
bool ProtocolEngine::climbOpening(Step& s) {
    switch (s) {
    case Step::Handshake:
        s = Step::Identity;
        sendIdentityRequest();
        return true;
    case Step::Identity:
        s = Step::IdentityAck;
        sendAck();
        return true;
    default: return false;
    }
}

bool ProtocolEngine::identityCheck() {
    host_.disarmReplyTimer();
    if (anotherDevice(lastIdentity_)) {
        afterIdentityFailure();
        return false;
    }
    const bool bandOk = BandIndexOf(doc_->CurrentBand) == identBandCode_ || mode_ != CommMode::Write;
    const bool modelOk = ModelKey(doc_->CurrentModelType) == ModelKey(identModel_);
    const bool versionOk = host_.versionAccepted(identVersion_);
    if (bandOk && modelOk && versionOk) return true;
    if (!modelOk) {
        host_.showMessage(Catalogue(
            i18n::Msg::ModelError, Ok, Icon::None,
            "\r\nPC:" + ModelDisplayName(doc_->CurrentModelType) + "\r\nRadio:" + ModelDisplayName(identModel_)));
        afterIdentityFailure();
    } else if (!versionOk) {
        Prompt p;
        p.kind = Prompt::Kind::VersionQuestion;
        p.radioVersion = identVersion_;
        p.buttons = Yes | No;
        p.icon = Icon::Question;
        pending_ = PendingQuestion::Version;
        host_.ask(p);
    } else {
        host_.showMessage(Catalogue(i18n::Msg::BandError, Ok, Icon::None));
        afterIdentityFailure();
    }
    return false;
}

// The same radio gives the same identity reply every time. Another one after a restart
// of this exchange (the line was lost and reopened, the transfer started again, a search
// found a radio) is another device on the port: a reused pseudo-terminal or USB number,
// or radios swapped on the cable. Its memory is not what this exchange read or backed up.
bool ProtocolEngine::anotherDevice(const Bytes& identityReply) {
    if (firstIdentity_.empty()) {
        firstIdentity_ = identityReply;
        return false;
    }
    if (identityReply == firstIdentity_) return false;
    failure_ = {};
    failure_.kind = LinkFailure::Kind::OtherDevice;
    failure_.answer = identityReply;
    return true;
}

void ProtocolEngine::afterIdentityFailure() {
    step() = Step::EndingFailed;
    sendEnd();
}

// ---------------------------------------------------------------------------
// Time-outs and questions
// ---------------------------------------------------------------------------

void ProtocolEngine::onTimeout() {
    host_.disarmReplyTimer();
    if (pending_ != PendingQuestion::None) return;
    // Part of a reply that never came whole: what the radio answered instead.
    if (mode_ != CommMode::PortSearch && step() == Step::Block && !collected_.empty() && !settling_)
        wrongReply_ = collected_;
    if (!collected_.empty()) noteForeign();
    collected_.clear();
    if (mode_ != CommMode::PortSearch && stopHere()) return;
    if (settling_) {
        // A whole reply window passed after the acknowledge: the frame is done.
        settling_ = false;
        advance();
        return;
    }
    switch (mode_) {
    case CommMode::Read:
    case CommMode::Write: transferTimedOut(); return;
    case CommMode::IdentityArea: identityAreaTimedOut(); return;
    case CommMode::PortSearch: searchTimeout(); return;
    default: return;
    }
}

// A radio that may still be restarting after this program's last end frame gets its
// handshake again on the same port and settings while its patience lasts.
bool ProtocolEngine::awaitRestart() {
    if (patience_ <= 0) return false;
    --patience_;
    startExchange();
    return true;
}

void ProtocolEngine::transferTimedOut() {
    switch (step()) {
    case Step::Handshake:
        if (awaitRestart()) return;
        if (handshakeRetries_ < 1) {
            ++handshakeRetries_;
            startExchange();
        } else {
            startPortSearch();
        }
        return;
    case Step::Identity:
        if (identityRetries_ < 1) {
            ++identityRetries_;
            sendIdentityRequest();
        } else {
            identityRetries_ = 0;
            startPortSearch();
        }
        return;
    case Step::IdentityAck:
        // The radio's late answer to this acknowledge must not pass for the first
        // frame's.
        if (mode_ == CommMode::Write) settleNextAck_ = true;
        advance();
        return;
    case Step::Block:
        if (mode_ == CommMode::Write) {
            framesUnanswered_ = true;
            settleNextAck_ = true;
            // A line that loses answers can also have lost the frame whose answer a
            // stray 0x06 then stood in for: the write is read back as on a line that
            // showed a stray byte.
            doubted_ = true;
        }
        blockTimedOut();
        return;
    case Step::BlockAck:
        if (mode_ == CommMode::Read) advance();
        return;
    case Step::Ending:
        // Every block went through and only the end's ACK is missing: a success,
        // unless write frames went unanswered on the way. Then the silence may be
        // the radio having lost count, and a success could not be told truthfully.
        endExchange(mode_ == CommMode::Read || !framesUnanswered_);
        return;
    case Step::EndingFailed: endExchange(false); return;
    default: return;
    }
}

void ProtocolEngine::identityAreaTimedOut() {
    switch (commStep_) {
    case Step::Handshake:
        if (!awaitRestart()) advance();
        return;
    case Step::Block:
        if (blockResends_ < kBlockResends && lineLost_.empty()) {
            ++blockResends_;
            resendReadRequest();
            return;
        }
        connectionPrompt(true);
        return;
    case Step::Identity:
    case Step::IdentityAck:
    case Step::BlockAck: connectionPrompt(true); return;
    case Step::Ending: endExchange(true); return;
    case Step::EndingFailed: endExchange(false); return;
    default: return;
    }
}

void ProtocolEngine::blockTimedOut() {
    // Frames into a line that is gone cannot be answered: ask at once.
    if (blockResends_ < kBlockResends && lineLost_.empty()) {
        ++blockResends_;
        if (mode_ == CommMode::Read) resendReadRequest();
        else resendWriteFrame();
        return;
    }
    connectionPrompt(false);
}

void ProtocolEngine::noteFailure(LinkFailure::Kind kind) {
    failure_ = {};
    if (!lineLost_.empty()) {
        failure_.kind = LinkFailure::Kind::PortGone;
        failure_.reason = lineLost_;
        return;
    }
    failure_.kind = kind;
    if (kind != LinkFailure::Kind::NoAnswer) return;
    if (step() == Step::Block || step() == Step::BlockAck) {
        failure_.address = address_;
        failure_.length = blockLength_;
    }
    failure_.tries = blockResends_ + 1;
    failure_.frame = lastFrame_;
    if (!wrongReply_.empty()) {
        failure_.kind = LinkFailure::Kind::WrongAnswer;
        failure_.answer = wrongReply_;
    }
}

void ProtocolEngine::onLineLost(const std::string& reason) {
    if (!busy()) return;
    lineLost_ = reason.empty() ? std::string("-") : reason;
    portOpen_ = false;
}

// Cancel at the connection prompt. A radio that answered a handshake stays in
// programming mode, deaf to its keys, until it gets the end frame or is switched off; so
// the end frame goes out whenever the port can carry it, on the setting the radio
// answered on when a search has closed the port since.
void ProtocolEngine::cancelExchange() {
    if (!portOpen_ && listeningOn_ && lineLost_.empty()) portOpen_ = host_.openPort(*listeningOn_).ok;
    if (portOpen_) {
        host_.disarmReplyTimer();
        step() = Step::EndingFailed;
        sendEnd();
        return;
    }
    endFrame_ = listeningOn_ ? EndFrame::Unsendable : EndFrame::NotNeeded;
    endExchange(false);
}

void ProtocolEngine::connectionPrompt(bool retryCancel, LinkFailure::Kind kind) {
    noteFailure(kind);
    pending_ = retryCancel ? PendingQuestion::ConnectionRetryCancel : PendingQuestion::ConnectionOkCancel;
    host_.ask(
        Catalogue(i18n::Msg::ConnectionPrompt, retryCancel ? (Retry | Cancel) : (Ok | Cancel), Icon::Question));
}

void ProtocolEngine::answer(int button) {
    const PendingQuestion q = pending_;
    pending_ = PendingQuestion::None;
    switch (q) {
    case PendingQuestion::None: return;
    case PendingQuestion::Confirm:
        if (button == Ok) afterConfirm();
        else endExchange(false);
        return;
    case PendingQuestion::ConnectionOkCancel:
        if (button == Ok) {
            failure_ = {};
            restartTransfer();
        } else {
            cancelExchange();
        }
        return;
    case PendingQuestion::ConnectionRetryCancel:
        if (button == Retry) {
            // The block that went unanswered is asked for again, not skipped.
            if (commStep_ == Step::Block) address_ -= blockLength_;
            blockResends_ = 0;
            failure_ = {};
            if (!portOpen_ && !openLink()) {
                if (!lineLost_.empty()) noteFailure(LinkFailure::Kind::PortGone);
                endFrame_ = listeningOn_ ? EndFrame::Unsendable : EndFrame::NotNeeded;
                endExchange(false);
                return;
            }
            startExchange();
        } else {
            cancelExchange();
        }
        return;
    case PendingQuestion::Version:
        if (button == Yes) host_.launchRelease(identVersion_);
        afterIdentityFailure();
        return;
    }
}

void ProtocolEngine::restartTransfer() {
    handshakeRetries_ = 0;
    identityRetries_ = 0;
    blockResends_ = 0;
    // A restarted write begins at 0x0010 like a first one: 0x0000-0x000F are never sent.
    address_ = firstAddress();
    lastPercent_ = 0;
    host_.progress(0);
    if (!portOpen_) {
        // The search that preceded this prompt left the port closed.
        const int addr = address_;
        if (!openLink()) {
            if (!lineLost_.empty()) noteFailure(LinkFailure::Kind::PortGone);
            endFrame_ = listeningOn_ ? EndFrame::Unsendable : EndFrame::NotNeeded;
            endExchange(false);
            return;
        }
        address_ = addr;
    }
    startExchange();
}

}  // namespace rq::link
