#include "link/engine.h"

#include <algorithm>
#include <cmath>

#include "codeplug/tables.h"

namespace rq::link {

namespace {

constexpr uint8_t kAck = 0x06;
constexpr uint8_t kIdentityRequest = 0x02;
constexpr uint8_t kEnd = 0x45;
constexpr uint8_t kRead = 0x52;
constexpr uint8_t kWrite = 0x57;
constexpr uint8_t kIdentityReply = 0x50;
constexpr uint8_t kVersionReply = 0x56;
constexpr std::size_t kIdentityLength = 14;
constexpr std::size_t kVersionLength = 10;
constexpr std::size_t kMaxCandidates = 256;
const Bytes kHandshake{'P', 'R', 'O', 'G', 'R', 'A', 'M'};

struct Range {
    int block;
    int start;
    int end;
};
Range RangeOf(CommMode m) {
    switch (m) {
    // `start` is one block before the first address: every block advances first.
    case CommMode::Read: return {kReadBlock, -kReadBlock, kTransferEnd};
    case CommMode::Write: return {kWriteBlock, kWriteFirst - kWriteBlock, kTransferEnd};
    case CommMode::IdentityArea: return {16, kIdentityArea - 16, kImageSize};
    default: return {0, 0, 0};
    }
}

// Cut at the first NUL, then drop trailing spaces: how model texts are compared.
std::string ModelKey(std::string_view s) {
    const auto nul = s.find('\0');
    if (nul != std::string_view::npos) s = s.substr(0, nul);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

bool IsAck(const Bytes& b) { return b.size() == 1 && b[0] == kAck; }
// Acknowledges that reached the port together.
bool IsAcks(const Bytes& b) {
    return !b.empty() && std::all_of(b.begin(), b.end(), [](uint8_t c) { return c == kAck; });
}
bool IsIdentityReply(const Bytes& b) { return b.size() == kIdentityLength && b[0] == kIdentityReply; }

uint8_t Checksum(const uint8_t* from, std::size_t n) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += from[i];
    return static_cast<uint8_t>(sum & 0xFF);
}

Prompt Catalogue(i18n::Msg id, int buttons, Icon icon, std::string suffix = {}) {
    Prompt p;
    p.kind = Prompt::Kind::Catalogue;
    p.notice = i18n::Notice{id, {}, std::move(suffix)};
    p.buttons = buttons;
    p.icon = icon;
    return p;
}

}  // namespace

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
    // Only what this exchange's radio says about itself may pass its identity check.
    identModel_.clear();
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
        host_.ask(Catalogue(m == CommMode::Read ? i18n::Msg::ReadQuestion : i18n::Msg::WriteQuestion,
                            Ok | Cancel, Icon::Question));
        return true;
    }
    afterConfirm();
    return true;
}

bool ProtocolEngine::openLink() {
    const Range r = RangeOf(mode_);
    blockLength_ = r.block;
    address_ = r.start;
    endAddress_ = r.end;
    handshakeRetries_ = 0;
    identityRetries_ = 0;
    blockResends_ = 0;
    lastPercent_ = 0;
    settleNextAck_ = false;
    settling_ = false;
    const OpenResult res = host_.openPort(settings_);
    portOpen_ = res.ok;
    if (!res.ok) {
        host_.showMessage(Catalogue(i18n::Msg::PortError, Ok, Icon::Critical,
                                    res.reason.empty() ? std::string() : "\r\n" + res.reason));
    }
    return res.ok;
}

void ProtocolEngine::afterConfirm() {
    image_ = base_ ? *base_ : BlankImage();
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
    const CommMode m = mode_;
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
    lastFrame_ = frame;
    expected_ = expected;
    collected_.clear();
    host_.send(frame, expected);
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
    host_.armReplyTimer();
    sendFrame({kEnd}, 1);
}

void ProtocolEngine::nextReadRequest() {
    address_ += blockLength_;
    blockResends_ = 0;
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
    const CommMode m = mode_ == CommMode::PortSearch ? savedMode_ : mode_;
    // A write sends these bytes back at 0x1D90-0x1D9D, so they must be the radio's own,
    // also when the identity came in during a port search.
    if (m == CommMode::Read || (m == CommMode::Write && !exactWrite_))
        for (std::size_t i = 0; i < kIdentityLength; ++i) image_[kIdentityCopy + i] = b[i];
}

