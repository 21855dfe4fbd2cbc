/*
 * Drives one radio exchange from Qt events: the private Impl is the protocol engine's host, so
 * transport replies, line loss and the single-shot reply timer go into the engine, and the engine
 * calls back to send frames, arm the timer, open ports and ask questions through LinkUi. The flags
 * running, asking and dying gate every event: replies and timeouts count only while an exchange
 * runs and no question is open, and nothing is shown or emitted once the session is being
 * destroyed. A client calls setPort, openLink, confirm and then start. finished comes from the
 * engine's exchangeEnded, or is posted to the event loop when start() is refused.
 */
#include "link/qt/link_session.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "codeplug/codecs.h"
#include "codeplug/document.h"
#include "codeplug/tables.h"
#include "i18n/messages.h"
#include "link/engine.h"
#include "link/image.h"
#include "link/prompt.h"
#include "link/qt/low_latency.h"
#include "link/qt/serial_transport.h"
#include "link/qt/sim_transport.h"

namespace rq::linkqt {

namespace {

// Port name, handshaking and stop bits map one to one between the Qt settings and the engine's
// std::string settings; fromLink below is the reverse.
link::LinkSettings toLink(const PortSettings& p) { return {p.port.toStdString(), p.handshaking, p.stopBits}; }

PortSettings fromLink(const link::LinkSettings& s) {
    return {QString::fromStdString(s.port), s.handshaking, s.stopBits};
}

}  // namespace

struct LinkSession::Impl final : link::EngineHost {
    Impl(LinkSession* owner, Document& d, LinkUi& u, i18n::Language lang)
        : q(owner), doc(d), ui(u), language(static_cast<i18n::Language>(lang)), engine(*this) {
        // Single shot: the engine arms it again for each frame it expects an answer to, and a
        // timeout is routed through q so the connection ends with the session.
        timer.setSingleShot(true);
        // The line clock counts from the session's creation; lineClock() reports time since this
        // start, not wall time.
        lineClockStart.start();
        QObject::connect(&timer, &QTimer::timeout, q, [this] { onTimeout(); });
    }

    LinkSession* q;
    Document& doc;
    LinkUi& ui;
    i18n::Language language;
    link::ProtocolEngine engine;

    PortSettings port;
    QString simMemoryPath;
    QString openFailureHint;
    QString sysfsRoot = QStringLiteral("/sys");
    std::optional<QStringList> searchPorts;
    int timeoutMs = link::kReplyTimeoutMs;
    std::function<bool(const QString&)> versionTest;

    std::unique_ptr<Transport> transport;
    bool transportIsSim = false;
    PortSettings openedWith;
    QTimer timer;
    QElapsedTimer lineClockStart;
    Operation operation = Read;
    // Used by the next start() only, which clears it.
    bool followsExchange = false;
    // writeImage stays set across starts, while writeBase is dropped by every start().
    std::optional<link::Image> writeImage;
    std::optional<link::Image> writeBase;
    Refusal refusal = Refusal::None;  // why the radio's identity was refused in this exchange
    bool running = false;             // between start() and the end of the exchange
    bool asking = false;              // a LinkUi question is open (maybe in a modal loop)
    bool dying = false;
    QString lastOpenError;

    // ---- the line ----
    bool openLine(const PortSettings& s, QString* reason, bool* permission) {
        // A line already open with identical settings is reused as it is; any difference in port,
        // handshaking or stop bits opens again.
        if (transport && transport->isOpen() && openedWith == s) return true;
        const bool sim = IsSimPort(s.port);
        // A new transport object is made only when there is none or the port switches between the
        // simulated radio and a serial device; otherwise the existing one is reopened with the new
        // settings.
        if (!transport || sim != transportIsSim) {
            closeLine();
            // We may be inside one of its signals: let it go once that has returned.
            if (transport) transport.release()->deleteLater();
            if (sim) transport = std::make_unique<SimTransport>(simMemoryPath);
            else {
                auto serial = std::make_unique<SerialTransport>();
                serial->setSysfsRoot(sysfsRoot);
                transport = std::move(serial);
            }
            transportIsSim = sim;
            // Connected with q as context, so the slots stop firing once the session is gone.
            QObject::connect(transport.get(), &Transport::replyReceived, q,
                             [this](const QByteArray& b) { onReply(b); });
            QObject::connect(transport.get(), &Transport::lineLost, q,
                             [this](const QString& reason) { onLineLost(reason); });
        }
        const bool ok = transport->open(s, reason, permission);
        // openedWith changes only on success, so a failed open never passes the reuse check above.
        if (ok) openedWith = s;
        return ok;
    }

