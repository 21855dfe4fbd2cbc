// rq7700-sim: a simulated RQ-7700 on a pseudo-terminal, so the programs can be tried over
// a real serial device without a radio. Prints the device path as its first line on
// stdout and serves the line until it is killed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "codeplug/datafile.h"
#include "link/simtool/platform.h"
#include "link/simulator.h"

namespace {

using Clock = std::chrono::steady_clock;
using rq::link::BlockFault;
using rq::link::RadioSimulator;

const char* kUsage =
    "usage: rq7700-sim [options]\n"
    "\n"
    "A simulated RQ-7700 on a pseudo-terminal. The first line on stdout is the device to\n"
    "open (e.g. rq7700-cli read --port /dev/pts/3 ...). Runs until killed.\n"
    "\n"
    "  --count N          N radios, each on its own pseudo-terminal, in this one process;\n"
    "                     stdout has one device a line, radio 1 first. A radio whose line\n"
    "                     a fault closes falls silent; the others go on\n"
    "  --link-prefix P    radio n is also reachable as the symbolic link Pn\n"
    "  --memory-prefix P  radio n keeps its memory in Pn.bin (as --memory)\n"
    "  --radio N          the options after this one, up to the next --radio, are radio\n"
    "                     N's own (--model, --band, --radio-version, --fault, --pace,\n"
    "                     --adapter-latency, --memory, --link); those before the first\n"
    "                     --radio are every radio's\n"
    "\n"
    "  --link PATH        also make PATH a symbolic link to the device\n"
    "  --memory FILE      keep the 8192-byte memory in FILE (created from the factory\n"
    "                     image when missing, saved after every write exchange)\n"
    "  --model TEXT       model text of the identity reply (default KM41)\n"
    "  --band 0|1         band code: 0 28.000-29.700 MHz (default), 1 24.715-30.105 MHz\n"
    "  --radio-version TAG  version tag of the identity reply (default Z700)\n"
    "  --version          print the program's version and stop\n"
    "  --pace             send replies at the speed of a 9600 baud line\n"
    "  --adapter-latency MS\n"
    "                     the line goes through a USB serial adapter with a latency timer\n"
    "                     of MS milliseconds: every reply is held until MS have passed\n"
    "                     since its first byte, or the adapter's 62-byte buffer fills\n"
    "  --log              print every frame in hex on stderr\n"
    "  --fault FAULT      switch on a fault; may be given more than once:\n"
    "       silent-handshakes=N    ignore the first N \"PROGRAM\" frames\n"
    "       silent-identity=N      ignore the first N identity requests\n"
    "       close-after=N          close the line after N blocks (the program ends)\n"
    "       restart-after-end=MS   after acknowledging an end frame, restart and hear\n"
    "                              nothing for MS milliseconds\n"
    "       echo                   every byte the program sends comes back first, as\n"
    "                              on a loop-back cable\n"
    "       late-ack=ADDR:MS[:TIMES]\n"
    "                              the reply to the block at ADDR (a write's acknowledge,\n"
    "                              a read's data) comes MS milliseconds late\n"
    "       double-ack=ADDR:MS[:TIMES]\n"
    "                              the reply to the block at ADDR is followed MS\n"
    "                              milliseconds later (0 to 600000) by one more 0x06, as\n"
    "                              from a radio or cable that doubles a byte\n"
    "       stray=BYTE@ADDR[:TIMES]\n"
    "                              the byte BYTE (0x.. or decimal) goes out right before\n"
    "                              the reply to the block at ADDR (a write frame is taken)\n"
    "       KIND=ADDR[:TIMES]      a fault on the reply to the block at ADDR (0x... or\n"
    "                              decimal), TIMES times (default 1; 'always'). KIND is\n"
    "                              drop, corrupt-payload, corrupt-checksum, wrong-address,\n"
    "                              wrong-length, stray-ack, garbage, or, in place of the\n"
    "                              reply (a write frame is then not taken), identity-reply,\n"
    "                              version-reply or echo-frame\n";

std::optional<long> parseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // Hexadecimal with 0x, decimal otherwise (a leading 0 is not octal here).
    const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, hexadecimal ? 16 : 10);
    if (*end != '\0') return std::nullopt;
    return v;
}

