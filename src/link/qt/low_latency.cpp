#include "link/qt/low_latency.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include "i18n/captions.h"

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace rq::linkqt {

const char* const kLatencyRuleFile = "/etc/udev/rules.d/60-rq7700-serial-latency.rules";
const char* const kLatencyRule =
    R"(ACTION=="add", SUBSYSTEM=="usb-serial", DRIVER=="ftdi_sio", ATTR{latency_timer}="1")";

int SystemIoctl(int fd, unsigned long request, void* argument) {
#ifdef Q_OS_UNIX
    return ::ioctl(fd, request, argument);
#else
    Q_UNUSED(fd);
    Q_UNUSED(request);
    Q_UNUSED(argument);
    return -1;
#endif
}

bool RequestLowLatency(int fd, SerialIoctl ioctl) {
#ifdef Q_OS_LINUX
    if (fd < 0) return false;
    // Read, add the flag, write back: the other fields are the driver's own and must
    // go back unchanged.
    serial_struct s{};
    if (ioctl(fd, TIOCGSERIAL, &s) != 0) return false;
    s.flags |= ASYNC_LOW_LATENCY;
    return ioctl(fd, TIOCSSERIAL, &s) == 0;
#else
    Q_UNUSED(fd);
    Q_UNUSED(ioctl);
    return false;
#endif
}

std::optional<int> AdapterLatencyTimer(const QString& devicePath, const QString& sysfsRoot) {
    // The adapter is known under the device's own name (ttyUSB0), whatever link the user
    // opened it through (/dev/serial/by-id/...).
    const QString canonical = QFileInfo(devicePath).canonicalFilePath();
    const QString name = QFileInfo(canonical.isEmpty() ? devicePath : canonical).fileName();
    if (name.isEmpty()) return std::nullopt;
    QFile f(sysfsRoot + QStringLiteral("/bus/usb-serial/devices/") + name + QStringLiteral("/latency_timer"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    bool ok = false;
    const int ms = QString::fromLatin1(f.read(32)).trimmed().toInt(&ok);
    if (!ok || ms < 0) return std::nullopt;
    return ms;
}

namespace {

QMutex g_noticesLock;
QSet<QString>& notices() {
    static QSet<QString> told;
    return told;
}

}  // namespace

bool FirstLatencyNotice(const QString& devicePath) {
    const QString canonical = QFileInfo(devicePath).canonicalFilePath();
    const QString key = canonical.isEmpty() ? devicePath : canonical;
    QMutexLocker lock(&g_noticesLock);
    if (notices().contains(key)) return false;
    notices().insert(key);
    return true;
}

void ForgetLatencyNotices() {
    QMutexLocker lock(&g_noticesLock);
    notices().clear();
}

QString LatencyNotice(const QString& port, int ms, i18n::Language language) {
    // A write waits for about 480 short replies, each held the whole timer; a read for 120
    // short ones and 120 long ones, whose tail is held for part of it.
    const auto seconds = [](double s) { return QString::number(s, 'f', s < 10 ? 1 : 0); };
    return QString::fromStdString(i18n::Caption("Ports.AdapterLatency", language))
        .arg(port.trimmed(), QString::number(ms), seconds(0.48 * ms), seconds(0.18 * ms),
             QString::fromLatin1(kLatencyRuleFile), QString::fromLatin1(kLatencyRule));
}

}  // namespace rq::linkqt
