// First, before any Qt header defines the keyword `emit` that the simulator uses as a name.
#include "link/simulator.h"

#include "link/qt/sim_transport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <cstring>

namespace rq::linkqt {

namespace {

QByteArray memoryBytes(const link::RadioSimulator& r) {
    return QByteArray(reinterpret_cast<const char*>(r.memory().data()), static_cast<qsizetype>(r.memory().size()));
}

}  // namespace

// An empty path is resolved here, once, so the file a transport uses stays fixed even if
// RQ7700_SIM_MEMORY changes later.
SimTransport::SimTransport(const QString& memoryPath, QObject* parent)
    : Transport(parent), path_(memoryPath.isEmpty() ? DefaultMemoryPath() : memoryPath) {}

SimTransport::~SimTransport() { close(); }

QString SimTransport::DefaultMemoryPath() {
    const QString env = qEnvironmentVariable("RQ7700_SIM_MEMORY");
    if (!env.isEmpty()) return env;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Without a configuration location, ~/.config is used as the base.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/rq7700/sim-radio.bin");
}

// The settings are unused. close() comes first, so a reopen saves the previous radio before a
// fresh one is loaded; a missing file leaves the factory memory in place.
bool SimTransport::open(const PortSettings&, QString* reason, bool* permission) {
    close();
    if (permission) *permission = false;
    auto radio = std::make_unique<link::RadioSimulator>();
    QFile f(path_);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            if (reason) *reason = QStringLiteral("%1: %2").arg(path_, f.errorString());
            return false;
        }
        const QByteArray bytes = f.readAll();
        if (bytes.size() != link::kImageSize) {
            // Not a radio memory (a wrong path?): neither half-load it nor overwrite it.
            if (reason) *reason = QStringLiteral("%1: not an 8192-byte radio memory").arg(path_);
            return false;
        }
        std::memcpy(radio->memory().data(), bytes.constData(), link::kImageSize);
    }
    // Each output of the radio is added to pending_. At most one delivery is queued at a time, and
    // it carries the current generation_, so a delivery queued before a later sendFrame() or
    // close() does nothing.
    radio->setOutput([this](const std::vector<uint8_t>& bytes, std::chrono::microseconds) {
        pending_.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        if (pending_.size() >= threshold_ && !deliveryQueued_) {
            // Replies arrive on the next turn of the event loop, as from a real line.
            deliveryQueued_ = true;
            const quint64 gen = generation_;
            QTimer::singleShot(0, this, [this, gen] {
                if (gen == generation_) deliver();
            });
        }
    });
    radio_ = std::move(radio);
    // A loaded file counts as already saved, so it is not rewritten. A new file leaves saved_
    // empty, so save() differs from it and writes the full 8192-byte memory at once; if that
    // fails, the open fails and no radio is kept.
    saved_ = f.exists() ? memoryBytes(*radio_) : QByteArray();
    if (saved_.isEmpty() && !save(reason)) {
        radio_.reset();
        return false;
    }
    threshold_ = 1;
    pending_.clear();
    return true;
}

// The memory is saved before the radio goes. The generation bump voids any delivery still queued.
void SimTransport::close() {
    if (!radio_) return;
    save(nullptr);
    radio_.reset();
    pending_.clear();
    ++generation_;
    deliveryQueued_ = false;
}

bool SimTransport::isOpen() const { return radio_ != nullptr; }

void SimTransport::sendFrame(const QByteArray& frame, int expectedLength) {
    if (!radio_) return;
    ++generation_;
    deliveryQueued_ = false;
    // Bytes still waiting belong to an earlier frame and are counted, not delivered.
    cleared_ = static_cast<std::size_t>(pending_.size());
    pending_.clear();
    threshold_ = expectedLength < 1 ? 1 : expectedLength;
    // The memory is saved only when feeding this frame ends programming mode, for example on the
    // end frame of a write.
    const bool wasProgramming = radio_->programming();
    radio_->feed(reinterpret_cast<const uint8_t*>(frame.constData()), static_cast<std::size_t>(frame.size()));
    // The end of an exchange is where a real radio commits what it was sent.
    if (wasProgramming && !radio_->programming()) save(nullptr);
}

// Everything waiting is handed over at once. With threshold 1 and three bytes output before the
// timer fires, one three-byte reply is emitted.
void SimTransport::deliver() {
    deliveryQueued_ = false;
    if (pending_.size() < threshold_) return;
    const QByteArray reply = pending_;
    pending_.clear();
    emit replyReceived(reply);
}

bool SimTransport::save(QString* reason) {
    if (!radio_) return false;
    const QByteArray bytes = memoryBytes(*radio_);
    // An unchanged memory writes nothing. QSaveFile replaces the file only on commit(), so a
    // failed write leaves the old file whole.
    if (bytes == saved_) return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (reason) *reason = QStringLiteral("%1: %2").arg(path_, f.errorString());
        return false;
    }
    saved_ = bytes;
    return true;
}

}  // namespace rq::linkqt