// The faults set by one number: a count of frames or blocks, or a time to stay deaf.
bool isCountFault(const std::string& kind) {
    return kind == "silent-handshakes" || kind == "silent-identity" || kind == "close-after" ||
           kind == "restart-after-end";
}

bool parseCountFault(const std::string& kind, const std::string& value, const std::string& fault,
                     rq::link::SimFaults& faults, std::string* error) {
    const auto n = parseNumber(value);
    const long most = kind == "restart-after-end" ? 600'000 : 1'000'000'000;
    if (!n || *n < 0 || *n > most) {
        *error = (kind == "restart-after-end" ? "not a time in milliseconds: " : "not a count: ") + fault;
        return false;
    }
    if (kind == "silent-handshakes") faults.silentHandshakes = static_cast<int>(*n);
    else if (kind == "silent-identity") faults.silentIdentityRequests = static_cast<int>(*n);
    else if (kind == "close-after") faults.closeAfterBlocks = static_cast<int>(*n);
    else faults.restartAfterEndMs = static_cast<int>(*n);
    return true;
}

std::optional<BlockFault::Kind> blockFaultKind(const std::string& kind) {
    static const std::vector<std::pair<std::string, BlockFault::Kind>> kinds = {
        {"drop", BlockFault::Kind::Drop},
        {"corrupt-payload", BlockFault::Kind::CorruptPayload},
        {"corrupt-checksum", BlockFault::Kind::CorruptChecksum},
        {"wrong-address", BlockFault::Kind::WrongAddress},
        {"wrong-length", BlockFault::Kind::WrongLength},
        {"stray-ack", BlockFault::Kind::StrayAck},
        {"garbage", BlockFault::Kind::Garbage},
        {"late-ack", BlockFault::Kind::Late},
        {"identity-reply", BlockFault::Kind::IdentityReply},
        {"version-reply", BlockFault::Kind::VersionReply},
        {"echo-frame", BlockFault::Kind::Echo},
        {"double-ack", BlockFault::Kind::StrayAfter},
        {"stray", BlockFault::Kind::Stray},
    };
    for (const auto& [name, k] : kinds)
        if (name == kind) return k;
    return std::nullopt;
}

std::vector<std::string> splitAtColons(const std::string& value) {
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const auto colon = value.find(':', from);
        parts.push_back(value.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos) return parts;
        from = colon + 1;
    }
}

// ADDR[:TIMES], ADDR:MS[:TIMES] for a late reply or a doubled acknowledge, BYTE@ADDR[:TIMES]
// for a stray byte; the block fault `f` of kind `kind` takes what `value` says.
bool parseBlockFault(const std::string& kind, std::string value, const std::string& fault, BlockFault& f,
                     std::string* error) {
    if (f.kind == BlockFault::Kind::Stray) {
        const auto at = value.find('@');
        const auto byte = at == std::string::npos ? std::nullopt : parseNumber(value.substr(0, at));
        if (!byte || *byte < 0 || *byte > 255) {
            *error = "stray needs BYTE@ADDR[:TIMES], BYTE 0 to 255: " + fault;
            return false;
        }
        f.byte = static_cast<uint8_t>(*byte);
        value = value.substr(at + 1);
    }
    const std::vector<std::string> parts = splitAtColons(value);
    const bool late = f.kind == BlockFault::Kind::Late;
    const bool timed = late || f.kind == BlockFault::Kind::StrayAfter;
    const std::size_t minParts = timed ? 2 : 1;
    if (parts.size() < minParts || parts.size() > minParts + 1) {
        *error = timed ? kind + " needs ADDR:MS[:TIMES]: " + fault : "fault needs ADDR[:TIMES]: " + fault;
        return false;
    }
    const auto address = parseNumber(parts[0]);
    if (!address || *address < 0 || *address >= rq::link::kImageSize) {
        *error = "not an image address: " + fault;
        return false;
    }
    f.address = static_cast<int>(*address);
    if (timed) {
        const auto ms = parseNumber(parts[1]);
        if (!ms || *ms < (late ? 1 : 0) || *ms > 600'000) {
            *error = "not a delay in milliseconds: " + fault;
            return false;
        }
        f.delayMs = static_cast<int>(*ms);
    }
    const std::string times = parts.size() > minParts ? parts.back() : "1";
    if (times == "always") {
        f.times = -1;
        return true;
    }
    const auto n = parseNumber(times);
    if (!n || *n < 1) {
        *error = "not a count: " + fault;
        return false;
    }
    f.times = static_cast<int>(*n);
    return true;
}

