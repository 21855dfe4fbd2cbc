// Replies on time through USB serial adapters. Many adapters hold what the radio sends in
// their own buffer until a latency timer runs out (16 ms by default on the commonest chip
// family), and a write waits for hundreds of one-byte acknowledges. On opening a port the
// program asks the driver for low latency; where the system shows the adapter's timer and
// it stayed above 1 ms, the user is told once per port what that costs and how to fix it.
#pragma once

#include <QString>
#include <optional>

#include "i18n/language.h"

namespace rq::linkqt {

// The ioctl() the request goes through; tests put a stand-in in its place.
using SerialIoctl = int (*)(int fd, unsigned long request, void* argument);
int SystemIoctl(int fd, unsigned long request, void* argument);

// Asks the driver of the open port `fd` to pass on what it receives at once (on Linux the
// ASYNC_LOW_LATENCY flag, which drivers with a latency timer turn into 1 ms). True when the
// driver took it. A port without the setting (a pseudo-terminal, a built-in UART that
// refuses it) returns false and is left as it was: the request is a help, never a need.
bool RequestLowLatency(int fd, SerialIoctl ioctl = SystemIoctl);

// The latency timer in milliseconds of the USB serial adapter behind `devicePath` (the
// device or a link to it), as the system shows it under `sysfsRoot` (normally "/sys", a
// folder standing in for it in tests); nothing when the device shows none.
std::optional<int> AdapterLatencyTimer(const QString& devicePath, const QString& sysfsRoot);

// True the first time it is asked for a device in this run, false after: the notice is
// given once per port, not before every exchange.
bool FirstLatencyNotice(const QString& devicePath);
// Forgets which ports were told about (for tests).
void ForgetLatencyNotices();

// The udev rule that sets the timer of these adapters to 1 ms, as the package installs it
// and as a user without the package adds it.
extern const char* const kLatencyRuleFile;
extern const char* const kLatencyRule;

// The notice for `port` whose adapter holds every reply up to `ms` ms: what that costs a
// write and a read, and the fix.
QString LatencyNotice(const QString& port, int ms, i18n::Language language);

}  // namespace rq::linkqt
