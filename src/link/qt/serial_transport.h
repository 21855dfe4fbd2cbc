// The radio line on a serial device through QSerialPort, on the thread that owns it,
// driven by readyRead only: nothing here waits.
#pragma once

#include <QSerialPort>
#include <optional>

#include "link/qt/low_latency.h"
#include "link/qt/transport.h"

namespace rq::linkqt {

class SerialTransport final : public Transport {
    Q_OBJECT
public:
    explicit SerialTransport(QObject* parent = nullptr);
    ~SerialTransport() override;

    bool open(const PortSettings& settings, QString* reason, bool* permission) override;
    void close() override;
    bool isOpen() const override;
    void sendFrame(const QByteArray& frame, int expectedLength) override;
    std::size_t clearedOnSend() const override { return cleared_; }
    std::optional<int> adapterLatencyMs() const override { return latencyMs_; }

    // Whether the driver took the low-latency request of the last open.
    bool lowLatency() const { return lowLatency_; }
    // Where the system shows its devices ("/sys"); tests give a folder standing in for it.
    void setSysfsRoot(const QString& root) { sysfsRoot_ = root; }
    // The ioctl() of the low-latency request; tests give one that records or refuses it.
    void setSerialIoctl(SerialIoctl ioctl) { ioctl_ = ioctl; }

    // The Qt flow control used for a handshaking value; Qt has no combined RTS/CTS and
    // XON/XOFF mode, so 3 uses RTS/CTS, the part of it a binary line can rely on.
    static QSerialPort::FlowControl FlowControlFor(int handshaking);

private:
    bool reopen(const PortSettings& settings, QString* reason, bool* permission);
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    QByteArray pending_;
    std::size_t cleared_ = 0;
    int threshold_ = 1;
    PortSettings settings_;
    bool lost_ = false;  // the device went away; the next frame tries to reopen it
    QString sysfsRoot_ = QStringLiteral("/sys");
    SerialIoctl ioctl_ = SystemIoctl;
    bool lowLatency_ = false;
    std::optional<int> latencyMs_;
};

}  // namespace rq::linkqt
