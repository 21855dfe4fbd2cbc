/*
 * Provides what the radio subcommands share: option parsing, finding the settings root and the
 * stored port, a terminal in place of the exchange's dialogs, signal handling, and the driver of
 * one exchange. RunExchange builds a TerminalUi and a GuardedExchange configured by SessionSetup.
 * It opens the link and asks the confirmation through TerminalUi in its confirming mode, then runs
 * the Qt event loop until the finished signal queues an exit. A 50 ms timer polls the
 * InterruptGuard count, so a Ctrl-C becomes a requested stop inside the loop. Port settings found
 * by a search are written back only into an existing mysetup.ini.
 */
#include "cli/cli_link.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#ifdef _WIN32
#include <io.h>
#define RQ_ISATTY _isatty
#else
#include <unistd.h>
#define RQ_ISATTY isatty
#endif

#include "codeplug/codecs.h"
#include "codeplug/datafile.h"
#include "codeplug/document.h"
#include "codeplug/ini.h"
#include "cli/cli_util.h"
#include "codeplug/versions.h"
#include "i18n/captions.h"
#include "i18n/messages.h"
#include "link/qt/backups.h"

namespace rq::cli {

namespace {

bool isTerminal(int fd) { return RQ_ISATTY(fd) != 0; }

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "rq7700-cli";
    static char* argv[] = {name, nullptr};
    // The application is created only when none exists yet. The static argc and argv outlive it,
    // as QCoreApplication needs, and it is never deleted.
    static QCoreApplication* instance = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(instance);
    return *QCoreApplication::instance();
}

std::string settingsFile(const LinkOptions& o) { return SettingsRoot(o) + "/language/mysetup.ini"; }

// The exchange's messages and questions on the terminal.
class TerminalUi final : public linkqt::LinkUi {
public:
    // The retry budget is shared by every connection prompt of the whole exchange.
    explicit TerminalUi(const LinkOptions& o) : options_(o), retriesLeft_(o.retries) {}

    bool confirming = false;
    bool refused = false;  // the confirmation could not be asked
    std::string marker;    // added to every result: nobody may take the simulated radio for theirs

    int ask(const QString& text, int buttons, linkqt::Icon icon) override {
        endProgressLine();
        std::string t = oneLine(text);
        // A plain OK box is a message: it is printed and acknowledged at once.
        if (buttons == linkqt::Ok) {
            // The marker goes at the end of the first line; without a newline find gives npos,
            // which is clamped to the size so the marker lands at the end.
            if (!marker.empty()) t.insert(std::min(t.find('\n'), t.size()), " " + marker);
            (icon == linkqt::Icon::Information && !options_.messagesToStderr ? std::cout : std::cerr)
                << t << std::endl;
            return linkqt::Ok;
        }
        // While the confirmation runs, every question with more than an OK button is answered by
        // AskConfirmation.
        if (confirming) return confirm(t);
        // With --retry 2 the first two prompts answer Retry (or OK when no Retry button is
        // offered) and the third one cancels.
        if (buttons & (linkqt::Ok | linkqt::Retry)) {
            // The connection prompt.
            const int again = (buttons & linkqt::Retry) ? linkqt::Retry : linkqt::Ok;
            const bool retry = retriesLeft_ > 0;
            if (retry) --retriesLeft_;
            std::cerr << t << (retry ? " -> retry" : " -> cancel") << std::endl;
            return retry ? again : linkqt::Cancel;
        }
        // The incompatible-version question: starting another release is a desktop
        // matter, so the command line says no and reports.
        std::cerr << t << " -> no" << std::endl;
        // No is given when it is offered, otherwise Cancel.
        return (buttons & linkqt::No) ? linkqt::No : linkqt::Cancel;
    }

