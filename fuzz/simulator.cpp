// The simulated radio's receive path: any bytes from the PC in any chunking, with or
// without faults switched on. Without faults every reply must be one the protocol
// knows, and a data reply must carry the memory it names with a correct checksum.
#include <algorithm>

#include "fuzz_input.h"
#include "link/simulator.h"

using namespace rq;
using namespace rq::link;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    RadioSimulator radio;
    std::chrono::microseconds now{0};
    radio.setClock([&now] { return now; });
    const uint8_t setup = in.byte();
    const bool faults = setup & 1;
    radio.setPacing(setup & 2);
    if (faults) {
        SimFaults& f = radio.faults();
        f.silentHandshakes = in.byte() % 3;
        f.silentIdentityRequests = in.byte() % 3;
        f.closeAfterBlocks = static_cast<int8_t>(in.byte());
        for (int i = in.byte() % 4; i > 0; --i) {
            BlockFault b;
            b.kind = static_cast<BlockFault::Kind>(in.byte() % 11);
            b.address = in.word();
            b.times = static_cast<int8_t>(in.byte()) % 4;
            b.delayMs = in.byte() * 4;
            f.blocks.push_back(b);
        }
        f.echo = setup & 8;
        if (setup & 16) f.restartAfterEndMs = in.byte() * 20;
    }

    bool ok = true;
    radio.setTimedOutput(
        [&](const std::vector<uint8_t>& b, std::chrono::microseconds lineTime, std::chrono::microseconds delay) {
            RQ_FUZZ_CHECK(!b.empty());
            RQ_FUZZ_CHECK(delay.count() >= 0 && (faults || delay.count() == 0));
            RQ_FUZZ_CHECK(lineTime ==
                          (radio.pacing() ? RadioSimulator::LineTime(b.size()) : std::chrono::microseconds(0)));
            if (faults) return;
            if (b[0] == 0x06) {
                ok = ok && b.size() == 1;
            } else if (b[0] == 0x50) {
                ok = ok && b == RadioSimulator::IdentityReply(radio.identity());
            } else {
                RQ_FUZZ_CHECK(b.size() >= 5 && b[0] == 0x57 && b.size() == std::size_t(b[3]) + 5u);
                unsigned sum = 0;
                for (std::size_t i = 1; i + 1 < b.size(); ++i) sum += b[i];
                RQ_FUZZ_CHECK(static_cast<uint8_t>(sum) == b.back());
                const int address = b[1] * 256 + b[2];
                for (int i = 0; i < b[3]; ++i) {
                    const int a = address + i;
                    RQ_FUZZ_CHECK(b[4 + i] == (a < kImageSize ? radio.memory()[a] : 0xFF));
                }
            }
        });
    // Sometimes start in programming mode so the short frames are reached at once.
    if (setup & 4) radio.feed(std::vector<uint8_t>{'P', 'R', 'O', 'G', 'R', 'A', 'M'});

    while (!in.empty()) {
        const uint8_t op = in.byte();
        if (op == 0xFF) {
            radio.resetLine();
            continue;
        }
        now += std::chrono::milliseconds(op);  // time passes between chunks
        radio.feed(in.bytes(op % 32 + 1));
    }
    RQ_FUZZ_CHECK(ok);
    return 0;
}
