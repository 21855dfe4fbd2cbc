// A pseudo-terminal pair for tests: the device side is opened by the code under test, the
// other side plays the radio (by hand, or with a RadioSimulator behind a socket notifier).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QString>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

class PtyPair {
public:
    PtyPair() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const QString device = QString::fromLocal8Bit(ptsname(master_));
        // The code under test opens a link to the device, never the device itself: once the
        // radio side closes, the link goes with it, so a reopen fails for certain instead of
        // landing on whatever pseudo-terminal another test was given the freed number for.
        path_ = dir_.filePath(QStringLiteral("rq-") + device.section(QLatin1Char('/'), -1));
        if (!QFile::link(device, path_)) return;
        // Held open so the line survives the code under test closing and reopening it.
        hold_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        tcgetattr(hold_, &t);
        cfmakeraw(&t);
        tcsetattr(hold_, TCSANOW, &t);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() { close(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0 && hold_ >= 0; }
    const QString& path() const { return path_; }

    // The radio side.
    void write(const QByteArray& b) { (void)::write(master_, b.constData(), b.size()); }
    // What the code under test sent, waiting up to ms for the first byte. The event loop
    // runs meanwhile: the code under test writes from it.
    QByteArray read(int ms = 1000) {
        QByteArray out;
        QDeadlineTimer deadline(ms);
        pollfd p{master_, POLLIN, 0};
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents();
            if (::poll(&p, 1, 10) > 0) break;
        }
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, n);
            QCoreApplication::processEvents();
            if (::poll(&p, 1, 20) <= 0) break;
        }
        return out;
    }
    // Calls `onBytes` with whatever arrives, from the event loop.
    void serve(std::function<void(const QByteArray&)> onBytes) {
        notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read);
        QObject::connect(notifier_, &QSocketNotifier::activated, [this, onBytes] {
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) onBytes(QByteArray(buf, n));
        });
    }
    // The radio side goes away: the device side sees a hang-up.
    void close() {
        delete notifier_;
        notifier_ = nullptr;
        if (hold_ >= 0) ::close(hold_);
        if (master_ >= 0) ::close(master_);
        hold_ = master_ = -1;
        QFile::remove(path_);
    }

private:
    QTemporaryDir dir_;
    int master_ = -1;
    int hold_ = -1;
    QString path_;
    QSocketNotifier* notifier_ = nullptr;
};
