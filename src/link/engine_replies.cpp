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

void ProtocolEngine::onBytes(const Bytes& chunk) {
    if (mode_ == CommMode::Idle || pending_ != PendingQuestion::None) return;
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
    const bool inBlock = mode_ != CommMode::PortSearch && step() == Step::Block;
    const int address = address_;
    takeReply(b);
    // Still waiting for the same block: what came was not its reply. Kept so that a
    // failure can say what the radio answered instead.
    if (inBlock && busy() && step() == Step::Block && address_ == address && !settling_) wrongReply_ = b;
}

void ProtocolEngine::takeReply(const Bytes& b) {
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
        // Several at once only when a late one is expected; they count as one.
        if (IsAck(b) || ((settleNextAck_ || settling_) && writeStep_ == Step::Block && IsAcks(b)))
            writeAcknowledged();
        return;
    }
    // The identity request is answered by the identity reply only: anything else would
    // let the check below judge an identity this radio never gave.
    if (step() == Step::Identity) {
        if (IsIdentityReply(b)) {
            if (mode_ == CommMode::Read || mode_ == CommMode::Write) parseIdentity(b);
            advance();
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
        if (mode_ == CommMode::Read || mode_ == CommMode::Write) parseIdentity(b);
        advance();
        return;
    }
    if (awaitingData && b.size() >= 4 && b[0] == kWrite) {
        const int addr = b[1] * 256 + b[2];
        const int len = b[3];
        if (addr == address_ && len == blockLength_ && static_cast<int>(b.size()) == len + 5 &&
            Checksum(b.data() + 1, static_cast<std::size_t>(len) + 3) == b[b.size() - 1] && addr >= 0 &&
            addr + len <= kImageSize) {
            for (int i = 0; i < len; ++i) image_[addr + i] = b[4 + i];
            updateProgress();
            advance();
            return;
        }
    }
    if (b.size() == kVersionLength && b[0] == kVersionReply && !awaitingData) {
        versionReply_.clear();
        for (std::size_t i = 1; i < b.size() && b[i] != 0xFF; ++i)
            versionReply_.push_back(static_cast<char>(b[i]));
        advance();
        return;
    }
    // Anything else is ignored; the reply timer runs on.
}

// A write frame's 0x06 carries no block number, so an acknowledge cannot say which
// frame it answers. Once a reply window has passed without one (the frame was sent
// again, or the acknowledge of the identity step never came), an acknowledge may still
// be on its way for an earlier copy. Taking it for the frame and moving on would leave
// the program one acknowledge ahead of the radio for the rest of the write: the next
// frame the radio loses is "acknowledged" by the answer to the one before and never sent
// again. So after such a window the first 0x06 is believed (some copy was taken), and
// then a whole reply window is waited out; every 0x06 in it is taken as part of that one
// acknowledge and restarts the window. The radio answers each copy once, within a reply
// window of receiving it, and every copy was sent before that first 0x06 came, so when a
// window passes quietly no answer to this frame can arrive later to be counted for the
// next. It costs one reply window per troubled frame and nothing on a clean line.
// The late acknowledge and the one for the copy often reach the port together; then
// they are that one acknowledge as well.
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
    switch (mode_) {
    case CommMode::Read:
    case CommMode::IdentityArea:
        switch (commStep_) {
        case Step::Handshake:
            commStep_ = Step::Identity;
            sendIdentityRequest();
            return;
        case Step::Identity:
            commStep_ = Step::IdentityAck;
            sendAck();
            return;
        case Step::IdentityAck:
            if (mode_ == CommMode::Read && !identityCheck()) return;
            commStep_ = Step::Block;
            nextReadRequest();
            return;
        case Step::Block:
            commStep_ = Step::BlockAck;
            sendAck();
            return;
        case Step::BlockAck:
            commStep_ = Step::Block;
            nextReadRequest();
            return;
        case Step::Ending: endExchange(true); return;
        default: endExchange(false); return;
        }
    case CommMode::Write:
        switch (writeStep_) {
        case Step::Handshake:
            writeStep_ = Step::Identity;
            sendIdentityRequest();
            return;
        case Step::Identity:
            writeStep_ = Step::IdentityAck;
            sendAck();
            return;
        case Step::IdentityAck:
            if (!identityCheck()) return;
            writeStep_ = Step::Block;
            nextWriteFrame();
            return;
        case Step::Block: nextWriteFrame(); return;
        case Step::Ending: endExchange(true); return;
        default: endExchange(false); return;
        }
    default: endExchange(false); return;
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
    case CommMode::Write:
        switch (step()) {
        case Step::Handshake:
            if (patience_ > 0) {
                // The radio may still be restarting: the same port and settings again.
                --patience_;
                startExchange();
            } else if (handshakeRetries_ < 1) {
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
    case CommMode::IdentityArea:
        switch (commStep_) {
        case Step::Handshake:
            if (patience_ > 0) {
                --patience_;
                startExchange();
                return;
            }
            advance();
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
    case CommMode::PortSearch: searchTimeout(); return;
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