    void closeLine() {
        timer.stop();
        if (transport) transport->close();
    }

    void onReply(const QByteArray& bytes) {
        if (!running || asking || dying) return;
        engine.onReply(link::Bytes(bytes.begin(), bytes.end()));
    }

    // Unlike replies and timeouts, a lost line reaches the engine even while a question is open.
    void onLineLost(const QString& reason) {
        if (!running || dying) return;
        engine.onLineLost(reason.toStdString());
    }

    void onTimeout() {
        if (!running || asking || dying) return;
        engine.onTimeout();
    }

    // ---- EngineHost ----
    void send(const link::Bytes& frame, int expectedReply) override {
        if (!transport) return;
        transport->sendFrame(
            QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size())),
            expectedReply);
    }
    std::size_t discardedOnSend() override { return transport ? transport->clearedOnSend() : 0; }
    // Restarted with the current timeoutMs for every armed frame; disarmReplyTimer and askUi stop
    // it.
    void armReplyTimer() override { timer.start(timeoutMs); }
    // A serial port carries bytes at line speed; the built-in simulated radio answers at
    // once and has no line time. Bytes are judged when they reach us, which is never
    // before they crossed the line. The slack covers a radio's turn-around and what a USB
    // adapter and the event loop add before the bytes are ours (an adapter alone may hold
    // them 16 ms); it is also how long a stray 0x06 may pass for an answer, so it stays
    // well inside the reply window.
    std::optional<LineClock> lineClock() override {
        if (!transport || transportIsSim) return std::nullopt;
        using std::chrono::microseconds;
        // The slack is a third of the reply window, capped at 100 ms: timeoutMs 300 gives 100 ms,
        // timeoutMs 90 gives 30 ms.
        const microseconds slack =
            std::min<microseconds>(std::chrono::milliseconds(100), std::chrono::milliseconds(timeoutMs) / 3);
        // nsecsElapsed is divided by 1000 to give microseconds since the clock's start.
        return LineClock{microseconds(lineClockStart.nsecsElapsed() / 1000), slack};
    }
    void disarmReplyTimer() override { timer.stop(); }

    // Called by the engine, for example during the port search: a failure is handed back as text
    // for the engine to report instead of being shown here, and the system's reason is kept for
    // lastOpenError().
    link::OpenResult openPort(const link::LinkSettings& s) override {
        QString reason;
        bool permission = false;
        const PortSettings p = fromLink(s);
        if (openLine(p, &reason, &permission)) return {true, {}};
        lastOpenError = reason;
        return {false, OpenFailureDetail(p.port, reason, permission, language).toStdString()};
    }
    void closePort() override { closeLine(); }
    std::vector<std::string> listPorts() override {
        std::vector<std::string> out;
        // Ports given through setSearchPorts replace the system's list, even when that list is
        // empty.
        for (const QString& p : searchPorts ? *searchPorts : SystemPorts()) out.push_back(p.toStdString());
        return out;
    }
    void saveLinkSettings(const link::LinkSettings& s) override {
        // The found settings become this session's port, so a later openLink() uses them.
        port = fromLink(s);
        emit q->settingsFound(port);
    }

    int askUi(const QString& text, int buttons, Icon icon) {
        // Stopping the timer first keeps a timeout from reaching the engine while the user
        // answers, and asking drops the replies that arrive meanwhile.
        timer.stop();
        asking = true;
        const int answer = ui.ask(text, buttons, icon);
        asking = false;
        return answer;
    }
    void showMessage(const link::Prompt& p) override {
        // The refusal is recorded before the dying check, so refusal() is correct even when the
        // message is never shown.
        if (p.kind == link::Prompt::Kind::Catalogue && p.notice.id == i18n::Msg::ModelError)
            refusal = Refusal::Model;
        if (p.kind == link::Prompt::Kind::Catalogue && p.notice.id == i18n::Msg::BandError)
            refusal = Refusal::Band;
        if (dying) return;
        askUi(QString::fromStdString(link::RenderPrompt(p, language)), Ok, p.icon);
    }
    void ask(const link::Prompt& p) override {
        // Any version question marks the exchange as refused for its version, whatever the answer.
        if (p.kind == link::Prompt::Kind::VersionQuestion) refusal = Refusal::Version;
        int answer = Cancel;
        if (!dying) answer = askUi(QString::fromStdString(link::RenderPrompt(p, language)), p.buttons, p.icon);
        // Only a button that was offered counts; anything else is the safe way out.
        if (!(answer & p.buttons)) answer = (p.buttons & Cancel) ? Cancel : No;
        // The engine is always answered, even while dying, where the answer is Cancel or No.
        engine.answer(answer);
    }
    void progress(int percent) override {
        if (!dying) emit q->progress(percent);
    }
    void portSearchActive(bool on) override {
        if (!dying) emit q->searching(on);
    }
    void checkingPass() override {
        if (!dying) emit q->checking();
    }
    bool versionAccepted(const std::string& tag) override {
        return versionTest ? versionTest(QString::fromStdString(tag)) : tag == "Z700";
    }
    void launchRelease(const std::string& tag) override {
        if (!dying) ui.startRelease(QString::fromStdString(tag));
    }
    void aboutToDecode() override {
        if (!dying) emit q->aboutToApplyRead();
    }
    // The line is closed before finished is emitted. Clearing running makes this emit at most once
    // per start, and never during destruction.
    void exchangeEnded(link::CommMode, bool success) override {
        closeLine();
        const bool wasRunning = running;
        running = false;
        if (!dying && wasRunning) emit q->finished(success);
    }

    // An adapter that still holds every reply for its latency timer is worth a word, once
    // per port: the exchange works, only several seconds slower.
    void noticeAdapterLatency() {
        if (!transport) return;
        const auto ms = transport->adapterLatencyMs();
        // Nothing is shown when the latency is unknown or at most 1 ms, or when this device path
        // has already had its notice.
        if (!ms || *ms <= 1 || !FirstLatencyNotice(DevicePath(port.port))) return;
        askUi(LatencyNotice(port.port, *ms, language), Ok, Icon::Warning);
    }

    void showOpenFailure(const QString& detail) {
        QString text = QString::fromStdString(i18n::Text(i18n::Msg::PortError, language));
        // The system's detail goes on its own line and the client's hint after a blank line.
        if (!detail.isEmpty()) text += QLatin1Char('\n') + detail;
        if (!openFailureHint.isEmpty()) text += QStringLiteral("\n\n") + openFailureHint;
        askUi(text, Ok, Icon::Critical);
    }
};

