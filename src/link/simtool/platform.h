// The few operating-system calls rq7700-sim needs: a pseudo-terminal pair, waiting for
// input with a time limit, the stop signals and the symlink to the device. Everything
// else in the program is standard C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <chrono>
#include <string>
#include <vector>

namespace rq::simtool {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Creates the pair and puts the device side in raw mode. The device side is also
    // held open here, so a program that closes and reopens it between exchanges never
    // leaves the simulator with a hung-up line.
    bool open(std::string* error);
    // The path a program opens to talk to the simulator, e.g. /dev/pts/3.
    const std::string& devicePath() const { return devicePath_; }

    enum class Wait { Data, Timeout, Stopped, Failed };
    // Waits at most `timeout` (0: just look) for bytes from the program and appends them to
    // `out`. Stopped means a stop signal arrived. Microseconds, because a paced line hands
    // over a byte every 1.04 ms and millisecond waits would add up over a transfer.
    Wait read(std::vector<uint8_t>& out, std::chrono::microseconds timeout);
    // Writes what the line takes now; returns the count written (bytes the program never
    // collects are dropped rather than blocking the simulator).
    size_t write(const uint8_t* data, size_t size);
    // The program's side as the system knows it, for waiting on many lines at once.
    int handle() const { return master_; }

private:
    int master_ = -1;
    int device_ = -1;
    std::string devicePath_;
};

// Waits at most `timeout` until any of `lines` has bytes from its program: Data, Timeout,
// Stopped on a stop signal, Failed when a line broke.
PseudoTerminal::Wait WaitForAny(const std::vector<PseudoTerminal*>& lines, std::chrono::microseconds timeout);

// SIGINT, SIGTERM and SIGHUP make read() return Stopped; SIGPIPE is ignored.
void InstallStopHandlers();
bool StopRequested();

// Replaces `link` by a symbolic link to `target`; removes it again on request.
bool MakeSymlink(const std::string& target, const std::string& link, std::string* error);
void RemoveSymlink(const std::string& link);

}  // namespace rq::simtool
