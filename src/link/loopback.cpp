#include "link/loopback.h"

#include <algorithm>

namespace rq::link {

LoopbackHost::LoopbackHost() : engine(*this) {}

void LoopbackHost::attach(const std::string& port, RadioSimulator& radio,
                          std::function<bool(const LinkSettings&)> accepts) {
    radios_[port] = Attached{&radio, std::move(accepts)};
    radio.setClock([this] { return now_; });
    radio.setTimedOutput([this, port](const std::vector<uint8_t>& bytes, std::chrono::microseconds lineTime,
                                      std::chrono::microseconds delay) {
        // Only what reaches the open port arrives.
        if (!open_ || open_->port != port) return;
        Clock at = std::max(now_, lineFree_) + lineTime + replyLatency;
        if (delay.count() > 0) {
            // Held back by the radio, counted from when it has the whole frame (or has
            // finished what it was sending); the line stays free meanwhile.
            at = std::max(now_, lineFree_) + delay + lineTime + replyLatency;
        } else {
            // One line keeps its order: a reply handed over in pieces is not overtaken by
            // the radio's next reply, which it sends only after the last byte of this one.
            at = std::max(at, lastPiece_);
            lineFree_ = at;
        }
        auto arrive = [this](Clock t, Bytes b) {
            auto it = std::upper_bound(incoming_.begin(), incoming_.end(), t,
                                       [](Clock v, const Arrival& a) { return v < a.at; });
            incoming_.insert(it, Arrival{t, std::move(b)});
        };
        if (chunkSize == 0) {
            arrive(at, bytes);
            return;
        }
        Clock last = at;
        for (std::size_t i = 0; i < bytes.size(); i += chunkSize, at += chunkGap) {
            last = at;
            arrive(at, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                             bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), i + chunkSize))));
        }
        if (delay.count() == 0) lastPiece_ = std::max(lastPiece_, last);
    });
}

LoopbackHost::Attached* LoopbackHost::reachable() {
    if (!open_) return nullptr;
    auto it = radios_.find(open_->port);
    if (it == radios_.end()) return nullptr;
    if (it->second.accepts && !it->second.accepts(*open_)) return nullptr;
    return &it->second;
}

bool LoopbackHost::run(int maxEvents) {
    for (int i = 0; i < maxEvents && engine.busy(); ++i) {
        if (questionPending_) {
            questionPending_ = false;
            const Prompt& q = questions.back();
            int a = 0;
            if (!answers.empty()) {
                a = answers.front();
                answers.pop_front();
            } else {
                for (int b : {Ok, Yes, Retry})
                    if (q.buttons & b) {
                        a = b;
                        break;
                    }
            }
            engine.answer(a);
            continue;
        }
        const bool haveBytes = !incoming_.empty();
        if (haveBytes && (!deadline_ || incoming_.front().at <= *deadline_)) {
            Arrival next = std::move(incoming_.front());
            incoming_.pop_front();
            now_ = std::max(now_, next.at);
            received.push_back(next.bytes);
            engine.onBytes(next.bytes);
            continue;
        }
        if (deadline_) {
            now_ = std::max(now_, *deadline_);
            deadline_.reset();
            ++timeouts;
            engine.onTimeout();
            continue;
        }
        break;  // nothing can happen any more
    }
    return !engine.busy();
}

void LoopbackHost::send(const Bytes& frame, int) {
    sent.push_back(frame);
    // Both buffers are cleared before a frame goes out: that drops what has arrived,
    // not what is still on its way (a late reply arrives after the clearing).
    discarded_ = 0;
    while (!incoming_.empty() && incoming_.front().at <= now_) {
        discarded_ += incoming_.front().bytes.size();
        incoming_.pop_front();
    }
    if (Attached* a = reachable()) {
        if (a->radio->pacing()) lineFree_ = std::max(now_, lineFree_) + RadioSimulator::LineTime(frame.size());
        a->radio->feed(frame);
    }
}

std::optional<EngineHost::LineClock> LoopbackHost::lineClock() {
    // Only a radio that paces its replies makes a line with line times; an unpaced one
    // answers in no time at all, and every reply would look early.
    const Attached* a = reachable();
    if (!a || !a->radio->pacing()) return std::nullopt;
    return LineClock{now_, ackSlack + replyLatency, true};
}

void LoopbackHost::armReplyTimer() { deadline_ = now_ + std::chrono::milliseconds(kReplyTimeoutMs); }
void LoopbackHost::disarmReplyTimer() { deadline_.reset(); }

OpenResult LoopbackHost::openPort(const LinkSettings& s) {
    opened.push_back(s);
    open_.reset();
    incoming_.clear();
    lastPiece_ = Clock{0};
    if (unopenable.count(s.port)) return {false, "Device or resource busy"};
    open_ = s;
    return {true, {}};
}

void LoopbackHost::closePort() {
    open_.reset();
    incoming_.clear();
}

std::vector<std::string> LoopbackHost::listPorts() {
    if (portList) return *portList;
    std::vector<std::string> names;
    for (const auto& [name, _] : radios_) names.push_back(name);
    return names;
}

void LoopbackHost::saveLinkSettings(const LinkSettings& s) { saved.push_back(s); }
void LoopbackHost::showMessage(const Prompt& p) { messages.push_back(p); }
void LoopbackHost::ask(const Prompt& p) {
    questions.push_back(p);
    questionPending_ = true;
}
void LoopbackHost::progress(int percent) { progressValues.push_back(percent); }
void LoopbackHost::portSearchActive(bool on) { searchActive.push_back(on); }
bool LoopbackHost::versionAccepted(const std::string& tag) { return acceptedVersions.count(tag) > 0; }
void LoopbackHost::launchRelease(const std::string& tag) { launched.push_back(tag); }
void LoopbackHost::aboutToDecode() { ++decodes; }
void LoopbackHost::exchangeEnded(CommMode mode, bool success) {
    endedMode = mode;
    endedSuccess = success;
    ++endCount;
    deadline_.reset();
}

}  // namespace rq::link
