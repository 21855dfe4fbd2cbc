// The automatic port search: every port and setting in turn until a radio answers.
#include "link/engine.h"

#include "link/engine_frames.h"

namespace rq::link {

using namespace detail;

// ---------------------------------------------------------------------------
// Automatic port search
// ---------------------------------------------------------------------------

void ProtocolEngine::startPortSearch() {
    // Keeps the mode in force so that a match or giveUp can restore it. Clearing fallback_ and
    // found_ stops an answer from an earlier search from carrying into this one.
    savedMode_ = mode_;
    mode_ = CommMode::PortSearch;
    fallback_.reset();
    found_.reset();
    host_.portSearchActive(true);
    if (portOpen_) {
        host_.closePort();
        portOpen_ = false;
    }
    candidates_ = host_.listPorts();
    if (candidates_.size() > kMaxCandidates) candidates_.resize(kMaxCandidates);
    if (candidates_.empty()) {
        giveUp();
        return;
    }
    position_ = 0;
    // Every port starts at handshaking 0 and stop bits 1. Passing false tries these first settings
    // before any step.
    candidate_ = LinkSettings{candidates_[0], 0, 1};
    nextCandidate(false);
}

bool ProtocolEngine::tryCandidate() {
    portOpen_ = host_.openPort(candidate_).ok;
    return portOpen_;
}

void ProtocolEngine::nextCandidate(bool advanceFirst) {
    if (advanceFirst) {
        // The settings step like an odometer: handshaking 0 to 3, then stop bits 1 to 2, then the
        // next port. That gives eight settings per port. For example, handshaking 3 with stop bits
        // 2 moves to the next port at 0 and 1.
        if (++candidate_.handshaking > 3) {
            candidate_.handshaking = 0;
            if (++candidate_.stopBits > 2) {
                candidate_.stopBits = 1;
                if (++position_ >= candidates_.size()) {
                    giveUp();
                    return;
                }
                candidate_.port = candidates_[position_];
            }
        }
    }
    // A port that will not open is skipped with all its settings. Only failing on the last port
    // ends the search.
    while (!tryCandidate()) {
        if (position_ + 1 >= candidates_.size()) {
            giveUp();
            return;
        }
        ++position_;
        candidate_ = LinkSettings{candidates_[position_], 0, 1};
    }
    searchAttempts_ = 0;
    searchHandshake();
}

void ProtocolEngine::searchHandshake() {
    commStep_ = Step::Handshake;
    writeStep_ = Step::Idle;
    host_.armReplyTimer();
    sendFrame(kHandshake, 1);
}

void ProtocolEngine::searchReply(const Bytes&) {
    host_.disarmReplyTimer();
    // The settings that got a reply to the handshake are recorded as the ones the radio listens
    // on.
    if (commStep_ == Step::Handshake) listeningOn_ = candidate_;
    // Only a reply at IdentityAck that climbOpening does not take goes on to the model check.
    if (climbOpening(commStep_) || commStep_ != Step::IdentityAck) return;
    if (ModelKey(identModel_) == ModelKey(doc_->CurrentModelType)) {
        if (savedMode_ == CommMode::Read) {
            commStep_ = Step::IdentityAck;
        } else if (savedMode_ == CommMode::Write) {
            writeStep_ = Step::IdentityAck;
            commStep_ = Step::Idle;
        }
        mode_ = savedMode_;
        settings_ = candidate_;
        found_ = candidate_;
        host_.saveLinkSettings(settings_);
        host_.portSearchActive(false);
        // The identity check comes next; the transfer goes on without a new handshake.
        advance();
        return;
    }
    // Only the first radio of another model is kept, and the search goes on past it.
    if (!fallback_) fallback_ = candidate_;
    nextCandidate(true);
}

void ProtocolEngine::searchTimeout() {
    switch (commStep_) {
    case Step::Handshake:
        // The handshake is sent three times in all on each setting before the next setting is
        // tried.
        if (++searchAttempts_ < 3) searchHandshake();
        else nextCandidate(true);
        return;
    case Step::Identity:
    case Step::IdentityAck: nextCandidate(true); return;
    default: return;
    }
}

void ProtocolEngine::giveUp() {
    mode_ = savedMode_;
    found_.reset();
    host_.portSearchActive(false);
    if (portOpen_) {
        host_.closePort();
        portOpen_ = false;
    }
    // If the fallback port fails to open, this falls through to the no-radio prompt.
    if (fallback_) {
        // A radio of another model answered: go back to it so the identity check can
        // say what is wrong.
        settings_ = *fallback_;
        if (mode_ == CommMode::Read) commStep_ = Step::Handshake;
        else if (mode_ == CommMode::Write) writeStep_ = Step::Handshake;
        host_.saveLinkSettings(settings_);
        portOpen_ = host_.openPort(settings_).ok;
        if (portOpen_) {
            startExchange();
            return;
        }
    }
    connectionPrompt(false, LinkFailure::Kind::NoRadio);
}

}  // namespace rq::link