    void progress(int percent) {
        // Progress is drawn only when stderr is a terminal, so redirected logs get no
        // carriage-return lines.
        if (!isTerminal(2)) return;
        const int width = 40;
        // 25 percent fills 10 of the 40 cells.
        const int filled = percent * width / 100;
        std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(),
                     std::string(width - filled, '-').c_str(), percent);
        std::fflush(stderr);
        progressShown_ = true;
    }
    // Called before any other output, so the next text does not start on the progress bar's line.
    void endProgressLine() {
        if (!progressShown_) return;
        std::fputc('\n', stderr);
        progressShown_ = false;
    }

private:
    // Only Windows line ends become "\n"; the text can still span several lines.
    static std::string oneLine(const QString& text) {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return t.toStdString();
    }

    int confirm(const std::string& question) { return AskConfirmation(question, options_, &refused); }

    const LinkOptions& options_;
    int retriesLeft_;
    bool progressShown_ = false;
};

}  // namespace

int UsageError(const std::string& command, const std::string& message) {
    std::cerr << "rq7700-cli " << command << ": " << message << "\n(`rq7700-cli " << command
              << " --help` for the options)\n";
    return 2;
}

int AskConfirmation(const std::string& question, const LinkOptions& o, bool* refused) {
    // --yes accepts without reading stdin, but the question is still logged.
    if (o.yes) {
        std::cerr << question << " -> yes (--yes)" << std::endl;
        return linkqt::Ok;
    }
    // Without a terminal on stdin no answer is read from a pipe; refused lets the caller exit 3.
    if (!isTerminal(0)) {
        std::cerr << question << "\nrq7700-cli: " << i18n::Caption("Cli.NoTerminal", o.language) << std::endl;
        if (refused) *refused = true;
        return linkqt::Cancel;
    }
    std::cerr << question << " [y/N] " << std::flush;
    std::string answer;
    // End of input counts as a refusal.
    if (!std::getline(std::cin, answer)) return linkqt::Cancel;
    // Only "y", "Y" and "yes" accept; an empty line or anything else cancels.
    return (answer == "y" || answer == "Y" || answer == "yes") ? linkqt::Ok : linkqt::Cancel;
}

bool ParseLinkOptions(const std::vector<std::string>& args, const std::set<std::string>& extraValueOptions,
                      LinkOptions& out, std::string& error) {
    // The environment's language is the default until --lang overrides it.
    out.language = LanguageFromEnvironment();
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded) {
            out.positional.push_back(a);
            continue;
        }
        // After "--" every argument is positional, even one that starts with a dash.
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const bool takesValue =
            a == "--port" || a == "--retry" || a == "--lang" || a == "--root" || extraValueOptions.count(a);
        if (a == "--yes" || a == "-y") {
            out.yes = true;
            continue;
        }
        if (a == "--verify") {
            out.verify = true;
            continue;
        }
        if (a == "--no-backup") {
            out.noBackup = true;
            continue;
        }
        if (!takesValue) {
            // A lone "-" counts as a positional argument.
            if (a.size() > 1 && a[0] == '-') {
                error = "unknown option " + a;
                return false;
            }
            out.positional.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        const std::string v = args[++i];
        // Every --port is appended to ports, while port keeps only the last one.
        if (a == "--port") {
            out.port = v;
            out.ports.push_back(v);
        } else if (a == "--retry") {
            // A value ParseInt16 cannot read, or a negative one, is refused.
            const auto n = ParseInt16(v);
            if (!n || *n < 0) {
                error = "--retry needs a count";
                return false;
            }
            out.retries = *n;
        } else if (a == "--lang") {
            if (v == "en" || v == "1") out.language = i18n::English;
            else if (v == "zh" || v == "2") out.language = i18n::Chinese;
            else {
                error = "--lang needs en or zh";
                return false;
            }
        } else if (a == "--root") {
            out.root = v;
        } else {
            // Extra options are stored under their full spelling; when repeated, the last value
            // wins.
            out.values[a] = v;
        }
    }
    return true;
}