bool parseFault(const std::string& fault, rq::link::SimFaults& faults, std::string* error) {
    if (fault == "echo") {
        faults.echo = true;
        return true;
    }
    const auto eq = fault.find('=');
    if (eq == std::string::npos) {
        *error = "fault needs KIND=VALUE: " + fault;
        return false;
    }
    const std::string kind = fault.substr(0, eq);
    const std::string value = fault.substr(eq + 1);
    if (isCountFault(kind)) return parseCountFault(kind, value, fault, faults, error);
    const auto blockKind = blockFaultKind(kind);
    if (!blockKind) {
        *error = "unknown fault: " + kind;
        return false;
    }
    BlockFault f;
    f.kind = *blockKind;
    if (!parseBlockFault(kind, value, fault, f, error)) return false;
    faults.blocks.push_back(f);
    return true;
}

std::string hex(const uint8_t* data, std::size_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += digits[data[i] >> 4];
        s += digits[data[i] & 15];
    }
    return s;
}

// What one radio is: the options before the first --radio, or those of its own section.
struct RadioOptions {
    std::string link;
    std::string memory;
    rq::link::RadioIdentity identity;
    rq::link::SimFaults faults;
    bool pace = false;
    int adapterLatencyMs = 0;  // 0: the program hears the line directly
};

struct Options {
    RadioOptions every;
    std::map<int, RadioOptions> own;  // by radio number, from --radio N
    int count = 1;
    std::string linkPrefix;
    std::string memoryPrefix;
    bool log = false;

    // Radio n's options (1-based), with the prefixes filled in.
    RadioOptions radio(int n) const {
        const auto it = own.find(n);
        RadioOptions r = it == own.end() ? every : it->second;
        if (r.link.empty() && !linkPrefix.empty()) r.link = linkPrefix + std::to_string(n);
        if (r.memory.empty() && !memoryPrefix.empty()) r.memory = memoryPrefix + std::to_string(n) + ".bin";
        return r;
    }
};

int usageError(const std::string& message) {
    std::cerr << "rq7700-sim: " << message << "\n(`rq7700-sim --help` lists the options)\n";
    return 2;
}

bool saveMemory(const std::string& path, const rq::link::Image& memory) {
    if (rq::WriteFileAtomically(path, std::span<const uint8_t>(memory.data(), memory.size()))) return true;
    std::cerr << "rq7700-sim: cannot save the memory to " << path << "\n";
    return false;
}

using Queue = std::deque<std::pair<uint8_t, Clock::time_point>>;

