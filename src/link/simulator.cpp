/*
 * Simulates the radio end of the programming link against an in-memory image. Bytes from the PC
 * collect in in_, process() cuts them into frames, and serveRead and takeWrite answer read and
 * write blocks against memory_. Before a block is answered, strike() looks for a matching
 * BlockFault, and the reply is then altered, delayed, replaced or withheld. Every reply leaves
 * through sendToHost, which drops it once the line is closed or no output is set. countBlock()
 * counts answered blocks and closes the line when closeAfterBlocks is reached.
 */
#include "link/simulator.h"

#include <algorithm>
#include <cstring>

#include "codeplug/identity_fields.h"

namespace rq::link {

namespace {

constexpr uint8_t kAck = 0x06;
const char kProgram[] = "PROGRAM";
constexpr std::size_t kProgramLength = 7;

// Checksum as the sum modulo 256: bytes 1D 60 02 FF 10 add up to 0x18E, giving 0x8E.
uint8_t Sum(const uint8_t* p, std::size_t n) {
    unsigned s = 0;
    for (std::size_t i = 0; i < n; ++i) s += p[i];
    return static_cast<uint8_t>(s & 0xFF);
}

// Copies one byte per character with no terminator; FactoryImage adds the 0 itself where a field
// has room.
void PutText(Image& img, int address, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        img[address + static_cast<int>(i)] = static_cast<uint8_t>(text[i]);
}

// Block layout: receive BCD at bytes 0-2 and transmit BCD at 5-7, each followed by two zero bytes;
// flags at 10, types at 11, decode CTCSS at 12, encode at 14. The channel is also marked in the
// group's eight bitmap bytes: group 1, channel 5 gives c = 4, so bit 0x10 of byte kInUseBitmap +
// 8.
void PutChannel(Image& img, int group, int n, uint32_t rxBcd, uint32_t txBcd, uint8_t flags, uint8_t types,
                uint8_t decCtcss, uint8_t encCtcss, bool scan) {
    const int b = ChannelBlockAddress(group, n);
    img[b + 0] = static_cast<uint8_t>(rxBcd >> 16);
    img[b + 1] = static_cast<uint8_t>(rxBcd >> 8);
    img[b + 2] = static_cast<uint8_t>(rxBcd);
    img[b + 3] = img[b + 4] = 0;
    img[b + 5] = static_cast<uint8_t>(txBcd >> 16);
    img[b + 6] = static_cast<uint8_t>(txBcd >> 8);
    img[b + 7] = static_cast<uint8_t>(txBcd);
    img[b + 8] = img[b + 9] = 0;
    img[b + 10] = flags;
    img[b + 11] = types;
    img[b + 12] = decCtcss;
    img[b + 13] = 0;
    img[b + 14] = encCtcss;
    img[b + 15] = 0;
    const int c = n - 1;
    img[kInUseBitmap + 8 * group + c / 8] |= static_cast<uint8_t>(1u << (c % 8));
    if (scan) img[kScanBitmap + 8 * group + c / 8] |= static_cast<uint8_t>(1u << (c % 8));
}

}  // namespace

// The memory starts as the factory image built from the default identity held in identity_.
RadioSimulator::RadioSimulator() { memory_ = FactoryImage(identity_); }

// Model and version strings are cut to four bytes, and missing characters become 0xFF, so model
// "KM4" puts 0xFF in byte 4.
std::vector<uint8_t> RadioSimulator::IdentityReply(const RadioIdentity& id) {
    std::vector<uint8_t> r(14, 0x00);
    r[0] = 0x50;
    for (int i = 0; i < 4; ++i)
        r[1 + i] = i < static_cast<int>(id.model.size()) ? static_cast<uint8_t>(id.model[i]) : 0xFF;
    r[5] = id.byte5;
    r[6] = id.modelCode;
    r[7] = id.bandCode;
    for (int i = 0; i < 4; ++i)
        r[8 + i] = i < static_cast<int>(id.version.size()) ? static_cast<uint8_t>(id.version[i]) : 0xFF;
    r[12] = id.byte12;
    r[13] = id.byte13;
    return r;
}

Image RadioSimulator::FactoryImage(const RadioIdentity& id) {
    Image img = BlankImage();
    // Group A: three channels, one without a transmit frequency; group B: one channel.
    PutChannel(img, 0, 1, 0x280150, 0x280150, 0x08, 0x00, 0, 0, true);
    PutChannel(img, 0, 2, 0x285000, 0x286000, 0x0A, 0x05, 12, 12, true);
    PutChannel(img, 0, 7, 0x291250, 0xFFFFFF, 0x88, 0x08, 0, 3, false);
    PutChannel(img, 1, 5, 0x290000, 0x290000, 0x48, 0x00, 0, 0, true);
    // Option bytes (0x1D60-0x1D8B): a plausible radio-wide setting, every value one the
    // options window offers (CW side tone 700 Hz, LCD in TX entry 1, SWR 2.0, battery
    // 11.0-16.0 V, single tone 1000 Hz); the emergency channels (0x1D75-0x1D7A) name
    // channels the groups hold, 0xFF for an empty group.
    const uint8_t options[44] = {
        0x03, 0x00, 0x64, 0x05, 0x00, 0x46, 0x02, 0x01,  // 1D60-1D67
        0x01, 0x14, 0xA0, 0x6E, 0x3F, 0x01, 0x0A, 0x00,  // 1D68-1D6F
        0x01, 0x00, 0x02, 0x02, 0x02, 0x00, 0x04, 0xFF,  // 1D70-1D77
        0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x00, 0x64, 0xFF,  // 1D78-1D7F
        0x00, 0x00, 0x08, 0x08, 0x0A, 0x0A, 0x03, 0x02,  // 1D80-1D87
        0x00, 0x00, 0x01, 0x00,                          // 1D88-1D8B
    };
    std::copy(std::begin(options), std::end(options), img.begin() + kOptionBase);
    // Reads of the kIdentityCopy area return the same 14 bytes that an identity request answers
    // with.
    const auto reply = IdentityReply(id);
    std::copy(reply.begin(), reply.end(), img.begin() + kIdentityCopy);
    PutText(img, kMessageLine1, "OMVARDE RQ-7700");
    PutText(img, kMessageLine2, "10 METRE TRANSCEIVER");
    // Identity area.
    for (const IdentityFieldDef& f : IdentityFields()) {
        if (f.source != IdentitySource::Radio) continue;
        PutText(img, f.address, f.simulated);
        if (static_cast<int>(f.simulated.size()) < f.length)
            img[f.address + static_cast<int>(f.simulated.size())] = 0x00;
    }
    return img;
}

void RadioSimulator::resetLine() {
    in_.clear();
    programming_ = false;
}

// Wraps a plain Output in a TimedOutput that ignores the delay, so sendToHost has one form to
// call; an empty Output clears out_ and replies are dropped.
void RadioSimulator::setOutput(Output out) {
    if (!out) {
        out_ = nullptr;
        return;
    }
    out_ = [out = std::move(out)](const std::vector<uint8_t>& bytes, std::chrono::microseconds lineTime,
                                  std::chrono::microseconds) { out(bytes, lineTime); };
}

// With pacing on, a 14-byte identity reply carries 14 * 10,000,000 / 9600 = 14583 µs of line time.
void RadioSimulator::sendToHost(std::vector<uint8_t> bytes, std::chrono::microseconds delay) {
    if (closed_ || bytes.empty() || !out_) return;
    out_(bytes, pacing_ ? LineTime(bytes.size()) : std::chrono::microseconds(0), delay);
}

// The echo goes out before the restart check and before process(), so looped-back bytes still
// return during a restart and reach the host ahead of any reply.
void RadioSimulator::feed(const uint8_t* data, std::size_t n) {
    if (closed_ || n == 0) return;
    // A loop-back cable hands the PC its own bytes back whatever the radio does.
    if (faults_.echo) sendToHost(std::vector<uint8_t>(data, data + n));
    // A restarting radio hears nothing; what was sent meanwhile is lost.
    if (restartedUntil_.count() > 0 && now() < restartedUntil_) return;
    in_.insert(in_.end(), data, data + n);
    process();
}

// The first fault for the address with strikes left wins. times 0 is spent, and a negative count
// is never decremented, so -1 strikes every time. lastDelay_ and lastByte_ are kept for the Late,
// Stray and StrayAfter cases.
bool RadioSimulator::strike(int address, BlockFault::Kind& kind) {
    for (BlockFault& f : faults_.blocks) {
        if (f.address != address || f.times == 0) continue;
        if (f.times > 0) --f.times;
        kind = f.kind;
        lastDelay_ = std::chrono::milliseconds(f.delayMs) + std::chrono::microseconds(f.delayUs);
        lastByte_ = f.byte;
        return true;
    }
    return false;
}

std::vector<uint8_t> RadioSimulator::VersionReply() {
    return {0x56, 'V', '1', '.', '0', '0', 0xFF, 0xFF, 0xFF, 0xFF};
}

// Guarded by !closed_, so onClosed_ runs once; after this, feed() and process() ignore all input.
void RadioSimulator::countBlock() {
    ++blocks_;
    if (faults_.closeAfterBlocks >= 0 && blocks_ >= faults_.closeAfterBlocks && !closed_) {
        closed_ = true;
        in_.clear();
        if (onClosed_) onClosed_();
    }
}

// A length comes from one request byte (0-255); addresses outside the image read as 0xFF. The
// checksum covers every byte after the leading 0x57.
void RadioSimulator::serveRead(int address, int length) {
    std::vector<uint8_t> r;
    r.reserve(static_cast<std::size_t>(length) + 5);
    r.push_back(0x57);
    r.push_back(static_cast<uint8_t>(address >> 8));
    r.push_back(static_cast<uint8_t>(address & 0xFF));
    r.push_back(static_cast<uint8_t>(length));
    for (int i = 0; i < length; ++i) {
        const int a = address + i;
        r.push_back(a >= 0 && a < kImageSize ? memory_[a] : 0xFF);
    }
    r.push_back(Sum(r.data() + 1, r.size() - 1));

    // Drop, Garbage, IdentityReply, VersionReply and Echo return without countBlock(), so those
    // blocks do not advance closeAfterBlocks.
    BlockFault::Kind kind{};
    if (strike(address, kind)) {
        switch (kind) {
        case BlockFault::Kind::Drop: return;
        case BlockFault::Kind::CorruptPayload: r[4] ^= 0x5A; break;
        case BlockFault::Kind::CorruptChecksum: r.back() ^= 0xFF; break;
        // The checksum is recomputed, so the frame stays well formed but is labelled with another
        // address: a read of 0x0100 for 0x40 bytes answers as 0x0140.
        case BlockFault::Kind::WrongAddress: {
            const int other = address + length;
            r[1] = static_cast<uint8_t>(other >> 8);
            r[2] = static_cast<uint8_t>(other & 0xFF);
            r.back() = Sum(r.data() + 1, r.size() - 2);
            break;
        }
        // All data bytes are still sent; only the length byte drops by one, and the checksum is
        // recomputed to match it.
        case BlockFault::Kind::WrongLength:
            r[3] = static_cast<uint8_t>(length - 1);
            r.back() = Sum(r.data() + 1, r.size() - 2);
            break;
        // StrayAck and Stray send their byte, then break to the normal reply and count.
        case BlockFault::Kind::StrayAck: sendToHost({kAck}); break;
        case BlockFault::Kind::Stray: sendToHost({lastByte_}); break;
        case BlockFault::Kind::StrayAfter:
            sendToHost(std::move(r));
            sendToHost({lastByte_}, lastDelay_);
            countBlock();
            return;
        case BlockFault::Kind::Garbage: {
            std::vector<uint8_t> g(7);
            // A linear congruential step keeps its state in garbageSeed_, so successive garbage
            // differs yet repeats from run to run starting at 0x5EED.
            for (auto& x : g) x = static_cast<uint8_t>((garbageSeed_ = garbageSeed_ * 1103515245u + 12345u) >> 16);
            sendToHost(g);
            return;
        }
        case BlockFault::Kind::Late:
            sendToHost(std::move(r), lastDelay_);
            countBlock();
            return;
        case BlockFault::Kind::IdentityReply: sendToHost(IdentityReply(identity_)); return;
        case BlockFault::Kind::VersionReply: sendToHost(VersionReply()); return;
        case BlockFault::Kind::Echo:
            sendToHost({0x52, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF),
                        static_cast<uint8_t>(length)});
            return;
        }
    }
    sendToHost(std::move(r));
    countBlock();
}

