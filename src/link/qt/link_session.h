// One exchange with a radio on real events: owns the line (a serial device, or the
// built-in simulated radio for the port "sim"), drives the protocol engine from the line's
// replies and a 300 ms reply timer, and reports to its client.
//
// The client (the main window, or the command line) does, in this order:
//   LinkSession s(doc, ui, language);
//   s.setPort({port, handshaking, stopBits});
//   if (!s.openLink(LinkSession::Read)) return;   // the port message was shown through ui
//   if (!s.confirm()) return;                     // Read/Write question; Cancel closes the port
//   ... show the progress window ...
//   s.start();                                    // returns at once; the exchange runs on events
// and then waits for finished(ok). Between openLink() and finished() the session must stay
// alive; it closes the line itself at the end. The identity-area read asks no question:
// openLink(IdentityArea) then start().
//
// What the client sees during the exchange:
//   progress(percent)         0..100 for reads and writes (0 again when the transfer restarts)
//   searching(bool)           the automatic port search began / ended (progress caption)
//   checking()                the line showed stray bytes: the radio is read once more
//                             before success is told (progress starts again; caption)
//   settingsFound(settings)   the search found the radio; the client stores "comPort",
//                             "Handshaking" and "StopBit"
//   aboutToApplyRead()        a read succeeded and the image is about to be decoded into
//                             the document: close the editor windows now
//   finished(ok)              the exchange ended and the line is closed. On a successful read
//                             the working record holds the radio's data; on a successful
//                             identity read doc.identity holds the manufacturing record.
//                             Right after finished(true) of a read or write, the session
//                             shows "Read Data Completed." / "Write Data Completed." through
//                             LinkUi, so a client reopens its windows in the finished slot.
//                             Do not delete the session inside that slot (deleteLater is fine).
// Messages and questions of the exchange (wrong model, wrong band, incompatible version,
// "Check Connection. Retry or Cancel?") go through LinkUi in the session's language.
// Nothing in the document changes unless a read or identity read succeeds.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "i18n/buttons.h"
#include "link/engine.h"
#include "link/qt/ports.h"
#include "i18n/language.h"

namespace rq {
struct Document;
}

namespace rq::linkqt {

using i18n::Button;
using i18n::Icon;
using enum i18n::Button;

// How a session shows its messages; the GUI answers with message boxes, the command line
// on the terminal, tests from a script. Called on the session's thread; may block in a
// modal loop (replies that arrive meanwhile are dropped, the timer is stopped).
class LinkUi {
public:
    virtual ~LinkUi() = default;
    // Returns the button chosen among `buttons` (Button values combined with |).
    virtual int ask(const QString& text, int buttons, Icon icon) = 0;
    // The user answered Yes to the incompatible-version question: start the release of the
    // program that matches the radio's version tag (Version.ini business of the client).
    virtual void startRelease(const QString& versionTag) { Q_UNUSED(versionTag); }
};

class LinkSession : public QObject {
    Q_OBJECT
public:
    // The engine's exchange modes; a client asks for Read, Write or IdentityArea.
    using Operation = link::CommMode;
    using enum link::CommMode;

    LinkSession(Document& doc, LinkUi& ui, i18n::Language language, QObject* parent = nullptr);
    ~LinkSession() override;

    void setPort(const PortSettings& settings);
    PortSettings port() const;
    // Memory file of the built-in simulated radio; empty: RQ7700_SIM_MEMORY, else the
    // user's configuration folder (see SimTransport::DefaultMemoryPath).
    void setSimMemoryPath(const QString& path);
    // Where the system shows its devices, for the latency timer of a USB serial adapter;
    // "/sys" unless a test gives a folder standing in for it.
    void setSysfsRoot(const QString& root);
    // Ports the automatic search tries; by default the system's ports (SystemPorts()).
    void setSearchPorts(const QStringList& ports);
    // Reply time-out; 300 ms unless a test wants it shorter.
    void setReplyTimeout(int ms);
    // A last line for the message of a port that cannot be opened: where the program
    // that runs the exchange lets the user choose another. Empty: none.
    void setOpenFailureHint(const QString& hint);
    // Whether a radio's version tag is compatible (Version.ini); by default only "Z700".
    void setVersionTest(std::function<bool(const QString& tag)> accepted);

    // Opens the line for `op`. On failure shows "Cannot Open Communication Port." with the
    // system's reason on a second line (and how to fix a permission problem) and returns
    // false. A USB serial adapter whose latency timer stayed above 1 ms is named, with
    // its cost and the fix, the first time its port opens in this run.
    bool openLink(Operation op);
    // "Read data from radio." / "Write data to radio." + "Do you wish continue?" with OK and
    // Cancel. Cancel closes the line and returns false. Nothing to ask for IdentityArea.
    bool confirm();
    // Blanks the image (and for a write encodes the working record into it; a record that
    // cannot be encoded is refused with a message, finished(false) follows) and sends the
    // handshake. Returns at once.
    void start();
    // Ends a running exchange without success (e.g. the window is being closed).
    void abort();
    // Ends a running exchange safely (Ctrl-C, a Cancel button): the frame in flight is
    // answered or times out and the end frame takes the radio out of programming mode
    // before finished(false).
    void requestStop();

    // For the next start() only: the exchange directly follows another on this port, so
    // the radio may still be restarting after that exchange's end frame.
    void setFollowsExchange(bool on);
    // A write of exactly these bytes 0x0010-0x1DDF (a kept radio image going back),
    // instead of the working record encoded. Set before start().
    void setWriteImage(const std::array<uint8_t, 8192>& image);
    // For the next write only: the record is encoded over these bytes (the radio's memory
    // as last read or written) instead of a blank image, so what the record does not
    // describe goes back as the radio holds it.
    void setWriteBase(const std::array<uint8_t, 8192>& image);

    // After the exchange: it ended through requestStop(); a write frame went out (so a
    // failed write left the radio partly written); the radio was refused for its model,
    // band or version.
    bool stopped() const;
    bool partlyWritten() const;
    bool refused() const;
    // Why the radio was refused, when it was.
    enum class Refusal { None, Model, Band, Version };
    Refusal refusal() const;
    // What the radio said about itself in this exchange: its model as the program names
    // it ("RQ7700", or the radio's own text) and its version tag; empty before its
    // identity reply came in.
    QString radioModel() const;
    QString radioVersion() const;
    // What failed on the line, one line in the session's language ("The radio did not
    // answer block 0x1010-0x101F in 3 tries.", "The port disappeared: ..."); empty when
    // the exchange did not fail on the line. And, after such a failure, whether the end
    // frame took the radio out of programming mode (empty when no radio ever answered).
    QString failureReason() const;
    QString endFrameText() const;

    bool isRunning() const;
    bool isOpen() const;
    // The radio image of the last exchange: after a read what the radio holds, after a
    // write what was sent (backups and verified writes keep and compare it).
    const std::array<uint8_t, 8192>& image() const;
    // For diagnostics and tests: the last opening failure's system reason.
    QString lastOpenError() const;

signals:
    void progress(int percent);
    void searching(bool active);
    void checking();
    void settingsFound(const rq::linkqt::PortSettings& settings);
    void aboutToApplyRead();
    void finished(bool ok);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace rq::linkqt