// Reads the command line into `opt`; a value when the program ends here with that status
// (help, version, a bad option).
std::optional<int> parseArguments(const std::vector<std::string>& args, Options& opt) {
    RadioOptions* target = &opt.every;
    bool sections = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        std::string v;
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--pace") {
            target->pace = true;
        } else if (a == "--adapter-latency") {
            const auto n = value(&v) ? parseNumber(v) : std::nullopt;
            if (!n || *n < 0 || *n > 1000) return usageError("--adapter-latency needs milliseconds, 0 to 1000");
            target->adapterLatencyMs = static_cast<int>(*n);
        } else if (a == "--log") {
            opt.log = true;
        } else if (a == "--count") {
            const auto n = value(&v) ? parseNumber(v) : std::nullopt;
            if (!n || *n < 1 || *n > 64) return usageError("--count needs a number of radios, 1 to 64");
            opt.count = static_cast<int>(*n);
        } else if (a == "--radio") {
            const auto n = value(&v) ? parseNumber(v) : std::nullopt;
            if (!n || *n < 1 || *n > 64) return usageError("--radio needs a radio number");
            if (opt.own.count(static_cast<int>(*n))) return usageError("--radio " + v + " is given twice");
            // Its own options start from everybody's.
            target = &(opt.own[static_cast<int>(*n)] = opt.every);
            sections = true;
        } else if (a == "--link-prefix") {
            if (!value(&opt.linkPrefix) || sections)
                return usageError("--link-prefix needs a path, before any --radio");
        } else if (a == "--memory-prefix") {
            if (!value(&opt.memoryPrefix) || sections)
                return usageError("--memory-prefix needs a path, before any --radio");
        } else if (a == "--link") {
            if (!value(&target->link)) return usageError("--link needs a path");
        } else if (a == "--memory") {
            if (!value(&target->memory)) return usageError("--memory needs a file");
        } else if (a == "--model") {
            if (!value(&v) || v.empty() || v.size() > 4) return usageError("--model needs 1 to 4 characters");
            target->identity.model = v;
        } else if (a == "--band") {
            if (!value(&v) || (v != "0" && v != "1")) return usageError("--band needs 0 or 1");
            target->identity.bandCode = static_cast<uint8_t>(v[0] - '0');
        } else if (a == "--version") {
            // The option once set the radio's version tag; a script still using it that
            // way is told so rather than getting a version line and no radio.
            if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0)
                return usageError("--version takes no value; the radio's version tag is --radio-version TAG");
            std::cout << "rq7700-sim " RQ_VERSION_TEXT "\n";
            return 0;
        } else if (a == "--radio-version") {
            if (!value(&v) || v.size() != 4) return usageError("--radio-version needs a 4-character tag");
            target->identity.version = v;
        } else if (a == "--fault") {
            std::string error;
            if (!value(&v)) return usageError("--fault needs a fault");
            if (!parseFault(v, target->faults, &error)) return usageError(error);
        } else {
            return usageError("unknown option " + a);
        }
    }
    for (const auto& [n, r] : opt.own)
        if (n > opt.count) return usageError("--radio " + std::to_string(n) + " is past --count");
    // Two radios on one link or one memory file would take each other's place.
    if (opt.count > 1 && (!opt.every.link.empty() || !opt.every.memory.empty()))
        return usageError("--link and --memory name one radio: with --count use the prefixes or --radio N");
    return std::nullopt;
}

// The radio's memory from the memory file, or the factory image (saved to the file when
// it does not exist yet). False when the file cannot be used.
bool loadMemory(RadioSimulator& radio, const std::string& path) {
    if (path.empty()) return true;
    const auto bytes = rq::ReadFileBytes(path);
    if (bytes && bytes->size() == static_cast<std::size_t>(rq::link::kImageSize)) {
        std::copy(bytes->begin(), bytes->end(), radio.memory().begin());
        return true;
    }
    if (bytes) {
        std::cerr << "rq7700-sim: " << path << " is not an 8192-byte memory\n";
        return false;
    }
    return saveMemory(path, radio.memory());
}

// Takes from the front of `queue` every byte whose time has come.
std::vector<uint8_t> takeDue(Queue& queue) {
    std::vector<uint8_t> due;
    const auto now = Clock::now();
    while (!queue.empty() && queue.front().second <= now) {
        due.push_back(queue.front().first);
        queue.pop_front();
    }
    return due;
}