void RadioSimulator::takeWrite(int address, int length, const uint8_t* data, uint8_t checksum) {
    BlockFault::Kind kind{};
    const bool struck = strike(address, kind);
    // A dropped write frame changes no memory and gets no answer.
    if (struck && kind == BlockFault::Kind::Drop) return;
    // Answers that are not an acknowledge: the radio did not take the frame.
    if (struck && kind == BlockFault::Kind::IdentityReply) {
        sendToHost(IdentityReply(identity_));
        return;
    }
    if (struck && kind == BlockFault::Kind::VersionReply) {
        sendToHost(VersionReply());
        return;
    }
    if (struck && kind == BlockFault::Kind::Echo) {
        std::vector<uint8_t> frame{0x57, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF),
                                   static_cast<uint8_t>(length)};
        frame.insert(frame.end(), data, data + length);
        frame.push_back(checksum);
        sendToHost(std::move(frame));
        return;
    }
    // The corruption faults count as a bad checksum: nothing is written and nothing is answered.
    bool damaged =
        struck && (kind == BlockFault::Kind::CorruptPayload || kind == BlockFault::Kind::CorruptChecksum);
    std::vector<uint8_t> frame;
    frame.push_back(static_cast<uint8_t>(address >> 8));
    frame.push_back(static_cast<uint8_t>(address & 0xFF));
    frame.push_back(static_cast<uint8_t>(length));
    frame.insert(frame.end(), data, data + length);
    // The frame 1D 60 02 03 00 needs checksum 0x82 (0x1D + 0x60 + 0x02 + 0x03 + 0x00).
    if (damaged || Sum(frame.data(), frame.size()) != checksum) return;  // a bad frame is not answered
    for (int i = 0; i < length; ++i) {
        const int a = address + i;
        if (a >= 0 && a < kImageSize) memory_[a] = data[i];
    }
    // These go out after memory is written and before the acknowledge.
    if (struck && kind == BlockFault::Kind::StrayAck) sendToHost({kAck});
    if (struck && kind == BlockFault::Kind::Stray) sendToHost({lastByte_});
    // Three fixed bytes take the acknowledge's place, and the block is not counted.
    if (struck && kind == BlockFault::Kind::Garbage) {
        sendToHost({0x13, 0x37, 0x00});
        return;
    }
    // Only a Late fault holds the acknowledge back.
    sendToHost({kAck}, struck && kind == BlockFault::Kind::Late ? lastDelay_ : std::chrono::microseconds(0));
    if (struck && kind == BlockFault::Kind::StrayAfter) sendToHost({lastByte_}, lastDelay_);
    countBlock();
}

