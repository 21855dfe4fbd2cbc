// A random-fault soak of the protocol engine: each schedule draws faults from everything
// a line and a radio can do, runs one operation on the simulated clock against a radio
// that paces its bytes at line speed, and checks that the outcome tells the truth:
//
//   success  => the radio is exactly as the same operation without faults leaves it
//               (a read: the image is exactly what the radio holds);
//   failure  => reported as one, and the radio either untouched or known to be partly
//               written.
//
//   soak_link [COUNT] [--from SEED]   COUNT schedules (default 3000), seeds SEED...
//   soak_link --seed SEED             that one schedule, told step by step
//
// Prints the count and the time taken; a failing schedule prints its seed and what it
// drew, and exits 1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "codeplug/document.h"
#include "fixtures/records.h"
#include "link/loopback.h"

using namespace rq;
using namespace rq::link;
using K = BlockFault::Kind;

namespace {

// A line that can also lose the radio's answer to a frame it did act on, and answers the
// engine's questions as a patient user would: retry a few times, then give up.
class SoakHost : public LoopbackHost {
public:
    std::set<int> loseReplyTo;  // indexes among all frames sent
    int patience = 2;
    int asked = 0;

    void send(const Bytes& frame, int expectedReply) override {
        const int index = static_cast<int>(sent.size());
        RadioSimulator* r = radioOnPort();
        if (r && loseReplyTo.count(index)) {
            // The radio hears the frame and acts on it; what it says never arrives.
            r->setOutput({});
            LoopbackHost::send(frame, expectedReply);
            attach(openSettings()->port, *r);
            return;
        }
        LoopbackHost::send(frame, expectedReply);
    }
    void ask(const Prompt& p) override {
        if (++asked > patience) answers.push_back(Cancel);
        LoopbackHost::ask(p);
    }
    std::vector<std::pair<std::string, RadioSimulator*>> radios;
    RadioSimulator* radioOnPort() {
        if (!openSettings()) return nullptr;
        for (auto& [name, r] : radios)
            if (name == openSettings()->port) return r;
        return nullptr;
    }
    void add(const std::string& port, RadioSimulator& r) {
        radios.emplace_back(port, &r);
        attach(port, r);
    }
};

enum class Operation { Read, Write, BackupThenWrite, VerifiedWrite, Restore, Fleet };
const char* Name(Operation o) {
    switch (o) {
    case Operation::Read: return "read";
    case Operation::Write: return "write";
    case Operation::BackupThenWrite: return "backup read, then write";
    case Operation::VerifiedWrite: return "verified write";
    case Operation::Restore: return "restore";
    case Operation::Fleet: return "fleet write";
    }
    return "?";
}

const char* Name(K k) {
    switch (k) {
    case K::Drop: return "frame or request lost";
    case K::CorruptPayload: return "byte corrupted (data)";
    case K::CorruptChecksum: return "byte corrupted (checksum)";
    case K::WrongAddress: return "reply with another address";
    case K::WrongLength: return "reply with another length";
    case K::StrayAck: return "stray 0x06 before the reply";
    case K::Garbage: return "noise instead of the reply";
    case K::Late: return "reply late";
    case K::IdentityReply: return "identity reply instead";
    case K::VersionReply: return "version reply instead";
    case K::Echo: return "echoed frame instead";
    case K::Stray: return "stray byte before the reply";
    case K::StrayAfter: return "byte after the reply (0x06: doubled ack)";
    }
    return "?";
}

struct RadioFaults {
    SimFaults faults;
    std::set<int> lostReplies;
};

struct Schedule {
    Operation op = Operation::Write;
    int radios = 1;
    std::vector<RadioFaults> perRadio;
    std::size_t chunkSize = 0;
    std::chrono::microseconds chunkGap{0};
    Image start{};
    std::string told;  // what was drawn, for the report
};

int BlockOf(std::mt19937_64& rng, int first, int end, int block) {
    return first + block * static_cast<int>(rng() % static_cast<uint64_t>((end - first) / block));
}

template <typename T>
T Pick(std::mt19937_64& rng, std::initializer_list<T> from) {
    return *(from.begin() + rng() % from.size());
}

// One fault on a block: any kind, with what that kind needs.
BlockFault DrawFault(std::mt19937_64& rng, int address, bool write, std::string& told) {
    BlockFault f;
    f.address = address;
    f.kind = Pick(rng, {K::Drop, K::CorruptPayload, K::CorruptChecksum, K::WrongAddress, K::WrongLength,
                        K::StrayAck, K::Garbage, K::Late, K::IdentityReply, K::VersionReply, K::Echo, K::Stray,
                        K::StrayAfter, K::StrayAfter});
    const int r = static_cast<int>(rng() % 100);
    f.times = r < 80 ? 1 : r < 95 ? 2 + static_cast<int>(rng() % 3) : -1;
    if (f.kind == K::Late) {
        // Just inside or just past the reply time-out, counted from the frame's end.
        const int replyUs = static_cast<int>(LineTime(write ? 1 : kReadBlock + 5).count());
        const int edge = kReplyTimeoutMs * 1000 - replyUs;
        const int us = edge + static_cast<int>(rng() % 60'000) - 30'000;
        f.delayMs = us / 1000;
        f.delayUs = us % 1000;
    }
    if (f.kind == K::Stray || f.kind == K::StrayAfter) {
        // Half of them the byte that can pass for an acknowledge.
        f.byte = rng() % 2 ? 0x06 : static_cast<uint8_t>(rng());
        if (f.kind == K::StrayAfter) {
            // Any gap: mostly within a few frames, some up to two reply windows.
            const int us = rng() % 3 ? static_cast<int>(rng() % 120'000) : static_cast<int>(rng() % 600'000);
            f.delayMs = us / 1000;
            f.delayUs = us % 1000;
        }
    }
    char line[160];
    std::snprintf(line, sizeof line, "  %s at 0x%04X, %d time(s)%s", Name(f.kind), address, f.times,
                  f.kind == K::Late || f.kind == K::StrayAfter
                      ? (", " + std::to_string(f.delayMs * 1000 + f.delayUs) + " us").c_str()
                      : "");
    told += line;
    if (f.kind == K::Stray || f.kind == K::StrayAfter) {
        std::snprintf(line, sizeof line, ", byte 0x%02X", f.byte);
        told += line;
    }
    told += "\n";
    return f;
}

RadioFaults DrawRadioFaults(std::mt19937_64& rng, bool write, std::string& told) {
    RadioFaults out;
    const int block = write ? kWriteBlock : kReadBlock;
    const int first = write ? kWriteFirst : 0;
    // Faults bunch: most land within a few blocks of one another, where one fault's
    // leftovers meet the next fault.
    const int focus = BlockOf(rng, first, kTransferEnd, block);
    const int count = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < count; ++i) {
        int address =
            rng() % 4 ? focus + block * static_cast<int>(rng() % 6) : BlockOf(rng, first, kTransferEnd, block);
        if (address >= kTransferEnd) address = focus;
        out.faults.blocks.push_back(DrawFault(rng, address, write, told));
    }
    // The radio's answers to chosen frames lost on the way back.
    if (rng() % 3 == 0) {
        const int lost = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < lost; ++i) {
            const int index = static_cast<int>(rng() % (write ? 480 : 250));
            out.lostReplies.insert(index);
            told += "  answer to frame #" + std::to_string(index) + " lost\n";
        }
    }
    if (rng() % 10 == 0) {
        out.faults.silentHandshakes = 1 + static_cast<int>(rng() % 3);
        told += "  first " + std::to_string(out.faults.silentHandshakes) + " handshake(s) unanswered\n";
    }
    if (rng() % 10 == 0) {
        out.faults.silentIdentityRequests = 1 + static_cast<int>(rng() % 2);
        told +=
            "  first " + std::to_string(out.faults.silentIdentityRequests) + " identity request(s) unanswered\n";
    }
    if (rng() % 6 == 0) {
        out.faults.restartAfterEndMs = static_cast<int>(rng() % 3001);
        told +=
            "  radio restarts for " + std::to_string(out.faults.restartAfterEndMs) + " ms after an end frame\n";
    }
    if (rng() % 15 == 0) {
        out.faults.closeAfterBlocks = static_cast<int>(rng() % (write ? 480 : 240));
        told += "  line gone after " + std::to_string(out.faults.closeAfterBlocks) + " blocks\n";
    }
    return out;
}