// The radio on the pseudo-terminal: what each side sends, when the other side gets it.
class Line {
public:
    // `tag` starts every log line ("" for a radio alone, "[2] " in a fleet).
    Line(RadioSimulator& radio, rq::simtool::PseudoTerminal& pty, const RadioOptions& opt, bool log,
         std::string tag)
        : radio_(radio), pty_(pty), opt_(opt), log_(log), tag_(std::move(tag)), saved_(radio.memory()) {
        const auto started = Clock::now();
        radio_.setClock(
            [started] { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started); });
        radio_.setTimedOutput([this](const std::vector<uint8_t>& bytes, std::chrono::microseconds,
                                     std::chrono::microseconds delay) { queueReply(bytes, delay); });
        radio_.setOnLineClosed([this] { closed_ = true; });
    }

    // Hands the radio what the program sent and whose time has come, and the program
    // what the radio sent and whose time has come. A radio whose line a fault closed
    // hears nothing more.
    void pump(std::vector<uint8_t> received) {
        if (closed_) return;
        // Logged as the program sent it, one frame a line, even when pacing then hands
        // the bytes to the radio one at a time.
        if (log_ && !received.empty())
            std::cerr << tag_ << "pc:    " << hex(received.data(), received.size()) << std::endl;
        deliver(arrived(std::move(received)));
        // A radio that falls silent keeps what it took so far, as a real one would.
        if (closed_) saveLeftovers();
        const std::vector<uint8_t> out = opt_.adapterLatencyMs > 0 ? throughAdapter() : takeDue(outgoing_);
        if (!out.empty()) pty_.write(out.data(), out.size());
    }

    bool closed() const { return closed_; }

    // How long to wait for the program: until the next byte of either queue is due.
    std::chrono::microseconds nextWait() const {
        std::chrono::microseconds wait = std::chrono::milliseconds(200);
        if (closed_) return wait;
        for (const Queue* queue : {&outgoing_, &incoming_}) {
            if (queue->empty()) continue;
            const auto due = std::chrono::ceil<std::chrono::microseconds>(queue->front().second - Clock::now());
            wait = std::min(wait, std::max(due, std::chrono::microseconds(0)));
        }
        if (!held_.empty()) {
            const auto due =
                std::chrono::ceil<std::chrono::microseconds>(held_.front().second + adapterTimer() - Clock::now());
            wait = std::min(wait, std::max(due, std::chrono::microseconds(0)));
        }
        return wait;
    }

    // What the last write left in the memory and no save has kept yet.
    void saveLeftovers() {
        if (!opt_.memory.empty() && radio_.memory() != saved_) saveMemory(opt_.memory, radio_.memory());
    }

private:
    // Replies leave byte by byte at their due time when paced, at once otherwise; a reply
    // a fault holds back leaves that much later, behind whatever is due before it.
    void queueReply(const std::vector<uint8_t>& bytes, std::chrono::microseconds delay) {
        if (log_)
            std::cerr << tag_ << "radio: " << hex(bytes.data(), bytes.size())
                      << (delay.count() > 0 ? " (held back " + std::to_string(delay.count() / 1000) + " ms)" : "")
                      << std::endl;
        const auto now = Clock::now();
        auto t =
            delay.count() > 0 ? now + delay : (outgoing_.empty() ? now : std::max(now, outgoing_.back().second));
        Queue reply;
        for (uint8_t b : bytes) {
            if (opt_.pace) t += RadioSimulator::LineTime(1);
            reply.emplace_back(b, t);
        }
        // Keep the queue in time order; a reply's own bytes stay together.
        auto at = std::find_if(outgoing_.begin(), outgoing_.end(),
                               [&](const auto& e) { return e.second > reply.front().second; });
        outgoing_.insert(at, reply.begin(), reply.end());
    }

    // A USB serial adapter with a latency timer (the commonest chip family) keeps what the
    // radio sends in its buffer and passes it on when the timer, started by the first byte
    // in the buffer, runs out, or at once when the buffer holds a full USB packet.
    static constexpr std::size_t kAdapterBuffer = 62;
    std::chrono::microseconds adapterTimer() const { return std::chrono::milliseconds(opt_.adapterLatencyMs); }
    std::vector<uint8_t> throughAdapter() {
        const auto now = Clock::now();
        while (!outgoing_.empty() && outgoing_.front().second <= now) {
            held_.push_back(outgoing_.front());
            outgoing_.pop_front();
        }
        std::vector<uint8_t> out;
        const auto pass = [&](std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) out.push_back(held_[i].first);
            held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(n));
        };
        // A full buffer leaves at once; the byte after it starts the timer anew.
        while (held_.size() >= kAdapterBuffer) pass(kAdapterBuffer);
        if (!held_.empty() && now >= held_.front().second + adapterTimer()) pass(held_.size());
        return out;
    }

    // A pseudo-terminal moves the program's bytes at once; when paced, each one reaches
    // the radio only when a 9600 baud line would have delivered it, so both directions
    // of a benchmark cost what they cost on a real cable.
    std::vector<uint8_t> arrived(std::vector<uint8_t> received) {
        if (!opt_.pace) return received;
        auto t = incoming_.empty() ? Clock::now() : std::max(Clock::now(), incoming_.back().second);
        for (uint8_t b : received) {
            t += RadioSimulator::LineTime(1);
            incoming_.emplace_back(b, t);
        }
        return takeDue(incoming_);
    }

    void deliver(const std::vector<uint8_t>& in) {
        if (in.empty()) return;
        radio_.feed(in);
        // A write exchange ends with the end frame; that is when the radio commits.
        if (!opt_.memory.empty() && !radio_.programming() && radio_.memory() != saved_ &&
            saveMemory(opt_.memory, radio_.memory()))
            saved_ = radio_.memory();
    }

    RadioSimulator& radio_;
    rq::simtool::PseudoTerminal& pty_;
    RadioOptions opt_;
    bool log_;
    std::string tag_;
    rq::link::Image saved_;
    Queue outgoing_;
    Queue incoming_;
    Queue held_;  // in the adapter: arrived from the line, not yet passed on
    bool closed_ = false;
};

}  // namespace

