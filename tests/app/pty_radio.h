// A simulated radio in the test's own process, on the far side of a pseudo-terminal:
// the program under test opens the device through the real serial transport.
#pragma once

// First, before any Qt header defines the keyword `emit` that the simulator uses as a name.
#include "link/simulator.h"

#include <QSocketNotifier>
#include <QString>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace rq::test {

class PtyRadio {
public:
    PtyRadio() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        path_ = QString::fromLocal8Bit(ptsname(master_));
        // Keep one end of the slave open so the master never sees a hang-up between opens.
        slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        radio_.setOutput([this](const std::vector<uint8_t>& bytes, std::chrono::microseconds) {
            if (::write(master_, bytes.data(), bytes.size()) < 0) return;
        });
        notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            uint8_t buf[512];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) radio_.feed(buf, static_cast<std::size_t>(n));
        });
    }
    ~PtyRadio() {
        notifier_.reset();
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    bool ok() const { return !path_.isEmpty() && slave_ >= 0; }
    QString path() const { return path_; }
    link::RadioSimulator& radio() { return radio_; }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
    link::RadioSimulator radio_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace rq::test