void ProtocolEngine::onReply(const Bytes& b) {
    if (mode_ == CommMode::Idle || pending_ != PendingQuestion::None) return;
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
    if (mode_ == CommMode::Write && (writeStep_ == Step::Block || writeStep_ == Step::Ending || writeStep_ == Step::EndingFailed)) {
        // Several at once only when a late one is expected; they count as one.
        if (IsAck(b) || ((settleNextAck_ || settling_) && writeStep_ == Step::Block && IsAcks(b))) writeAcknowledged();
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
        for (std::size_t i = 1; i < b.size() && b[i] != 0xFF; ++i) versionReply_.push_back(static_cast<char>(b[i]));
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
        case Step::Ending:
            endExchange(true);
            return;
        default:
            endExchange(false);
            return;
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
        case Step::Block:
            nextWriteFrame();
            return;
        case Step::Ending:
            endExchange(true);
            return;
        default:
            endExchange(false);
            return;
        }
    default:
        endExchange(false);
        return;
    }
}

bool ProtocolEngine::identityCheck() {
    host_.disarmReplyTimer();
    const bool bandOk = BandIndexOf(doc_->CurrentBand) == identBandCode_ || mode_ != CommMode::Write;
    const bool modelOk = ModelKey(doc_->CurrentModelType) == ModelKey(identModel_);
    const bool versionOk = host_.versionAccepted(identVersion_);
    if (bandOk && modelOk && versionOk) return true;
    if (!modelOk) {
        host_.showMessage(Catalogue(i18n::Msg::ModelError, Ok, Icon::None,
                                    "\r\nPC:" + ModelDisplayName(doc_->CurrentModelType) +
                                        "\r\nRadio:" + ModelDisplayName(identModel_)));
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
        case Step::EndingFailed:
            endExchange(false);
            return;
        default:
            return;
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
            if (blockResends_ < kBlockResends) {
                ++blockResends_;
                resendReadRequest();
                return;
            }
            connectionPrompt(true);
            return;
        case Step::Identity:
        case Step::IdentityAck:
        case Step::BlockAck:
            connectionPrompt(true);
            return;
        case Step::Ending:
            endExchange(true);
            return;
        case Step::EndingFailed:
            endExchange(false);
            return;
        default:
            return;
        }
    case CommMode::PortSearch:
        searchTimeout();
        return;
    default:
        return;
    }
}

void ProtocolEngine::blockTimedOut() {
    if (blockResends_ < kBlockResends) {
        ++blockResends_;
        if (mode_ == CommMode::Read) resendReadRequest();
        else resendWriteFrame();
        return;
    }
    connectionPrompt(false);
}

void ProtocolEngine::connectionPrompt(bool retryCancel) {
    pending_ = retryCancel ? PendingQuestion::ConnectionRetryCancel : PendingQuestion::ConnectionOkCancel;
    host_.ask(Catalogue(i18n::Msg::ConnectionPrompt, retryCancel ? (Retry | Cancel) : (Ok | Cancel),
                        Icon::Question));
}

void ProtocolEngine::answer(int button) {
    const PendingQuestion q = pending_;
    pending_ = PendingQuestion::None;
    switch (q) {
    case PendingQuestion::None:
        return;
    case PendingQuestion::Confirm:
        if (button == Ok) afterConfirm();
        else endExchange(false);
        return;
    case PendingQuestion::ConnectionOkCancel:
        if (button == Ok) restartTransfer();
        else endExchange(false);
        return;
    case PendingQuestion::ConnectionRetryCancel:
        if (button == Retry) {
            // The block that went unanswered is asked for again, not skipped.
            if (commStep_ == Step::Block) address_ -= blockLength_;
            blockResends_ = 0;
            if (!portOpen_ && !openLink()) {
                endExchange(false);
                return;
            }
            startExchange();
        } else {
            endExchange(false);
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
            endExchange(false);
            return;
        }
        address_ = addr;
    }
    startExchange();
}

// ---------------------------------------------------------------------------
// Automatic port search
// ---------------------------------------------------------------------------

void ProtocolEngine::startPortSearch() {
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
    candidate_ = LinkSettings{candidates_[0], 0, 1};
    nextCandidate(false);
}

bool ProtocolEngine::tryCandidate() {
    portOpen_ = host_.openPort(candidate_).ok;
    return portOpen_;
}

void ProtocolEngine::nextCandidate(bool advanceFirst) {
    if (advanceFirst) {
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
            // Step 3 runs the identity check; the transfer goes on without a new handshake.
            advance();
            return;
        }
        if (!fallback_) fallback_ = candidate_;
        nextCandidate(true);
        return;
    default:
        return;
    }
}

void ProtocolEngine::searchTimeout() {
    switch (commStep_) {
    case Step::Handshake:
        if (++searchAttempts_ < 3) searchHandshake();
        else nextCandidate(true);
        return;
    case Step::Identity:
    case Step::IdentityAck:
        nextCandidate(true);
        return;
    default:
        return;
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
    connectionPrompt(false);
}

}  // namespace rq::link