LinkSession::LinkSession(Document& doc, LinkUi& ui, i18n::Language language, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(this, doc, ui, language)) {}

LinkSession::~LinkSession() {
    // dying is set before aborting, so the engine's closing callbacks neither show messages nor
    // emit signals.
    d->dying = true;
    if (d->engine.busy()) d->engine.abort();
    d->closeLine();
}

void LinkSession::setPort(const PortSettings& settings) { d->port = settings; }
PortSettings LinkSession::port() const { return d->port; }
void LinkSession::setSimMemoryPath(const QString& path) { d->simMemoryPath = path; }
void LinkSession::setSysfsRoot(const QString& root) { d->sysfsRoot = root; }
void LinkSession::setSearchPorts(const QStringList& ports) { d->searchPorts = ports; }
void LinkSession::setOpenFailureHint(const QString& hint) { d->openFailureHint = hint; }
void LinkSession::setReplyTimeout(int ms) { d->timeoutMs = ms; }
void LinkSession::setVersionTest(std::function<bool(const QString&)> accepted) {
    d->versionTest = std::move(accepted);
}

bool LinkSession::openLink(Operation op) {
    d->operation = op;
    // Only a write that encodes the working record is checked here; a fixed image from
    // setWriteImage goes out without encoding.
    if (op == Write && !d->writeImage) {
        // A record the radio cannot take is refused before the port is touched.
        if (const auto err = link::CheckEncodable(d->doc.working)) {
            d->askUi(QString::fromStdString(link::EncodeErrorText(*err, d->language)), Ok, Icon::Critical);
            return false;
        }
    }
    QString reason;
    bool permission = false;
    if (d->openLine(d->port, &reason, &permission)) {
        // Only a line that opened gets the adapter latency notice.
        d->noticeAdapterLatency();
        return true;
    }
    d->lastOpenError = reason;
    d->showOpenFailure(OpenFailureDetail(d->port.port, reason, permission, d->language));
    return false;
}

