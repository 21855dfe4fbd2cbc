// The built-in simulated radio (port name "sim"): a RadioSimulator inside the program
// whose memory lives in a file, so a write followed by a read shows the written data and
// the radio keeps it across runs.
#pragma once

#include <QString>
#include <memory>

#include "link/qt/transport.h"

namespace rq::link {
class RadioSimulator;
}

namespace rq::linkqt {

class SimTransport final : public Transport {
    Q_OBJECT
public:
    // An empty path means DefaultMemoryPath().
    explicit SimTransport(const QString& memoryPath = {}, QObject* parent = nullptr);
    ~SimTransport() override;

    // RQ7700_SIM_MEMORY when set, else "sim-radio.bin" in the user's configuration folder
    // (e.g. ~/.config/rq7700/sim-radio.bin).
    static QString DefaultMemoryPath();

    bool open(const PortSettings& settings, QString* reason, bool* permission) override;
    void close() override;
    bool isOpen() const override;
    void sendFrame(const QByteArray& frame, int expectedLength) override;
    std::size_t clearedOnSend() const override { return cleared_; }

    QString memoryPath() const { return path_; }
    // The radio inside, for tests that inject faults; valid while open.
    link::RadioSimulator* radio() { return radio_.get(); }

private:
    void deliver();
    bool save(QString* reason);

    QString path_;
    std::unique_ptr<link::RadioSimulator> radio_;
    QByteArray pending_;
    std::size_t cleared_ = 0;
    int threshold_ = 1;
    bool deliveryQueued_ = false;
    quint64 generation_ = 0;  // replies queued for an earlier frame are dropped
    QByteArray saved_;        // memory as last saved, to save only after a change
};

}  // namespace rq::linkqt
