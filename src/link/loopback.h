// An in-memory serial line between a ProtocolEngine and one or more RadioSimulators,
// driven by a fake clock. No thread, no real time: run() delivers replies and fires the
// reply timer in time order until the exchange ends. Used by the link tests and by any
// test that wants a complete exchange without hardware.
//
//   RadioSimulator radio;
//   LoopbackHost host;
//   host.attach("sim", radio);
//   host.engine.setSettings({"sim", 0, 1});
//   host.engine.startRead(doc);
//   host.run();            // answers questions from host.answers (default: OK/Yes/Retry)
//   ASSERT_TRUE(host.succeeded());
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "link/engine.h"
#include "link/simulator.h"

namespace rq::link {

class LoopbackHost : public EngineHost {
public:
    using Clock = std::chrono::microseconds;

    LoopbackHost();
    LoopbackHost(const LoopbackHost&) = delete;
    LoopbackHost& operator=(const LoopbackHost&) = delete;

    ProtocolEngine engine;

    // A radio on `port`; it hears the line only with settings `accepts` allows
    // (default: every handshaking and stop-bit setting).
    void attach(const std::string& port, RadioSimulator& radio,
                std::function<bool(const LinkSettings&)> accepts = {});
    // Ports listed by listPorts(), in order; default: the attached ports in name order.
    std::optional<std::vector<std::string>> portList;
    // Ports that refuse to open.
    std::set<std::string> unopenable;

    // Answers to ask(), in order; when empty, the first of Ok, Yes, Retry offered.
    std::deque<int> answers;
    // Extra time each reply takes on the line on top of the simulator's pacing.
    Clock replyLatency{0};
    // How long after its earliest moment a write frame's acknowledge is still believed
    // when the radio paces its replies (EngineHost::lineClock); replyLatency comes on top.
    // The simulated line is exact, so only rounding needs room.
    Clock ackSlack{5};
    // When above 0 (with chunkSize), each further piece of a reply comes this much later.
    Clock chunkGap{0};
    // When above 0, every reply reaches the engine in pieces of at most this many bytes.
    std::size_t chunkSize = 0;

    // Runs until the engine is idle, nothing more can happen, or maxEvents passed.
    // Returns true when the engine ended idle.
    bool run(int maxEvents = 1'000'000);

    // What happened, in order.
    std::vector<Bytes> sent;        // every frame the engine sent
    std::vector<Bytes> received;    // every chunk handed to the engine
    std::vector<Prompt> messages;   // showMessage
    std::vector<Prompt> questions;  // ask
    std::vector<int> progressValues;
    std::vector<LinkSettings> opened;   // successful and failed open attempts
    std::vector<LinkSettings> saved;    // saveLinkSettings
    std::vector<std::string> launched;  // launchRelease
    std::vector<bool> searchActive;     // portSearchActive
    int timeouts = 0;
    int decodes = 0;  // aboutToDecode calls
    std::optional<CommMode> endedMode;
    std::optional<bool> endedSuccess;
    int endCount = 0;
    bool portOpen() const { return open_.has_value(); }
    std::optional<LinkSettings> openSettings() const { return open_; }
    Clock now() const { return now_; }
    bool succeeded() const { return endedSuccess.value_or(false); }
    // The version tags the host accepts (default: only "Z700").
    std::set<std::string> acceptedVersions{"Z700"};

    // EngineHost
    void send(const Bytes& frame, int expectedReply) override;
    std::size_t discardedOnSend() override { return discarded_; }
    void armReplyTimer() override;
    void disarmReplyTimer() override;
    std::optional<LineClock> lineClock() override;
    OpenResult openPort(const LinkSettings& s) override;
    void closePort() override;
    std::vector<std::string> listPorts() override;
    void saveLinkSettings(const LinkSettings& s) override;
    void showMessage(const Prompt& p) override;
    void ask(const Prompt& p) override;
    void progress(int percent) override;
    void portSearchActive(bool on) override;
    bool versionAccepted(const std::string& tag) override;
    void launchRelease(const std::string& tag) override;
    void aboutToDecode() override;
    void exchangeEnded(CommMode mode, bool success) override;

private:
    struct Attached {
        RadioSimulator* radio;
        std::function<bool(const LinkSettings&)> accepts;
    };
    struct Arrival {
        Clock at;
        Bytes bytes;
    };
    Attached* reachable();

    std::map<std::string, Attached> radios_;
    std::optional<LinkSettings> open_;
    std::deque<Arrival> incoming_;
    std::optional<Clock> deadline_;
    bool questionPending_ = false;
    Clock now_{0};
    Clock lineFree_{0};
    Clock lastPiece_{0};
    std::size_t discarded_ = 0;  // when the last piece of the radio's last reply arrives
};

}  // namespace rq::link