// One simulated radio and its line.
struct Radio {
    RadioOptions options;
    RadioSimulator sim;
    rq::simtool::PseudoTerminal pty;
    std::unique_ptr<Line> line;
};

int main(int argc, char** argv) {
    Options opt;
    if (const auto status = parseArguments(std::vector<std::string>(argv + 1, argv + argc), opt)) return *status;

    rq::simtool::InstallStopHandlers();
    std::vector<std::unique_ptr<Radio>> radios;
    std::vector<std::string> links;
    const auto removeLinks = [&links] {
        for (const std::string& l : links) rq::simtool::RemoveSymlink(l);
    };
    for (int n = 1; n <= opt.count; ++n) {
        auto r = std::make_unique<Radio>();
        r->options = opt.radio(n);
        r->sim.identity() = r->options.identity;
        r->sim.memory() = RadioSimulator::FactoryImage(r->options.identity);
        r->sim.faults() = r->options.faults;
        r->sim.setPacing(r->options.pace);
        std::string error;
        if (!loadMemory(r->sim, r->options.memory)) {
            removeLinks();
            return 1;
        }
        if (!r->pty.open(&error) || (!r->options.link.empty() &&
                                     !rq::simtool::MakeSymlink(r->pty.devicePath(), r->options.link, &error))) {
            std::cerr << "rq7700-sim: " << error << "\n";
            removeLinks();
            return 1;
        }
        if (!r->options.link.empty()) links.push_back(r->options.link);
        r->line = std::make_unique<Line>(r->sim, r->pty, r->options, opt.log,
                                         opt.count > 1 ? "[" + std::to_string(n) + "] " : "");
        radios.push_back(std::move(r));
    }
    for (const auto& r : radios) std::cout << r->pty.devicePath() << "\n";
    std::cout << std::flush;

    std::vector<rq::simtool::PseudoTerminal*> ptys;
    for (const auto& r : radios) ptys.push_back(&r->pty);
    int status = 0;
    // A radio alone ends the program when its line closes, as a cable pulled out would;
    // in a fleet it falls silent and the others go on.
    while (!(radios.size() == 1 && radios.front()->line->closed())) {
        std::chrono::microseconds wait = std::chrono::milliseconds(200);
        for (const auto& r : radios) wait = std::min(wait, r->line->nextWait());
        const auto w = rq::simtool::WaitForAny(ptys, wait);
        if (w == rq::simtool::PseudoTerminal::Wait::Stopped) break;
        bool failed = w == rq::simtool::PseudoTerminal::Wait::Failed;
        for (const auto& r : radios) {
            std::vector<uint8_t> received;
            if (r->pty.read(received, std::chrono::microseconds(0)) == rq::simtool::PseudoTerminal::Wait::Failed)
                failed = true;
            r->line->pump(std::move(received));
        }
        if (failed) {
            std::cerr << "rq7700-sim: the line failed\n";
            status = 1;
            break;
        }
    }
    for (const auto& r : radios) r->line->saveLeftovers();
    removeLinks();
    return status;
}