std::string ProgramFolder() {
    app();
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string SettingsRoot(const LinkOptions& o) {
    // A relative --root is made absolute against the current directory.
    if (!o.root.empty()) return QDir(QString::fromStdString(o.root)).absolutePath().toStdString();
    const QString portable = QString::fromStdString(SettingsRootFolder(ProgramFolder()));
    if (QFileInfo::exists(portable + QStringLiteral("/Version.ini")) ||
        QFileInfo(portable + QStringLiteral("/language")).isDir())
        return portable.toStdString();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Used when Qt reports no configuration location.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return (base + QStringLiteral("/rq7700")).toStdString();
}

linkqt::PortSettings ChosenPort(const LinkOptions& o) {
    linkqt::PortSettings p;
    const auto ini = IniFile::Load(settingsFile(o));
    if (ini) {
        if (const auto v = ini->Get("language", "Handshaking")) {
            const auto n = ParseInt16(*v);
            // Only 0 to 3 is taken; any other value keeps the default.
            if (n && *n >= 0 && *n <= 3) p.handshaking = *n;
        }
        // Any StopBit other than 2, an unreadable one included, becomes 1.
        if (const auto v = ini->Get("language", "StopBit")) p.stopBits = ParseInt16(*v) == 2 ? 2 : 1;
    }
    // --port wins over the stored comPort, and the stored handshaking and stop bits still apply to
    // it.
    if (!o.port.empty()) {
        p.port = QString::fromStdString(o.port);
    } else if (const auto v = ini ? ini->Get("language", "comPort") : std::nullopt) {
        p.port = linkqt::PortFromSetting(QString::fromStdString(*v));
    }
    return p;
}

namespace {

// Set by SIGINT and SIGTERM; the event loop looks at it often and stops the exchange
// safely. A second signal does not wait for that.
std::atomic<int> interrupts{0};

extern "C" void onInterrupt(int) {
    // fetch_add returns the earlier count, so the first signal is only counted and the second one
    // exits at once with 130, skipping destructors and atexit handlers.
    if (interrupts.fetch_add(1) > 0) std::_Exit(kInterruptedStatus);
}

}  // namespace

InterruptGuard::InterruptGuard() {
    // Reset so that a signal caught during an earlier exchange does not count for this one.
    interrupts = 0;
    oldInt_ = std::signal(SIGINT, onInterrupt);
    oldTerm_ = std::signal(SIGTERM, onInterrupt);
}

InterruptGuard::~InterruptGuard() {
    std::signal(SIGINT, oldInt_);
    std::signal(SIGTERM, oldTerm_);
}

bool InterruptGuard::raised() const { return interrupts.load() > 0; }

bool StandardErrorIsTerminal() { return isTerminal(2); }

namespace {

// What every session of an exchange is set up with: the port, the search's bounds and
// the radio versions this program writes.
linkqt::GuardedExchange::Configure SessionSetup(const linkqt::PortSettings& port, const VersionTable& versions,
                                                bool named) {
    return [port, versions, named](linkqt::LinkSession& s) {
        s.setPort(port);
        // A port named on the command line is that port: the search tries its other
        // settings but never opens another device.
        if (named) s.setSearchPorts({port.port});
        // Each version tag the radio reports is cut and checked against kDataVersion in the loaded
        // table.
        s.setVersionTest([versions](const QString& tag) {
            return versions.IsCompatible(kDataVersion, CutText(tag.toStdString()));
        });
        if (const QString ms = qEnvironmentVariable("RQ7700_REPLY_TIMEOUT_MS"); !ms.isEmpty()) {
            // A shorter reply time-out makes the port search over many ports bearable on a
            // line known to answer quickly (a pseudo-terminal); 300 ms otherwise.
            if (const int v = ms.toInt(); v > 0) s.setReplyTimeout(v);
        }
    };
}

// The settings a port search found, kept where the settings already live; the command
// line creates no settings file of its own.
void KeepFoundSettings(const LinkOptions& o, const linkqt::PortSettings& s) {
    const std::string path = settingsFile(o);
    auto ini = IniFile::Load(path);
    // Without an existing settings file nothing is written.
    if (!ini) return;
    ini->Set("language", "comPort", linkqt::SettingFromPort(s.port).toStdString());
    ini->Set("language", "Handshaking", std::to_string(s.handshaking));
    ini->Set("language", "StopBit", std::to_string(s.stopBits));
    ini->Save(path);
}

}  // namespace

int RunExchange(linkqt::LinkSession::Operation op, Document& doc, const LinkOptions& o,
                const std::optional<std::array<uint8_t, 8192>>& exactImage) {
    app();
    TerminalUi ui(o);
    const linkqt::PortSettings port = ChosenPort(o);
    // When neither the option nor the settings name a port, nothing is opened.
    if (port.port.isEmpty()) {
        std::cerr << "rq7700-cli: " << i18n::Caption("Cli.NoPort", o.language) << "\n";
        return 1;
    }
    // On the simulated port every result message carries the marker.
    if (linkqt::IsSimPort(port.port)) ui.marker = i18n::Caption("Link.SimulatedRadio", o.language);
    const bool named = !o.port.empty();
    const VersionTable versions = LoadVersionTable(SettingsRoot(o));
    linkqt::GuardOptions guard;
    guard.verify = o.verify;
    guard.backupBeforeWrite = !o.noBackup;
    guard.exactImage = exactImage;
    linkqt::GuardedExchange session(doc, ui, o.language, guard, SessionSetup(port, versions, named));

    bool ok = false;
    QObject::connect(&session, &linkqt::GuardedExchange::progress, [&ui](int p) { ui.progress(p); });
    QObject::connect(&session, &linkqt::GuardedExchange::searching, [&ui, &o](bool on) {
        if (!on) return;
        ui.endProgressLine();
        std::cerr << i18n::Caption("FrmProgress.Search", o.language) << std::endl;
    });
    QObject::connect(&session, &linkqt::GuardedExchange::checking, [&ui, &o] {
        ui.endProgressLine();
        std::cerr << i18n::Caption("FrmProgress.Check", o.language) << std::endl;
    });
    QObject::connect(&session, &linkqt::GuardedExchange::settingsFound,
                     [&o](const linkqt::PortSettings& s) { KeepFoundSettings(o, s); });
    QObject::connect(&session, &linkqt::GuardedExchange::finished, [&](bool success) {
        ui.endProgressLine();
        ok = success;
        // Let the completion message come through before the loop ends.
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    });

    // When the link cannot be opened, nothing is confirmed or started.
    if (!session.openLink(op)) return 1;
    // The flag routes the confirmation's question to AskConfirmation instead of the other prompt
    // answers.
    ui.confirming = true;
    const bool go = session.confirm();
    ui.confirming = false;
    // Exit 3 when no terminal was there to ask, 1 when the answer was no.
    if (!go) return ui.refused ? 3 : 1;
    InterruptGuard interrupt;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!interrupt.raised()) return;
        watch.stop();
        ui.endProgressLine();
        session.requestStop();
    });
    watch.start(50);
    session.start();
    // Returns when the finished handler's queued exit runs.
    QCoreApplication::exec();
    ui.endProgressLine();
    // A stopped session, or a failure after a signal, exits 130; an interrupt that arrives after
    // success still returns 0.
    if (session.stopped() || (interrupt.raised() && !ok)) return kInterruptedStatus;
    // A failure on the line has said so with its reason; any other failed read (a radio
    // refused for its model) still leaves the user asking whether the file was written.
    if (!ok && op == linkqt::LinkSession::Read && session.failureReason().isEmpty())
        std::cerr << i18n::Caption("Link.ReadNothing", o.language) << std::endl;
    return ok ? 0 : 1;
}

}  // namespace rq::cli
