// Port names and the stored "comPort" value; the port list; the texts of an open failure.
#pragma once

#include <QString>
#include <QStringList>

#include "i18n/messages.h"

namespace rq::linkqt {

// The port name that opens the built-in simulated radio instead of a device.
inline constexpr const char* kSimPort = "sim";
bool IsSimPort(const QString& port);

// One way of opening the line: 9600 baud, no parity, 8 data bits and these.
struct PortSettings {
    QString port;         // a system port name (COM3, ttyUSB0), a device path, or "sim"
    int handshaking = 0;  // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 RTS/CTS and XON/XOFF
    int stopBits = 1;     // 1 or 2
    bool operator==(const PortSettings&) const = default;
};

// "comPort" keeps the number for a port named COMn and the name or path otherwise.
// A number n gives "COMn"; 0 or empty gives "" (no port chosen).
QString PortFromSetting(const QString& value);
QString SettingFromPort(const QString& port);

// The serial ports the system reports, in the order it reports them.
QStringList SystemPorts();

// What QSerialPort is given for a port: names without a folder are system ports
// (QSerialPort adds /dev/), anything with a folder becomes an absolute path.
QString SystemLocation(const QString& port);

// The groups distributions give serial devices to (Debian's dialout, Arch's uucp):
// the only ones the advice for a port we may not open tells a user to join.
bool IsSerialDeviceGroup(const QString& group);
// The device file behind a port: a path as given (made absolute), a system port name as
// the system locates it (ttyUSB0 -> /dev/ttyUSB0).
QString DevicePath(const QString& port);

// The second line and beyond of "Cannot Open Communication Port.": the port and the
// system's reason, and on a permission problem how to fix it, in the given language.
QString OpenFailureDetail(const QString& port, const QString& reason, bool permissionError,
                          i18n::Language language);

}  // namespace rq::linkqt