Schedule Draw(uint64_t seed) {
    std::mt19937_64 rng(seed);
    Schedule s;
    s.op = Pick(rng, {Operation::Read, Operation::Write, Operation::BackupThenWrite, Operation::VerifiedWrite,
                      Operation::Restore, Operation::Fleet});
    s.told = std::string(Name(s.op)) + "\n";
    s.radios = s.op == Operation::Fleet ? 2 + static_cast<int>(rng() % 2) : 1;
    // Memory that no write sends, different every time.
    s.start = RadioSimulator::FactoryImage();
    for (int a = kWriteFirst; a < kTransferEnd; ++a)
        if (rng() % 4 == 0) s.start[a] = static_cast<uint8_t>(rng());
    for (int i = 0; i < s.radios; ++i) {
        if (s.radios > 1) s.told += "radio " + std::to_string(i + 1) + ":\n";
        s.perRadio.push_back(DrawRadioFaults(rng, s.op != Operation::Read, s.told));
    }
    if (rng() % 5 == 0) {
        s.chunkSize = 1 + rng() % 20;
        s.chunkGap = std::chrono::microseconds(rng() % 40'000);
        s.told += "  replies split in pieces of " + std::to_string(s.chunkSize) + " bytes, " +
                  std::to_string(s.chunkGap.count()) + " us apart\n";
    }
    return s;
}

CodeplugRecord Edited() { return EditedFactoryRecord("SOAK"); }

// The image a restore sends: a kept radio image unlike the radio's memory.
Image Kept() {
    Image img = RadioSimulator::FactoryImage();
    for (int a = kWriteFirst; a < 0x0400; ++a) img[a] = static_cast<uint8_t>(a * 7);
    return img;
}

struct Outcome {
    bool success = false;
    bool partlyWritten = false;
    Image readImage{};  // what a read (or a verify) brought back
};

// Runs one exchange on `host` to the end.
bool Exchange(SoakHost& host, Document& doc, Operation op, bool follows) {
    host.engine.setFollowsExchange(follows);
    host.asked = 0;
    host.endedSuccess.reset();
    switch (op) {
    case Operation::Read: host.engine.startRead(doc); break;
    case Operation::Restore: host.engine.startWriteImage(doc, Kept()); break;
    default: host.engine.startWrite(doc); break;
    }
    host.run();
    return host.succeeded();
}

// The operation on one radio, as the programs run it; `result` is what the user is told.
Outcome RunOn(SoakHost& host, const std::string& port, Operation op) {
    Document doc;
    doc.working = Edited();
    host.engine.setSettings({port, 0, 1});
    Outcome out;
    switch (op) {
    case Operation::Read:
        out.success = Exchange(host, doc, Operation::Read, false);
        out.readImage = host.engine.image();
        return out;
    case Operation::Write:
    case Operation::Fleet:
        out.success = Exchange(host, doc, Operation::Write, false);
        out.partlyWritten = host.engine.partlyWritten();
        return out;
    case Operation::Restore:
        out.success = Exchange(host, doc, Operation::Restore, false);
        out.partlyWritten = host.engine.partlyWritten();
        return out;
    case Operation::BackupThenWrite: {
        // Nothing is written unless the radio's contents were read first.
        if (!Exchange(host, doc, Operation::Read, false)) return out;
        Document w;
        w.working = Edited();
        host.engine.setWriteBase(host.engine.image());
        out.success = Exchange(host, w, Operation::Write, true);
        out.partlyWritten = host.engine.partlyWritten();
        return out;
    }
    case Operation::VerifiedWrite: {
        const bool wrote = Exchange(host, doc, Operation::Write, false);
        out.partlyWritten = host.engine.partlyWritten();
        if (!wrote) return out;
        const Image sent = host.engine.image();
        Document check;
        if (!Exchange(host, check, Operation::Read, true)) return out;
        // The verify compares what went out with what came back.
        out.success = std::equal(sent.begin() + kWriteFirst, sent.begin() + kTransferEnd,
                                 host.engine.image().begin() + kWriteFirst);
        return out;
    }
    }
    return out;
}

// Runs the schedule's operation on every radio; the memories after, and each outcome.
struct Run {
    std::vector<Image> memories;
    std::vector<Outcome> outcomes;
    bool ended = true;
};

Run Execute(const Schedule& s, bool withFaults) {
    std::deque<RadioSimulator> radios(static_cast<std::size_t>(s.radios));
    SoakHost host;
    Run run;
    for (int i = 0; i < s.radios; ++i) {
        RadioSimulator& r = radios[static_cast<std::size_t>(i)];
        r.memory() = s.start;
        r.setPacing(true);
        if (withFaults) r.faults() = s.perRadio[static_cast<std::size_t>(i)].faults;
        host.add("r" + std::to_string(i + 1), r);
    }
    host.engine.setConfirmStart(false);
    if (withFaults) {
        host.chunkSize = s.chunkSize;
        host.chunkGap = s.chunkGap;
    }
    for (int i = 0; i < s.radios; ++i) {
        host.loseReplyTo.clear();
        host.sent.clear();
        if (withFaults)
            for (int index : s.perRadio[static_cast<std::size_t>(i)].lostReplies) host.loseReplyTo.insert(index);
        // Radio by radio, on its own port, as the fleet write does; a port search may
        // wander to another radio's port, which the identity check would then accept,
        // so the search list holds only this radio's port.
        host.portList = std::vector<std::string>{"r" + std::to_string(i + 1)};
        run.outcomes.push_back(RunOn(host, "r" + std::to_string(i + 1), s.op));
        if (host.engine.busy()) run.ended = false;
        run.memories.push_back(radios[static_cast<std::size_t>(i)].memory());
    }
    return run;
}

long long g_succeeded = 0;  // operations that reported success (each radio of a fleet counts)
long long g_reported = 0;   // operations that reported a failure

std::string Check(const Schedule& s) {
    const Run good = Execute(s, false);
    for (const Outcome& o : good.outcomes)
        if (!o.success) return "the operation fails without faults";
    const Run run = Execute(s, true);
    if (!run.ended) return "an exchange never ended";
    for (int i = 0; i < s.radios; ++i) {
        const Outcome& o = run.outcomes[static_cast<std::size_t>(i)];
        const Image& mem = run.memories[static_cast<std::size_t>(i)];
        const std::string who = s.radios > 1 ? "radio " + std::to_string(i + 1) + ": " : "";
        ++(o.success ? g_succeeded : g_reported);
        if (s.op == Operation::Read) {
            if (o.success && !std::equal(mem.begin(), mem.begin() + 0x1E00, o.readImage.begin()))
                return who + "a read reported success with bytes the radio does not hold";
            if (mem != s.start) return who + "a read changed the radio";
            continue;
        }
        if (o.success && mem != good.memories[static_cast<std::size_t>(i)]) {
            for (int a = 0; a < kImageSize; ++a)
                if (mem[a] != good.memories[static_cast<std::size_t>(i)][a]) {
                    char text[120];
                    std::snprintf(text, sizeof text, "%sa success over a wrong radio: first wrong byte 0x%04X",
                                  who.c_str(), a);
                    return text;
                }
        }
        if (!o.success && mem != s.start && !o.partlyWritten)
            return who + "a failure that does not know the radio was partly written";
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    long long count = 3000;
    uint64_t from =
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1'000'000'000;
    bool one = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--from" || a == "--seed") && i + 1 < argc) {
            from = std::strtoull(argv[++i], nullptr, 10);
            one = a == "--seed";
        } else {
            count = std::atoll(argv[i]);
        }
    }
    if (one) count = 1;
    const auto started = std::chrono::steady_clock::now();
    long long failures = 0;
    long long ran = 0;
    for (long long i = 0; i < count; ++i, ++ran) {
        const uint64_t seed = from + static_cast<uint64_t>(i);
        const Schedule s = Draw(seed);
        const std::string fault = Check(s);
        if (one) std::printf("seed %llu: %s", static_cast<unsigned long long>(seed), s.told.c_str());
        if (!fault.empty()) {
            ++failures;
            std::printf("FAILED seed %llu: %s\n%s(reproduce: soak_link --seed %llu)\n",
                        static_cast<unsigned long long>(seed), fault.c_str(), s.told.c_str(),
                        static_cast<unsigned long long>(seed));
            std::fflush(stdout);
            if (failures >= 5) {
                ++ran;
                break;
            }
        }
        if (count >= 100000 && (i + 1) % 100000 == 0) {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::printf("  %lld schedules, %.0f s\n", i + 1, t);
            std::fflush(stdout);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "soak: %lld schedules from seed %llu in %.1f s: %lld successes, %lld reported failures, %lld false "
        "outcome(s)\n",
        ran, static_cast<unsigned long long>(from), seconds, g_succeeded, g_reported, failures);
    return failures ? 1 : 0;
}
