/*
 * Linux implementation of the pseudo-terminal line, the stop flag and the device symlink. open()
 * creates the pair and keeps both sides as members until destruction; read() and WaitForAny() then
 * wait with ppoll and take bytes from the program side without blocking. A signal handler only
 * sets g_stop, which every wait checks before and after ppoll, so InstallStopHandlers() should run
 * before the first wait.
 */
#include "link/simtool/platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace rq::simtool {

namespace {

// Written only by onStopSignal and read by the waits and StopRequested().
volatile std::sig_atomic_t g_stop = 0;

void onStopSignal(int) { g_stop = 1; }

std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// If tcgetattr fails the line keeps its settings; the result of tcsetattr is not checked.
void makeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return;
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tcsetattr(fd, TCSANOW, &tio);
}

}  // namespace

PseudoTerminal::~PseudoTerminal() {
    if (device_ >= 0) ::close(device_);
    if (master_ >= 0) ::close(master_);
}

// On any failure the descriptors opened so far stay in the members and are closed by the
// destructor.
bool PseudoTerminal::open(std::string* error) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        *error = systemError("posix_openpt");
        return false;
    }
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        *error = systemError("grantpt/unlockpt");
        return false;
    }
    const char* name = ptsname(master_);
    if (!name) {
        *error = systemError("ptsname");
        return false;
    }
    devicePath_ = name;
    // O_NONBLOCK keeps this open from waiting on the new device.
    device_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (device_ < 0) {
        *error = systemError(name);
        return false;
    }
    makeRaw(device_);
    makeRaw(master_);
    // The program side is non-blocking, so read() after a spurious wakeup and write() on a full
    // line return at once instead of stalling the simulator.
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    return true;
}

PseudoTerminal::Wait PseudoTerminal::read(std::vector<uint8_t>& out, std::chrono::microseconds timeout) {
    if (g_stop) return Wait::Stopped;
    pollfd p{master_, POLLIN, 0};
    const long long us = std::max<long long>(0, timeout.count());
    // Splits microseconds into seconds and nanoseconds, e.g. 1'500'000 us gives {1, 500'000'000}
    // and 1040 us gives {0, 1'040'000}; negative timeouts were clamped to 0 above.
    const timespec ts{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1000};
    const int n = ::ppoll(&p, 1, &ts, nullptr);
    // A stop signal usually ends ppoll with EINTR, so the flag is checked again; EINTR without a
    // stop becomes Timeout and callers simply wait again.
    if (g_stop) return Wait::Stopped;
    if (n < 0) return errno == EINTR ? Wait::Timeout : Wait::Failed;
    if (n == 0) return Wait::Timeout;
    if (!(p.revents & POLLIN)) {
        // POLLHUP without data cannot happen while device_ is held open; anything else
        // is a broken line.
        return (p.revents & (POLLERR | POLLNVAL)) ? Wait::Failed : Wait::Timeout;
    }
    // One read per call; bytes beyond 4096 stay queued for the next call.
    uint8_t buf[4096];
    const ssize_t got = ::read(master_, buf, sizeof buf);
    if (got < 0) {
        if (errno == EAGAIN || errno == EINTR) return Wait::Timeout;
        return Wait::Failed;
    }
    out.insert(out.end(), buf, buf + got);
    return got > 0 ? Wait::Data : Wait::Timeout;
}

size_t PseudoTerminal::write(const uint8_t* data, size_t size) {
    size_t done = 0;
    // Loops because a write may take only part of the buffer.
    while (done < size) {
        const ssize_t n = ::write(master_, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;  // EAGAIN: nobody drains the line; the rest is lost as on a real cable
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

PseudoTerminal::Wait WaitForAny(const std::vector<PseudoTerminal*>& lines, std::chrono::microseconds timeout) {
    if (g_stop) return PseudoTerminal::Wait::Stopped;
    std::vector<pollfd> p;
    for (const PseudoTerminal* l : lines) p.push_back({l->handle(), POLLIN, 0});
    const long long us = std::max<long long>(0, timeout.count());
    const timespec ts{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1000};
    const int n = ::ppoll(p.data(), p.size(), &ts, nullptr);
    if (g_stop) return PseudoTerminal::Wait::Stopped;
    if (n < 0) return errno == EINTR ? PseudoTerminal::Wait::Timeout : PseudoTerminal::Wait::Failed;
    if (n == 0) return PseudoTerminal::Wait::Timeout;
    // Any broken line fails the whole wait even if others have data; Data does not say which line
    // is ready, so callers can read each line with a zero timeout.
    for (const pollfd& f : p)
        if (f.revents & (POLLERR | POLLNVAL)) return PseudoTerminal::Wait::Failed;
    return PseudoTerminal::Wait::Data;
}

void InstallStopHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: poll() returns at once
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return g_stop != 0; }

bool MakeSymlink(const std::string& target, const std::string& link, std::string* error) {
    struct stat st {};
    // Only an existing symbolic link is replaced; if unlink fails, symlink reports the error.
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            *error = link + ": exists and is not a symbolic link";
            return false;
        }
        ::unlink(link.c_str());
    }
    if (::symlink(target.c_str(), link.c_str()) != 0) {
        *error = systemError(link.c_str());
        return false;
    }
    return true;
}

void RemoveSymlink(const std::string& link) {
    struct stat st {};
    // Leaves the path alone if something other than a symbolic link now occupies it.
    if (lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(link.c_str());
}

}  // namespace rq::simtool
