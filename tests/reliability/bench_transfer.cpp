// Times a full read and a full write through the protocol engine against the simulated
// radio on a 9600 baud 8N1 line (960 bytes a second, both directions sharing it), in
// real time, and compares each with the wire time of the bytes that crossed the line.
// A ratio near 1 means the program adds no waiting of its own: each frame goes out as
// soon as the last byte of the reply before it is in, and the good path never waits
// for a time-out.
//
//   bench_transfer            real time (about 20 s)
//   bench_transfer --quick    simulated clock only
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "link/engine.h"
#include "link/loopback.h"
#include "link/simulator.h"

using namespace rq;
using namespace rq::link;
using SteadyClock = std::chrono::steady_clock;

namespace {

// A host on a real clock: every frame and every reply occupies the line for its bytes'
// time, and replies are handed to the engine when their last byte is in.
class PacedHost : public EngineHost {
public:
    explicit PacedHost(RadioSimulator& r) : radio(r), engine(*this) {
        radio.setPacing(true);
        radio.setOutput([this](const std::vector<uint8_t>& b, std::chrono::microseconds t) {
            lineFree_ += t;
            replyBytes += b.size();
            arrivals_.push_back({lineFree_, b});
        });
    }

    RadioSimulator& radio;
    ProtocolEngine engine;
    std::size_t frameBytes = 0;
    std::size_t replyBytes = 0;
    int timeouts = 0;
    bool success = false;
    // Where the time beyond the wire went: the engine's own handling of each event, and
    // how late the system woke this process after each reply was due.
    SteadyClock::duration engineTime{};
    SteadyClock::duration wakeLateness{};

    void send(const Bytes& frame, int) override {
        arrivals_.clear();
        lineFree_ = std::max(SteadyClock::now(), lineFree_) + RadioSimulator::LineTime(frame.size());
        frameBytes += frame.size();
        radio.feed(frame);
    }
    void armReplyTimer() override { deadline_ = SteadyClock::now() + std::chrono::milliseconds(kReplyTimeoutMs); }
    void disarmReplyTimer() override { deadline_.reset(); }
    OpenResult openPort(const LinkSettings&) override {
        radio.resetLine();
        return {true, {}};
    }
    void closePort() override {}
    std::vector<std::string> listPorts() override { return {"sim"}; }
    void saveLinkSettings(const LinkSettings&) override {}
    void showMessage(const Prompt&) override {}
    void ask(const Prompt&) override { askPending_ = true; }
    void progress(int) override {}
    void exchangeEnded(CommMode, bool ok) override { success = ok; }

    void run() {
        while (engine.busy()) {
            if (askPending_) {
                askPending_ = false;
                engine.answer(Ok);
                continue;
            }
            if (!arrivals_.empty() && (!deadline_ || arrivals_.front().at <= *deadline_)) {
                Arrival a = std::move(arrivals_.front());
                arrivals_.erase(arrivals_.begin());
                sleepUntil(a.at);
                const auto t = SteadyClock::now();
                engine.onBytes(a.bytes);
                engineTime += SteadyClock::now() - t;
                continue;
            }
            if (deadline_) {
                sleepUntil(*deadline_);
                deadline_.reset();
                ++timeouts;
                const auto t = SteadyClock::now();
                engine.onTimeout();
                engineTime += SteadyClock::now() - t;
                continue;
            }
            break;
        }
    }

private:
    void sleepUntil(SteadyClock::time_point at) {
        std::this_thread::sleep_until(at);
        const auto now = SteadyClock::now();
        if (now > at) wakeLateness += now - at;
    }

    struct Arrival {
        SteadyClock::time_point at;
        Bytes bytes;
    };
    std::vector<Arrival> arrivals_;
    std::optional<SteadyClock::time_point> deadline_;
    SteadyClock::time_point lineFree_ = SteadyClock::now();
    bool askPending_ = false;
};

Document StartDocument() {
    Document d;
    BuildDefaultCodeplug(d, "/nonexistent", [] { return CivilDate{2026, 1, 2}; });
    return d;
}

double WireSeconds(std::size_t bytes) { return static_cast<double>(bytes) / 960.0; }

// The same exchange on the loopback line's simulated clock: what the protocol itself
// costs, free of the machine's scheduling.
double SimulatedSeconds(bool write) {
    RadioSimulator radio;
    radio.setPacing(true);
    LoopbackHost host;
    host.attach("sim", radio);
    host.engine.setSettings({"sim", 0, 1});
    Document doc = StartDocument();
    if (write) host.engine.startWrite(doc);
    else host.engine.startRead(doc);
    host.run();
    return host.succeeded() ? std::chrono::duration<double>(host.now()).count() : -1.0;
}

bool Measure(const char* name, bool write, bool quick) {
    const double simulated = SimulatedSeconds(write);
    RadioSimulator radio;
    PacedHost host(radio);
    host.engine.setSettings({"sim", 0, 1});
    Document doc = StartDocument();
    if (quick) {
        std::printf("%-6s simulated clock %.3f s\n", name, simulated);
        return simulated > 0;
    }
    const auto t0 = SteadyClock::now();
    if (write) host.engine.startWrite(doc);
    else host.engine.startRead(doc);
    host.run();
    const double measured = std::chrono::duration<double>(SteadyClock::now() - t0).count();
    const std::size_t bytes = host.frameBytes + host.replyBytes;
    const double wire = WireSeconds(bytes);
    const double engine = std::chrono::duration<double>(host.engineTime).count();
    const double late = std::chrono::duration<double>(host.wakeLateness).count();
    const double own = measured - late;  // what remains when the scheduler is on time
    std::printf("%-6s measured %.3f s  wire %.3f s (%zu bytes: %zu out, %zu in)  ratio %.4f\n", name, measured,
                wire, bytes, host.frameBytes, host.replyBytes, measured / wire);
    std::printf(
        "       engine %.3f s  wake-up lateness %.3f s  ratio without lateness %.4f  "
        "simulated clock %.3f s  time-outs %d  %s\n",
        engine, late, own / wire, simulated, host.timeouts, host.success ? "ok" : "FAILED");
    return host.success && own / wire <= 1.03;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    bool ok = Measure("read", false, quick);
    ok = Measure("write", true, quick) && ok;
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("peak memory %ld KiB\n", ru.ru_maxrss);
    return ok ? 0 : 1;
}