// One frame is handled per pass. An incomplete frame returns with its bytes kept in in_, to be
// finished by a later feed().
void RadioSimulator::process() {
    while (!in_.empty() && !closed_) {
        const uint8_t c = in_[0];
        // Checked before programming_, so a handshake is recognised in either mode.
        if (c == 'P') {
            if (in_.size() < kProgramLength) {
                // Could be the start of "PROGRAM": wait, unless it already differs.
                if (std::memcmp(in_.data(), kProgram, in_.size()) == 0) return;
                in_.erase(in_.begin());
                continue;
            }
            if (std::memcmp(in_.data(), kProgram, kProgramLength) == 0) {
                in_.erase(in_.begin(), in_.begin() + kProgramLength);
                ++handshakes_;
                // A silenced handshake is consumed without an acknowledge and leaves the mode
                // unchanged.
                if (handshakes_ <= faults_.silentHandshakes) continue;
                programming_ = true;
                sendToHost({kAck});
            } else {
                in_.erase(in_.begin());
            }
            continue;
        }
        // Outside programming mode, every byte except the start of "PROGRAM" is discarded one at a
        // time.
        if (!programming_) {
            in_.erase(in_.begin());
            continue;
        }
        switch (c) {
        case 0x02:
            in_.erase(in_.begin());
            ++identityRequests_;
            if (identityRequests_ <= faults_.silentIdentityRequests) break;
            sendToHost(IdentityReply(identity_));
            break;
        case kAck:
            in_.erase(in_.begin());
            sendToHost({kAck});
            break;
        case 0x45:
            in_.erase(in_.begin());
            programming_ = false;
            sendToHost({kAck});
            // The acknowledge goes out before the restart begins; clearing in_ loses any frames
            // that followed the end frame in the same feed.
            if (faults_.restartAfterEndMs > 0 && clock_) {
                // The restart drops whatever else was waiting.
                restartedUntil_ = now() + std::chrono::milliseconds(faults_.restartAfterEndMs);
                ++restarts_;
                in_.clear();
                return;
            }
            break;
        case 0x52: {
            if (in_.size() < 4) return;
            // High byte first: 1D 60 gives address 7520.
            const int address = in_[1] * 256 + in_[2];
            const int length = in_[3];
            in_.erase(in_.begin(), in_.begin() + 4);
            serveRead(address, length);
            break;
        }
        case 0x57: {
            if (in_.size() < 4) return;
            const int length = in_[3];
            // A write frame is 4 header bytes, then the data, then the checksum: length 16 needs
            // 21 bytes before it is taken.
            const std::size_t total = static_cast<std::size_t>(length) + 5;
            if (in_.size() < total) return;
            const int address = in_[1] * 256 + in_[2];
            std::vector<uint8_t> data(in_.begin() + 4, in_.begin() + 4 + length);
            const uint8_t checksum = in_[total - 1];
            in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(total));
            takeWrite(address, length, data.data(), checksum);
            break;
        }
        // Unknown bytes are dropped singly so the parser can find the next frame start.
        default: in_.erase(in_.begin()); break;
        }
    }
}

}  // namespace rq::link
