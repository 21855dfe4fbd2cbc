// A line to a radio as the protocol sees it: open with settings, send one frame and get
// back one reply once the expected number of bytes is in. Both the serial port and the
// built-in simulated radio are Transports; a LinkSession drives either.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

#include "link/qt/ports.h"

namespace rq::linkqt {

class Transport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Transport() override = default;

    // Opens (or reopens) the line with these settings. On failure `reason` holds the
    // system's text and `permission` tells a permission problem apart.
    virtual bool open(const PortSettings& settings, QString* reason, bool* permission) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Clears both directions, sets the receive threshold, then writes the frame. A reply
    // is handed over once at least `expectedLength` bytes are waiting, as everything that
    // is waiting at that moment.
    virtual void sendFrame(const QByteArray& frame, int expectedLength) = 0;
    // Received bytes the last sendFrame() cleared away unread.
    virtual std::size_t clearedOnSend() const { return 0; }

    // The latency timer of the USB serial adapter the line goes through, as read after
    // opening (which asks for low latency); nothing where the system shows none.
    virtual std::optional<int> adapterLatencyMs() const { return std::nullopt; }

signals:
    void replyReceived(const QByteArray& bytes);
    // The line went away under us (device unplugged, simulator ended). The transport is
    // closed by then; the exchange runs into its reply time-out.
    void lineLost(const QString& reason);
};

}  // namespace rq::linkqt
