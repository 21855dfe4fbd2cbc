#include "link/qt/serial_transport.h"

namespace rq::linkqt {

SerialTransport::SerialTransport(QObject* parent) : Transport(parent) {
    connect(&port_, &QSerialPort::readyRead, this, &SerialTransport::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialTransport::onError);
}

SerialTransport::~SerialTransport() { close(); }

QSerialPort::FlowControl SerialTransport::FlowControlFor(int handshaking) {
    switch (handshaking) {
    case 1: return QSerialPort::SoftwareControl;
    case 2:
    case 3: return QSerialPort::HardwareControl;
    default: return QSerialPort::NoFlowControl;
    }
}

bool SerialTransport::open(const PortSettings& settings, QString* reason, bool* permission) {
    lost_ = false;
    return reopen(settings, reason, permission);
}

bool SerialTransport::reopen(const PortSettings& settings, QString* reason, bool* permission) {
    close();
    settings_ = settings;
    lowLatency_ = false;
    latencyMs_.reset();
    if (reason) reason->clear();
    if (permission) *permission = false;
    if (settings.port.trimmed().isEmpty()) return false;  // no port chosen: empty reason

    port_.setPortName(SystemLocation(settings.port));
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setParity(QSerialPort::NoParity);
    port_.setDataBits(QSerialPort::Data8);
    port_.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_.setFlowControl(FlowControlFor(settings.handshaking));
    if (!port_.open(QIODevice::ReadWrite)) {
        if (reason) *reason = port_.errorString();
        if (permission) *permission = port_.error() == QSerialPort::PermissionError;
        port_.clearError();
        return false;
    }
    pending_.clear();
    threshold_ = 1;
    lost_ = false;
    // Asked on every open: an adapter plugged in again starts from its default. What the
    // timer reads afterwards tells whether the driver honoured it.
#ifdef Q_OS_UNIX
    lowLatency_ = RequestLowLatency(port_.handle(), ioctl_);
#endif
    latencyMs_ = AdapterLatencyTimer(DevicePath(settings.port), sysfsRoot_);
    return true;
}

void SerialTransport::close() {
    if (port_.isOpen()) port_.close();
    pending_.clear();
}

bool SerialTransport::isOpen() const { return port_.isOpen(); }

void SerialTransport::sendFrame(const QByteArray& frame, int expectedLength) {
    if (lost_ || !port_.isOpen()) {
        // A replugged cable comes back on the next frame; otherwise the reply time-out
        // of the exchange handles the silence.
        if (!lost_ || !reopen(settings_, nullptr, nullptr)) return;
    }
    threshold_ = expectedLength < 1 ? 1 : expectedLength;
    // Whatever Qt had already buffered belongs to an earlier frame; how much there was is
    // told to the engine, as such bytes say the line is not clean.
    cleared_ = static_cast<std::size_t>(pending_.size() + port_.readAll().size());
    port_.clear(QSerialPort::AllDirections);
    pending_.clear();
    if (!port_.isOpen()) return;  // reading may just have found the line gone
    // QSerialPort::write() only buffers the frame and sends it on a later turn of the
    // event loop, once its write notifier has fired: a loop turn and three system calls
    // between the radio's acknowledge and the next frame, on each of the nearly 500
    // frames of a write. flush() hands it to the device now without waiting for the line
    // to drain. (Writing to the descriptor directly saves one more system call, but in
    // a trace it made the C library give back and take again the heap around Qt's 32 KiB
    // read chunk on every reply: more system calls than it saved.)
    port_.write(frame);
    port_.flush();
}

void SerialTransport::onReadyRead() {
    if (!port_.isOpen() || lost_) return;
    pending_ += port_.readAll();
    if (pending_.size() < threshold_) return;
    const QByteArray reply = pending_;
    pending_.clear();
    emit replyReceived(reply);
}

void SerialTransport::onError(QSerialPort::SerialPortError error) {
    // A hung-up line shows as a resource error or, on a pseudo-terminal whose other side
    // closed, as a read error that repeats on every turn of the loop.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) return;
    if (lost_) return;
    const QString reason = port_.errorString();
    lost_ = true;
    pending_.clear();
    // Closed once Qt has left its own handler (it still touches the device after
    // reporting); a hung-up descriptor left open would wake us for ever.
    QMetaObject::invokeMethod(
        this,
        [this, reason] {
            if (!lost_) return;
            if (port_.isOpen()) port_.close();
            emit lineLost(reason);
        },
        Qt::QueuedConnection);
}

}  // namespace rq::linkqt
