// Reads a fuzz input as a stream of small decisions. Past its end every read returns 0,
// so a target never has to check the length itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace rq::fuzz {

class Input {
public:
    Input(const uint8_t* data, std::size_t size) : p_(data), n_(size) {}

    bool empty() const { return i_ >= n_; }
    std::size_t left() const { return n_ - i_; }

    uint8_t byte() { return i_ < n_ ? p_[i_++] : 0; }
    uint16_t word() {
        const uint16_t hi = byte();
        return static_cast<uint16_t>(hi << 8 | byte());
    }
    // Up to n bytes (fewer at the end of the input).
    std::vector<uint8_t> bytes(std::size_t n) {
        if (n > left()) n = left();
        std::vector<uint8_t> out(p_ + i_, p_ + i_ + n);
        i_ += n;
        return out;
    }
    std::vector<uint8_t> rest() { return bytes(left()); }

private:
    const uint8_t* p_;
    std::size_t n_;
    std::size_t i_ = 0;
};

// An invariant that must hold for every input. Aborting makes libFuzzer keep the input
// as a crash and makes the seed-corpus driver fail.
#define RQ_FUZZ_CHECK(cond)                                                                   \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

}  // namespace rq::fuzz
