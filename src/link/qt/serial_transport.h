// The radio line on a serial device through QSerialPort, on the thread that owns it,
// driven by readyRead only: nothing here waits.
#pragma once

#include <QSerialPort>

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

    // The Qt flow control used for a handshaking value; Qt has no combined RTS/CTS and
    // XON/XOFF mode, so 3 uses RTS/CTS, the part of it a binary line can rely on.
    static QSerialPort::FlowControl FlowControlFor(int handshaking);

private:
    bool reopen(const PortSettings& settings, QString* reason, bool* permission);
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    QByteArray pending_;
    int threshold_ = 1;
    PortSettings settings_;
    bool lost_ = false;  // the device went away; the next frame tries to reopen it
};

}  // namespace rq::linkqt
