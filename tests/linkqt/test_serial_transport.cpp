// The serial transport on a pseudo-terminal, and the port-name rules.
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <vector>

#include "link/qt/low_latency.h"
#include "link/qt/ports.h"
#include "link/qt/serial_transport.h"
#include "pty_pair.h"

using rq::linkqt::PortSettings;
using rq::linkqt::SerialTransport;

namespace {

// Stand-ins for the driver's side of the low-latency request: what was asked of which
// descriptor, and whether the driver takes it.
struct IoctlCall {
    int fd;
    unsigned long request;
    int flags;
};
// Shared by all three ioctl functions and never cleared by them. A test clears it before opening
// and then counts entries. The accepting driver records two per open: a get, then a set.
std::vector<IoctlCall> g_calls;
// Reported on TIOCGSERIAL. The test expects the set request to carry these bits plus
// ASYNC_LOW_LATENCY, which shows the transport reads and modifies the flags instead of overwriting
// them.
constexpr int kDriverFlags = ASYNC_SKIP_TEST | ASYNC_SPD_HI;  // the driver's own, to keep

// Answers TIOCGSERIAL by filling in kDriverFlags before recording it, so the first entry shows the
// driver's flags and the second shows what the transport asked to set. Both requests return 0.
int acceptingDriver(int fd, unsigned long request, void* argument) {
    auto* s = static_cast<serial_struct*>(argument);
    if (request == TIOCGSERIAL) s->flags = kDriverFlags;
    g_calls.push_back({fd, request, s->flags});
    return 0;
}
// Records the flags as the caller's struct holds them and fails every request with ENOTTY, like a
// device with no serial settings.
int refusingDriver(int fd, unsigned long request, void* argument) {
    g_calls.push_back({fd, request, static_cast<serial_struct*>(argument)->flags});
    errno = ENOTTY;
    return -1;
}
// Shows the setting but will not change it (a built-in UART without the flag).
int readOnlyDriver(int fd, unsigned long request, void* argument) {
    // The get succeeds without touching flags; the set fails with EINVAL after being recorded.
    auto* s = static_cast<serial_struct*>(argument);
    g_calls.push_back({fd, request, s->flags});
    if (request == TIOCGSERIAL) return 0;
    errno = EINVAL;
    return -1;
}

// One frame out and its reply back, as every exchange needs.
bool roundTrip(SerialTransport& t, PtyPair& radio) {
    // The spy is attached before sending so that a reply arriving during the exchange is counted.
    // The expected length of 1 matches the single acknowledgement byte written back.
    QSignalSpy replies(&t, &SerialTransport::replyReceived);
    t.sendFrame("PROGRAM", 1);
    if (radio.read() != QByteArray("PROGRAM")) return false;
    radio.write("\x06");
    // True only if a reply arrived within 2000 ms and its first argument is exactly the byte 0x06.
    return replies.wait(2000) && replies.at(0).at(0).toByteArray() == QByteArray("\x06");
}

// A folder standing in for /sys with one USB serial adapter's latency timer.
void standInTimer(const QTemporaryDir& sysfs, const QString& deviceName, const QByteArray& contents) {
    // Mirrors bus/usb-serial/devices/<name>/latency_timer under the temporary root; mkpath creates
    // the missing folders. Calling it again for the same name reopens the file write-only,
    // replacing its contents.
    const QString dir = sysfs.filePath(QStringLiteral("bus/usb-serial/devices/") + deviceName);
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/latency_timer"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contents);
}

// Resolves links first, then keeps only the last path component. A link to /dev/pts/5 gives "5",
// the name the timer folder must carry.
QString kernelName(const QString& path) { return QFileInfo(QFileInfo(path).canonicalFilePath()).fileName(); }

}  // namespace

