// The radio's side of the programming protocol: an 8192-byte memory, an identity, and
// the frames of the protocol, with faults that can be switched on one by one.
//
// Plain C++, no threads, no clock of its own: feed() the bytes the PC sent, and every
// reply comes out through the output callback before feed() returns. The optional pacing
// only tells the host how long the reply would take on a 9600 baud 8N1 line (about
// 1.04 ms a byte); waiting that long is up to the host (benchmarks, the pseudo-terminal
// tool). A reply that a fault holds back (a late acknowledge) carries its delay to a
// timed output; a radio that restarts after an end frame asks the host's clock when
// it is back.
//
// Frames understood (addresses high byte first):
//   "PROGRAM"                          -> 06              (enters programming mode)
//   02                                 -> 14-byte identity reply
//   06                                 -> 06
//   52 ah al len                       -> 57 ah al len data[len] checksum
//   57 ah al len data[len] checksum    -> 06 when the checksum is right (else silence)
//   45                                 -> 06              (leaves programming mode)
// The checksum is the sum modulo 256 of every byte from ah to the last data byte.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/image.h"

namespace rq::link {

// What the radio says about itself in its identity reply:
// 50 m0 m1 m2 m3 b5 code band v0 v1 v2 v3 b12 b13
struct RadioIdentity {
    std::string model = "KM41";    // 4 characters, padded with 0xFF
    uint8_t modelCode = 248;       // byte 6 (lands at 0x1D96)
    uint8_t bandCode = 0;          // byte 7: 0 = 28.000-29.700, 1 = 24.715-30.105
    std::string version = "Z700";  // 4 characters
    uint8_t byte5 = 0x00, byte12 = 0x00, byte13 = 0x00;
};

// A fault on the reply to one block (read request or write frame) at `address`.
struct BlockFault {
    enum class Kind {
        Drop,             // no reply at all (a write frame is lost: nothing written)
        CorruptPayload,   // read: first data byte altered; write: frame arrives damaged
        CorruptChecksum,  // read: checksum altered;       write: frame arrives damaged
        WrongAddress,     // read: reply carries address + length
        WrongLength,      // read: reply's length byte is one less (data still complete)
        StrayAck,         // an extra 06 goes out right before the reply
        Garbage,          // a few random-looking bytes instead of the reply
        Late,             // the reply (a write's 06, a read's data) comes delayMs later
        IdentityReply,    // the identity reply instead of the reply; a write frame is not taken
        VersionReply,     // a version reply (56 frame) instead; a write frame is not taken
        Echo,             // the frame comes back as sent instead; a write frame is not taken
        Stray,            // `byte` goes out right before the reply (a write frame is taken)
        StrayAfter,       // `byte` goes out delayMs after the reply: with 0x06, a doubled ack
    };
    Kind kind = Kind::Drop;
    int address = 0;
    int times = 1;        // how many times it strikes; -1 always
    int delayMs = 0;      // for Late and StrayAfter
    uint8_t byte = 0x06;  // for Stray and StrayAfter
    int delayUs = 0;      // added to delayMs, for delays finer than a millisecond
};

struct SimFaults {
    int silentHandshakes = 0;        // ignore the first N "PROGRAM" frames
    int silentIdentityRequests = 0;  // ignore the first N identity requests
    std::vector<BlockFault> blocks;
    int closeAfterBlocks = -1;  // go silent for good after N blocks served (-1 never)
    bool echo = false;          // every byte the PC sends comes back first (loop-back cable)
    // After acknowledging an end frame the radio restarts and hears nothing for this
    // many ms (0: at once). Needs a clock (setClock); without one it is back at once.
    int restartAfterEndMs = 0;
};

class RadioSimulator {
public:
    // The reply bytes and, with pacing on, how long they take on the line.
    using Output = std::function<void(const std::vector<uint8_t>& bytes, std::chrono::microseconds lineTime)>;

    // The same with the time a fault holds the reply back before it starts on the line.
    using TimedOutput = std::function<void(const std::vector<uint8_t>& bytes, std::chrono::microseconds lineTime,
                                           std::chrono::microseconds delay)>;
    using ClockFn = std::function<std::chrono::microseconds()>;

    RadioSimulator();  // factory memory and identity

    // An Output ignores delays: a late reply goes out at once.
    void setOutput(Output out);
    void setTimedOutput(TimedOutput out) { out_ = std::move(out); }
    // The host's time, for faults that last a while.
    void setClock(ClockFn now) { clock_ = std::move(now); }
    void setPacing(bool on) { pacing_ = on; }
    bool pacing() const { return pacing_; }
    // Time of n bytes at 9600 baud, 10 bits a byte.
    static std::chrono::microseconds LineTime(std::size_t n) {
        return std::chrono::microseconds(static_cast<long long>(n) * 10'000'000 / 9600);
    }

    // Bytes from the PC, in any chunking.
    void feed(const uint8_t* data, std::size_t n);
    void feed(const std::vector<uint8_t>& bytes) { feed(bytes.data(), bytes.size()); }
    // The port was closed or reopened: drop partial input and leave programming mode.
    // Fault counters and the closed-line state stay.
    void resetLine();

    Image& memory() { return memory_; }
    const Image& memory() const { return memory_; }
    RadioIdentity& identity() { return identity_; }
    SimFaults& faults() { return faults_; }
    // Called once when closeAfterBlocks strikes (a tool may close its line there).
    void setOnLineClosed(std::function<void()> f) { onClosed_ = std::move(f); }
    bool lineClosed() const { return closed_; }

    // Counters for tests.
    int handshakesSeen() const { return handshakes_; }
    int blocksServed() const { return blocks_; }
    int restarts() const { return restarts_; }
    bool programming() const { return programming_; }

    // The 14-byte identity reply for `id`.
    static std::vector<uint8_t> IdentityReply(const RadioIdentity& id);
    // A 10-byte version reply, as some radios send in place of other answers.
    static std::vector<uint8_t> VersionReply();
    // A radio as it leaves the factory: a few channels in groups A and B, option
    // bytes, two message lines, its identity copy at 0x1D90 and a filled identity area.
    static Image FactoryImage(const RadioIdentity& id = RadioIdentity{});

private:
    void process();
    void sendToHost(std::vector<uint8_t> bytes, std::chrono::microseconds delay = std::chrono::microseconds(0));
    std::chrono::microseconds now() const { return clock_ ? clock_() : std::chrono::microseconds(0); }
    bool strike(int address, BlockFault::Kind& kind);
    void serveRead(int address, int length);
    void takeWrite(int address, int length, const uint8_t* data, uint8_t checksum);
    void countBlock();

    TimedOutput out_;
    ClockFn clock_;
    std::chrono::microseconds restartedUntil_{0};
    bool pacing_ = false;
    Image memory_{};
    RadioIdentity identity_;
    SimFaults faults_;
    std::function<void()> onClosed_;
    std::vector<uint8_t> in_;
    bool programming_ = false;
    bool closed_ = false;
    int handshakes_ = 0;
    int identityRequests_ = 0;
    int blocks_ = 0;
    int restarts_ = 0;
    std::chrono::microseconds lastDelay_{0};  // of the fault that struck last
    uint8_t lastByte_ = 0;                    // of the fault that struck last
    unsigned garbageSeed_ = 0x5EED;
};

}  // namespace rq::link
