// rq7700-cli write with several --port options: the same file to every radio at once.
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "cli/cli_link.h"
#include "codeplug/codecs.h"
#include "codeplug/datafile.h"
#include "codeplug/document.h"
#include "codeplug/versions.h"
#include "i18n/captions.h"
#include "i18n/messages.h"
#include "link/qt/fleet.h"

namespace rq::cli {

namespace {

// One line per radio, redrawn in place on a terminal.
class ProgressBlock {
public:
    explicit ProgressBlock(const linkqt::FleetWrite& fleet) : fleet_(fleet) {
        // The port column is as wide as the longest port name and at least 4, so the bars line up.
        for (const auto& r : fleet.radios()) portWidth_ = std::max(portWidth_, static_cast<int>(r.port.size()));
    }

    void draw() {
        if (!StandardErrorIsTerminal()) return;
        const auto& radios = fleet_.radios();
        // On a redraw the cursor first moves up one line per radio, so the new block overwrites
        // the previous one.
        if (drawn_) std::fprintf(stderr, "\x1b[%dA", static_cast<int>(radios.size()));
        for (const auto& r : radios) {
            const int width = 30;
            // Integer arithmetic rounds down: 50 percent fills 15 of the 30 cells, and 99 percent
            // fills 29.
            const int filled = r.percent * width / 100;
            const QString status = fleet_.resultText(r);
            // The carriage return and the erase-line escape clear what remains of a longer status
            // from the previous draw.
            std::fprintf(stderr, "\r\x1b[K%-*s [%s%s] %3d%% %s\n", portWidth_, r.port.toLocal8Bit().constData(),
                         std::string(filled, '#').c_str(), std::string(width - filled, '-').c_str(), r.percent,
                         status.toLocal8Bit().constData());
        }
        std::fflush(stderr);
        drawn_ = true;
    }

private:
    const linkqt::FleetWrite& fleet_;
    int portWidth_ = 4;
    bool drawn_ = false;
};

}  // namespace

int RunFleetWrite(Document& doc, const LinkOptions& o) {
    // Creates the core application before the fleet and the timers below are built.
    ProgramFolder();
    const linkqt::PortSettings stored = ChosenPort(o);
    const VersionTable versions = LoadVersionTable(SettingsRoot(o));
    QStringList ports;
    for (const std::string& p : o.ports) ports << QString::fromStdString(p);

    linkqt::FleetOptions options;
    options.guard.verify = o.verify;
    options.guard.backupBeforeWrite = !o.noBackup;
    options.handshaking = stored.handshaking;
    options.stopBits = stored.stopBits;
    options.retries = o.retries;
    // The callback is applied to each radio's session, giving all of them the same version test
    // and the same optional reply time-out.
    linkqt::FleetWrite fleet(doc, ports, o.language, options, [versions](linkqt::LinkSession& s) {
        s.setVersionTest([versions](const QString& tag) {
            return versions.IsCompatible(kDataVersion, CutText(tag.toStdString()));
        });
        if (const QString ms = qEnvironmentVariable("RQ7700_REPLY_TIMEOUT_MS"); !ms.isEmpty())
            if (const int v = ms.toInt(); v > 0) s.setReplyTimeout(v);
    });

    // A value no radio can hold is refused before any port is opened.
    if (const QString refusal = fleet.recordRefusal(); !refusal.isEmpty()) {
        std::cerr << refusal.toStdString() << std::endl;
        return 1;
    }
    QString question = QString::fromStdString(i18n::Text(i18n::Msg::WriteQuestion, o.language));
    question.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    bool refused = false;
    // Exit 3 when the confirmation could not be asked, 1 when it was declined.
    if (AskConfirmation(question.toStdString(), o, &refused) != linkqt::Ok) return refused ? 3 : 1;

    ProgressBlock block(fleet);
    QObject::connect(&fleet, &linkqt::FleetWrite::radioChanged, [&block](int) { block.draw(); });
    QObject::connect(&fleet, &linkqt::FleetWrite::finished, [] {
        // The exit is queued rather than called here, so the loop ends only after the handlers of
        // this signal have run.
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    });
    InterruptGuard interrupt;
    QTimer watch;
    // The signal handler only counts signals, so this timer polls the count every 50 ms and asks
    // for the stop from inside the event loop.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!interrupt.raised()) return;
        watch.stop();
        fleet.requestStop();
    });
    watch.start(50);
    fleet.start();
    block.draw();
    // The loop is entered only while writes are still running.
    if (fleet.isRunning()) QCoreApplication::exec();
    watch.stop();

    // What each radio's exchange said, under its port, then the table.
    for (const auto& r : fleet.radios()) {
        for (const QString& m : r.messages) {
            const QStringList lines = m.split(QLatin1Char('\n'));
            // A message of several lines gets the port before its first line, and its other lines
            // are indented four spaces.
            std::cerr << r.port.toStdString() << ": " << lines.first().toStdString() << "\n";
            for (int i = 1; i < lines.size(); ++i) std::cerr << "    " << lines[i].toStdString() << "\n";
        }
    }
    std::cerr << std::flush;
    // Only the table goes to stdout; everything else goes to stderr, so the table can be piped.
    std::cout << fleet.table().toStdString() << std::flush;
    if (fleet.allWritten()) return 0;
    // A failure that follows a Ctrl-C exits 130, any other failure exits 1.
    return interrupt.raised() ? kInterruptedStatus : 1;
}

}  // namespace rq::cli