// Each slot builds its own pseudo-terminal and transport. g_calls is the only state slots share.
class TestSerialTransport : public QObject {
    Q_OBJECT

private slots:
    void replyIsHandedOverOnceTheExpectedLengthIsIn() {
        PtyPair radio;
        QVERIFY(radio.ok());
        SerialTransport t;
        QVERIFY(t.open(PortSettings{radio.path(), 0, 1}, nullptr, nullptr));
        QSignalSpy replies(&t, &SerialTransport::replyReceived);

        // Built with an explicit length so the embedded zero byte is kept. The second argument is
        // the reply length to wait for, here 5.
        t.sendFrame(QByteArray("R\x00\x40\x04", 4), 5);
        QCOMPARE(radio.read(), QByteArray("R\x00\x40\x04", 4));
        radio.write("ab");
        // Lets the event loop deliver the two bytes so the transport has really seen them before
        // the count is checked.
        QTest::qWait(100);
        QCOMPARE(replies.count(), 0);  // 2 of 5: keep collecting
        radio.write("cde");
        QVERIFY(replies.wait(2000));
        QCOMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0).at(0).toByteArray(), QByteArray("abcde"));

        // More than expected at once: everything waiting is the reply, as one.
        t.sendFrame("\x02", 1);
        radio.read();
        // Eight bytes when one was expected: all of them arrive as a single reply at spy index 1.
        radio.write("PKM41xyz");
        QVERIFY(replies.wait(2000));
        QCOMPARE(replies.at(1).at(0).toByteArray(), QByteArray("PKM41xyz"));
    }

    void bytesOfAnEarlierFrameAreDiscardedBeforeTheNextOne() {
        PtyPair radio;
        QVERIFY(radio.ok());
        SerialTransport t;
        QVERIFY(t.open(PortSettings{radio.path(), 0, 2}, nullptr, nullptr));
        QSignalSpy replies(&t, &SerialTransport::replyReceived);
        // Expects 3 bytes, but only one ever comes, so this frame never completes.
        t.sendFrame("PROGRAM", 3);
        radio.read();
        radio.write("\x06");  // too short for this frame, and late for the next
        // The stray byte must already be buffered when the next frame goes out.
        QTest::qWait(100);
        t.sendFrame("\x02", 1);
        radio.read();
        radio.write("Z");
        QVERIFY(replies.wait(2000));
        // Exactly one reply, "Z": the leftover 0x06 neither completed the first frame nor was
        // prepended to the second.
        QCOMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0).at(0).toByteArray(), QByteArray("Z"));
    }

    void aVanishedLineIsReportedAndClosed() {
        PtyPair radio;
        QVERIFY(radio.ok());
        SerialTransport t;
        QVERIFY(t.open(PortSettings{radio.path(), 2, 1}, nullptr, nullptr));
        QSignalSpy lost(&t, &SerialTransport::lineLost);
        t.sendFrame("PROGRAM", 1);
        radio.read();
        // Closing the radio side hangs up the line while the transport is waiting for a reply.
        radio.close();
        QVERIFY(lost.wait(3000));
        // Polled, because the port may close after the lineLost signal has been seen.
        QTRY_VERIFY_WITH_TIMEOUT(!t.isOpen(), 1000);
        t.sendFrame("PROGRAM", 1);  // nothing to reopen: quietly nothing
        QVERIFY(!t.isOpen());
    }

    void openFailureGivesTheSystemReason() {
        SerialTransport t;
        QString reason;
        bool permission = true;
        // For a missing device, the reason carries the system's error text and permission is
        // cleared, since this is not an access problem.
        QVERIFY(!t.open(PortSettings{QStringLiteral("/nonexistent/ttyRQ"), 0, 1}, &reason, &permission));
        QVERIFY(!reason.isEmpty());
        QVERIFY(!permission);
        // An empty port name fails with an empty reason: there is nothing to report.
        QVERIFY(!t.open(PortSettings{QString(), 0, 1}, &reason, &permission));
        QVERIFY(reason.isEmpty());  // no port chosen
    }

    void lowLatencyIsAskedOfThePortAndTheDriversFlagsKept() {
        PtyPair radio;
        QVERIFY(radio.ok());
        // Cleared here because g_calls outlives each test.
        g_calls.clear();
        SerialTransport t;
        t.setSerialIoctl(acceptingDriver);
        QVERIFY(t.open(PortSettings{radio.path(), 0, 1}, nullptr, nullptr));
        QVERIFY(t.lowLatency());
        QCOMPARE(g_calls.size(), std::size_t(2));
        QCOMPARE(g_calls[0].request, static_cast<unsigned long>(TIOCGSERIAL));
        QCOMPARE(g_calls[1].request, static_cast<unsigned long>(TIOCSSERIAL));
        QCOMPARE(g_calls[1].flags, kDriverFlags | ASYNC_LOW_LATENCY);
        // Asked of the open port itself.
        QCOMPARE(g_calls[1].fd, g_calls[0].fd);
        // Confirms the descriptor belongs to the open terminal, not some other file.
        QVERIFY(::isatty(g_calls[1].fd));
        QVERIFY(roundTrip(t, radio));

        // Asked again on every open: a replugged adapter starts from its default.
        t.close();
        QVERIFY(t.open(PortSettings{radio.path(), 0, 1}, nullptr, nullptr));
        // Reopening adds another get and set pair: 2 + 2 = 4.
        QCOMPARE(g_calls.size(), std::size_t(4));
    }

    void aPortThatRefusesLowLatencyOpensAsBefore_data() {
        QTest::addColumn<int>("driver");
        QTest::newRow("pseudo-terminal, the real request") << 0;
        QTest::newRow("no serial settings at all") << 1;
        QTest::newRow("settings that cannot change") << 2;
    }
    void aPortThatRefusesLowLatencyOpensAsBefore() {
        QFETCH(int, driver);
        // Indexed by the row value. Row 0 sends the real request to a pseudo-terminal, which must
        // also come back without low latency.
        const rq::linkqt::SerialIoctl drivers[] = {rq::linkqt::SystemIoctl, refusingDriver, readOnlyDriver};
        PtyPair radio;
        QVERIFY(radio.ok());
        QTemporaryDir sysfs;  // nothing in it: no adapter timer either
        SerialTransport t;
        t.setSerialIoctl(drivers[driver]);
        t.setSysfsRoot(sysfs.path());
        // Preset to non-empty values so the test can see that a successful open clears reason and
        // sets permission false.
        QString reason = QStringLiteral("unchanged");
        bool permission = true;
        QVERIFY(t.open(PortSettings{radio.path(), 0, 1}, &reason, &permission));
        QVERIFY(reason.isEmpty());
        QVERIFY(!permission);
        QVERIFY(!t.lowLatency());
        // The empty temporary root has no timer file, so no adapter latency is reported.
        QVERIFY(!t.adapterLatencyMs());
        QVERIFY(roundTrip(t, radio));
    }

    void theAdapterTimerIsReadWhereTheSystemShowsIt() {
        PtyPair radio;
        QVERIFY(radio.ok());
        QTemporaryDir sysfs;
        // Opened through a link, known to the system under the device's own name.
        standInTimer(sysfs, kernelName(radio.path()), "16\n");
        SerialTransport t;
        t.setSysfsRoot(sysfs.path());
        QVERIFY(t.open(PortSettings{radio.path(), 0, 1}, nullptr, nullptr));
        // The contents "16\n" are read as 16 ms once found under the resolved device name.
        QCOMPARE(t.adapterLatencyMs(), std::optional<int>(16));

        struct Case {
            const char* contents;
            std::optional<int> ms;
        };
        // Surrounding whitespace is trimmed ("1\n" gives 1, " 2 " gives 2). Empty, non-numeric and
        // negative contents give no value.
        for (const Case& c : {Case{"1\n", 1}, Case{" 2 ", 2}, Case{"", std::nullopt}, Case{"fast", std::nullopt},
                              Case{"-1", std::nullopt}}) {
            // Every case rewrites the same file, so each result reflects only that case's
            // contents.
            standInTimer(sysfs, QStringLiteral("ttyUSB7"), c.contents);
            QCOMPARE(rq::linkqt::AdapterLatencyTimer(QStringLiteral("/dev/ttyUSB7"), sysfs.path()), c.ms);
        }
        // No folder exists for ttyUSB8, so the lookup gives no value.
        QCOMPARE(rq::linkqt::AdapterLatencyTimer(QStringLiteral("/dev/ttyUSB8"), sysfs.path()), std::nullopt);
    }

    void theNoticeGivesTheRuleThePackageInstalls() {
        // The one line a user without the package adds is the package's rule, word for word.
        QFile rules(QStringLiteral(RQ_SOURCE_DIR "/packaging/60-rq7700-serial-latency.rules"));
        QVERIFY(rules.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList lines;
        // Keeps every line that is not blank and does not start with '#'.
        for (const QByteArray& l : rules.readAll().split('\n'))
            if (!l.trimmed().isEmpty() && !l.startsWith('#')) lines << QString::fromUtf8(l);
        // The file must hold exactly one rule, identical to kLatencyRule.
        QCOMPARE(lines, QStringList{QString::fromLatin1(rq::linkqt::kLatencyRule)});
        QVERIFY(QString::fromLatin1(rq::linkqt::kLatencyRuleFile)
                    .endsWith(QStringLiteral("/60-rq7700-serial-latency.rules")));
    }

    void handshakingMapsToTheNearestFlowControl() {
        QCOMPARE(SerialTransport::FlowControlFor(0), QSerialPort::NoFlowControl);
        QCOMPARE(SerialTransport::FlowControlFor(1), QSerialPort::SoftwareControl);
        QCOMPARE(SerialTransport::FlowControlFor(2), QSerialPort::HardwareControl);
        // Any value above 2 still maps to hardware flow control, as 3 shows.
        QCOMPARE(SerialTransport::FlowControlFor(3), QSerialPort::HardwareControl);
    }

    void comPortSetting_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("storedBack");
        // A bare number becomes COMn and is stored back as the bare number.
        QTest::newRow("number") << "3"
                                << "COM3"
                                << "3";
        // Surrounding spaces are dropped in both directions.
        QTest::newRow("padded number") << " 12 "
                                       << "COM12"
                                       << "12";
        // "0" means no port is chosen, the same as an empty setting.
        QTest::newRow("none chosen") << "0"
                                     << ""
                                     << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // Device names, paths and "sim" pass through unchanged both ways.
        QTest::newRow("device name") << "ttyUSB0"
                                     << "ttyUSB0"
                                     << "ttyUSB0";
        QTest::newRow("device path") << "/dev/serial/by-id/usb-FTDI-if00"
                                     << "/dev/serial/by-id/usb-FTDI-if00"
                                     << "/dev/serial/by-id/usb-FTDI-if00";
        QTest::newRow("simulated") << "sim"
                                   << "sim"
                                   << "sim";
    }
    void comPortSetting() {
        QFETCH(QString, setting);
        QFETCH(QString, port);
        QFETCH(QString, storedBack);
        // Both directions are checked, so a setting survives being turned into a port and saved
        // again.
        QCOMPARE(rq::linkqt::PortFromSetting(setting), port);
        QCOMPARE(rq::linkqt::SettingFromPort(port), storedBack);
    }

    void relativeDevicePathsBecomeAbsolute() {
        QCOMPARE(rq::linkqt::SystemLocation(QStringLiteral("ttyUSB0")), QStringLiteral("ttyUSB0"));
        // A relative path with a directory part is made absolute; a bare device name stays as it
        // is.
        QVERIFY(rq::linkqt::SystemLocation(QStringLiteral("./radio")).startsWith(QLatin1Char('/')));
        // Upper case "SIM" counts as the simulated port, just like "sim".
        QVERIFY(rq::linkqt::IsSimPort(QStringLiteral("SIM")));
    }

    void permissionProblemSaysHowToFixIt() {
        PtyPair radio;
        QVERIFY(radio.ok());
        // A device we may use but could not open: someone else holds it.
        const QString busy = rq::linkqt::OpenFailureDetail(radio.path(), QStringLiteral("Permission denied"), true,
                                                           rq::i18n::English);
        // Checked only when this process may read and write the device, because only then does
        // "Permission denied" mean another program holds it.
        if (::geteuid() == 0 || ::access(radio.path().toLocal8Bit().constData(), R_OK | W_OK) == 0) {
            QVERIFY(busy.startsWith(radio.path() + QStringLiteral(": Permission denied\n")));
            QVERIFY(busy.contains(QStringLiteral("in use by another program")));
        }
        // Only the groups made for serial ports are worth joining.
        for (const char* group : {"dialout", "uucp"})
            QVERIFY(rq::linkqt::IsSerialDeviceGroup(QString::fromLatin1(group)));
        // Common groups that are not for serial ports, and the empty name, are all rejected.
        for (const char* group : {"root", "tty", "wheel", "nogroup", ""})
            QVERIFY(!rq::linkqt::IsSerialDeviceGroup(QString::fromLatin1(group)));

        if (::geteuid() == 0) QSKIP("root may use every device; the group advice needs another user");
        // A device we may not use, left to a group that is not one for serial ports (as
        // root's 0600 devices are): no advice to join that group, a udev rule instead.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("ttyRQ0"));
        QFile device(path);
        QVERIFY(device.open(QIODevice::WriteOnly));
        device.close();
        // Clearing every permission bit makes the file unusable to anyone but root, which is why
        // root skips above.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        const QString group = QFileInfo(path).group();
        const QString text =
            rq::linkqt::OpenFailureDetail(path, QStringLiteral("Permission denied"), true, rq::i18n::English);
        // The file's group depends on the user running the test, so either advice branch may be
        // taken.
        if (rq::linkqt::IsSerialDeviceGroup(group)) {
            QVERIFY2(text.contains(QStringLiteral("sudo usermod -aG ") + group), qPrintable(text));
        } else {
            QVERIFY2(!text.contains(QStringLiteral("usermod -aG ") + group), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("udev rule")), qPrintable(text));
            // The rule names the device by its file name, ttyRQ0.
            QVERIFY2(text.contains(QStringLiteral("KERNEL==\"ttyRQ0\"")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("\"") + group + QStringLiteral("\"")), qPrintable(text));
        }
        // A serial port left to dialout that we may not use: join the group.
        const QString serial = QStringLiteral("/dev/ttyS0");
        // Runs only on machines where /dev/ttyS0 exists, is not writable and belongs to a serial
        // group.
        if (::access("/dev/ttyS0", F_OK) == 0 && ::access("/dev/ttyS0", W_OK) != 0 &&
            rq::linkqt::IsSerialDeviceGroup(QFileInfo(serial).group())) {
            const QString advice = rq::linkqt::OpenFailureDetail(serial, QStringLiteral("Permission denied"), true,
                                                                 rq::i18n::English);
            QVERIFY2(advice.contains(QStringLiteral("sudo usermod -aG ") + QFileInfo(serial).group()),
                     qPrintable(advice));
        }
    }
};

// Runs without a GUI application object; the event loop it starts is what delivers the signals the
// spies wait for.
QTEST_GUILESS_MAIN(TestSerialTransport)
#include "test_serial_transport.moc"
