// One data file written to many radios at once, one line each.
//
// Every radio gets its own guarded exchange (its own engine, identity check, before-write
// backup and verification) on its own port, all running side by side in the one event
// loop: the engine owns no thread, so the only thing they share is the program's own
// work between replies. A radio that is refused or fails ends alone; the others go on.
//
// Nobody is asked anything while the fleet runs: the caller asks its one confirmation
// before start(), a radio that stops answering is given up (after `retries` repeats), an
// incompatible version is answered No, and every message an exchange would show is kept
// with its radio instead, for the caller to show after.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "codeplug/document.h"
#include "link/qt/backups.h"

namespace rq::linkqt {

struct FleetOptions {
    GuardOptions guard;   // backups folder, verify, backup before writing
    int handshaking = 0;  // of every line
    int stopBits = 1;
    int retries = 0;  // "Check Connection. Retry or Cancel?" answered Retry this often
};

class FleetWrite : public QObject {
    Q_OBJECT
public:
    enum class Result { Waiting, Running, Written, Verified, Refused, Failed, Stopped };

    struct Radio {
        QString port;
        Result result = Result::Waiting;
        int percent = 0;
        bool searching = false;  // it did not answer on its settings: the others are tried
        QString model;           // as the radio named itself; empty when it never did
        QString version;         // its version tag
        QString reason;          // why it was refused or failed, one line
        bool partlyWritten = false;
        QString backup;        // image of what it held before this write, when kept
        qint64 ms = 0;         // from the start to its end
        QStringList messages;  // what its exchange said, in order
    };

    // `configure` sets up every session of every radio (simulated radio, version test,
    // reply time-out); the fleet then gives each its own port and keeps any port search
    // on that one port, so that no radio's search opens another radio's line.
    FleetWrite(const Document& doc, const QStringList& ports, int language, FleetOptions options,
               GuardedExchange::Configure configure, QObject* parent = nullptr);
    ~FleetWrite() override;

    // Why the document cannot go to any radio (a value the radio cannot hold); empty when
    // it can. Asked before start(): then nothing is opened.
    QString recordRefusal() const;

    // Opens every line and starts every write; returns at once. A fleet runs once.
    void start();
    // Every running write ends safely (the radios taken out of programming mode).
    void requestStop();
    bool isRunning() const { return running_; }

    const std::vector<Radio>& radios() const { return radios_; }
    // Every radio written, and verified when that was asked.
    bool allWritten() const;

    // The result column: "written", "refused: another model", "failed: ...; partly
    // written, backup NAME" in the fleet's language.
    QString resultText(const Radio& r) const;
    // The port, model, version, result and time of every radio as a text table, its
    // columns lined up for a terminal.
    QString table() const;

signals:
    void radioChanged(int index);
    void finished(bool allWritten);

private:
    class RadioUi;
    void conclude(int index, bool ok);
    void checkEnd();
    QString caption(const char* key) const;

    Document doc_;
    i18n::Language language_;
    FleetOptions options_;
    GuardedExchange::Configure configure_;
    std::vector<Radio> radios_;
    std::vector<std::unique_ptr<Document>> docs_;
    std::vector<std::unique_ptr<RadioUi>> uis_;
    std::vector<GuardedExchange*> exchanges_;
    std::vector<QElapsedTimer> clocks_;
    bool running_ = false;
};

}  // namespace rq::linkqt
