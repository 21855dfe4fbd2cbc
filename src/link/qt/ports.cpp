#include "link/qt/ports.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include "i18n/captions.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace rq::linkqt {

bool IsSimPort(const QString& port) { return port.trimmed().compare(kSimPort, Qt::CaseInsensitive) == 0; }

QString PortFromSetting(const QString& value) {
    const QString v = value.trimmed();
    if (v.isEmpty()) return {};
    bool numeric = false;
    const int n = v.toInt(&numeric);
    if (numeric) return n > 0 ? QStringLiteral("COM%1").arg(n) : QString();
    return v;
}

QString SettingFromPort(const QString& port) {
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(port.trimmed());
    if (m.hasMatch()) return QString::number(m.captured(1).toInt());
    return port.trimmed();
}

QStringList SystemPorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names << info.portName();
    return names;
}

QString SystemLocation(const QString& port) {
    if (port.contains(QLatin1Char('/'))) return QFileInfo(port).absoluteFilePath();
    return port;
}

QString DevicePath(const QString& port) {
    if (port.contains(QLatin1Char('/'))) return QFileInfo(port).absoluteFilePath();
    return QSerialPortInfo(port).systemLocation();
}

namespace {

bool mayUse(const QString& path) {
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
#else
    Q_UNUSED(path);
    return true;
#endif
}

}  // namespace

bool IsSerialDeviceGroup(const QString& group) {
    return group == QLatin1String("dialout") || group == QLatin1String("uucp");
}

QString OpenFailureDetail(const QString& port, const QString& reason, bool permissionError,
                          i18n::Language language) {
    const auto caption = [language](const char* key) {
        return QString::fromStdString(i18n::Caption(key, language));
    };
    // The port is named: the user may not know which one the settings hold, and the
    // system's reason ("No such file or directory") does not say.
    QString text = port.trimmed().isEmpty() ? caption("Ports.NoPort")
                   : reason.isEmpty()       ? port.trimmed()
                                            : port.trimmed() + ": " + reason;
    if (!permissionError) return text;
    const QString path = DevicePath(port);
    const QFileInfo info(QFileInfo(path).canonicalFilePath().isEmpty() ? path
                                                                       : QFileInfo(path).canonicalFilePath());
    if (info.exists() && mayUse(info.absoluteFilePath())) {
        // The device itself is open to us: another program holds it (or its lock file).
        return text + "\n" + caption("Ports.InUse").arg(path);
    }
#ifdef Q_OS_LINUX
    // Only a group made for serial devices is worth joining: the group of a device left
    // to root (mode 0600) is root's, and joining that would hand out far more than a port.
    const QString group = info.exists() ? info.group() : QString();
    if (IsSerialDeviceGroup(group)) {
        text += "\n" + caption("Ports.NoPermission").arg(path, group);
    } else {
        const QString shownGroup = group.isEmpty() ? QStringLiteral("?") : group;
        text += "\n" + caption("Ports.NotReadable").arg(path, shownGroup, info.fileName());
    }
#endif
    return text;
}

}  // namespace rq::linkqt