bool LinkSession::confirm() {
    // The identity-area read proceeds with no question.
    if (d->operation == IdentityArea) return true;
    const auto msg = d->operation == Read ? i18n::Msg::ReadQuestion : i18n::Msg::WriteQuestion;
    const int answer = d->askUi(QString::fromStdString(i18n::Text(msg, d->language)), Ok | Cancel, Icon::Question);
    if (answer == Ok) return true;
    // Any answer other than Ok, Cancel or otherwise, closes the line.
    d->closeLine();
    return false;
}

void LinkSession::start() {
    d->engine.setConfirmStart(false);
    d->engine.setSettings(toLink(d->port));
    d->engine.setFollowsExchange(d->followsExchange);
    // Consumed here, so the next start() assumes a fresh radio again.
    d->followsExchange = false;
    // Reset per exchange, so refusal() describes only this one.
    d->refusal = Refusal::None;
    d->running = true;
    bool started = false;
    switch (d->operation) {
    case Read: started = d->engine.startRead(d->doc); break;
    case Write:
        // The base applies only when the record is encoded; with a fixed write image it is dropped
        // unused.
        if (d->writeBase && !d->writeImage) d->engine.setWriteBase(*d->writeBase);
        d->writeBase.reset();
        started = d->writeImage ? d->engine.startWriteImage(d->doc, *d->writeImage) : d->engine.startWrite(d->doc);
        break;
    case IdentityArea: started = d->engine.startIdentityRead(d->doc); break;
    // Neither mode starts anything, so the refused path below posts finished(false).
    case Idle:
    case PortSearch: break;
    }
    // If running is already false, the engine ended the exchange during the call and exchangeEnded
    // has emitted finished, so no second one is posted. Otherwise finished(false) waits for the
    // event loop, and start() returns before the client sees it.
    if (!started && d->running) {
        // Refused before anything was sent; the engine has said why.
        d->running = false;
        d->closeLine();
        QTimer::singleShot(0, this, [this] { emit finished(false); });
    }
}

void LinkSession::abort() {
    // With no exchange in flight, abort only closes the line.
    if (d->engine.busy()) d->engine.abort();
    else d->closeLine();
}

void LinkSession::requestStop() {
    // Does nothing when the engine is idle; a running exchange then ends through exchangeEnded.
    if (d->engine.busy()) d->engine.requestStop();
}

void LinkSession::setFollowsExchange(bool on) { d->followsExchange = on; }
void LinkSession::setWriteImage(const std::array<uint8_t, 8192>& image) { d->writeImage = image; }
void LinkSession::setWriteBase(const std::array<uint8_t, 8192>& image) { d->writeBase = image; }
bool LinkSession::stopped() const { return d->engine.stopped(); }
bool LinkSession::partlyWritten() const { return d->engine.partlyWritten(); }
bool LinkSession::refused() const { return d->refusal != Refusal::None; }
LinkSession::Refusal LinkSession::refusal() const { return d->refusal; }
QString LinkSession::radioModel() const {
    // Both model and version stay empty until the engine has an identity model, even if a version
    // tag arrived.
    if (d->engine.identModel().empty()) return {};
    return QString::fromStdString(ModelDisplayName(d->engine.identModel()));
}
QString LinkSession::radioVersion() const {
    if (d->engine.identModel().empty()) return {};
    return QString::fromStdString(CutText(d->engine.identVersion()));
}

QString LinkSession::failureReason() const {
    return QString::fromStdString(link::FailureReason(d->engine.failure(), d->language));
}
QString LinkSession::endFrameText() const {
    // The end frame is described only after a failure; any other end gives an empty string.
    if (d->engine.failure().kind == link::LinkFailure::Kind::None) return {};
    return QString::fromStdString(link::EndFrameText(d->engine.endFrame(), d->language));
}

bool LinkSession::isRunning() const { return d->running; }
const std::array<uint8_t, 8192>& LinkSession::image() const { return d->engine.image(); }
bool LinkSession::isOpen() const { return d->transport && d->transport->isOpen(); }
QString LinkSession::lastOpenError() const { return d->lastOpenError; }

}  // namespace rq::linkqt
