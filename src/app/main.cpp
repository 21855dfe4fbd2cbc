// rq7700: the desktop programmer. Start-up steps, then the splash window, then the main
// window.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <optional>

#include "app/app_context.h"
#include "app/document_commands.h"
#include "app/main_window.h"
#include "app/splash_window.h"
#include "ui/about.h"
#include "ui/menu_speech.h"
#include "ui/toolkit_language.h"

namespace {

struct Arguments {
    QString root;
    int quitAfterMs = -1;
    bool timing = false;
    QStringList files;
};

// The command line is read before QApplication exists, so that --help, --version and a
// mistyped option answer on a machine without a display (over ssh, in a package check)
// instead of failing to find one. Returns the exit status when the program is to stop.
std::optional<int> ParseArguments(int argc, char** argv, Arguments& out) {
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName("rq7700");
    QCoreApplication::setApplicationVersion(RQ_VERSION_TEXT);

    QCommandLineParser parser;
    parser.setApplicationDescription("Programs the Omvarde RQ-7700 transceiver over a serial cable.");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption root("root", "Keep settings and Version.ini under DIR.", "DIR");
    parser.addOption(root);
    // Lets a smoke test (or a packaging check) start the real program and see it end by
    // itself, the way a user closing the window would.
    QCommandLineOption quitAfter("quit-after",
                                 "Close the program after MS milliseconds (status 3 if it stays open).", "MS");
    parser.addOption(quitAfter);
    // For the benchmark: how long until the user sees something, and until they can work.
    QCommandLineOption timing("timing", "Print start-up times on stderr.");
    parser.addOption(timing);
    parser.addPositionalArgument("file", "A data file (*.dat) to open.", "[file]");
    // Qt's own options (-platform offscreen, -style ...) are QApplication's to take later;
    // known here only so they are not refused as mistakes.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "geometry", "qwindowicon", "icon", "qwindowtitle", "title", "display", "name",
                             "session", "style", "stylesheet", "qmljsdebugger"}) {
        QCommandLineOption qt(name, QString(), "value");
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption qt(name);
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }

    const auto usageError = [](const QString& message) {
        std::fprintf(stderr, "rq7700: %s\n(`rq7700 --help` lists the options)\n", qPrintable(message));
        return 2;
    };
    if (!parser.parse(QCoreApplication::arguments())) return usageError(parser.errorText());
    if (parser.isSet(help) || parser.isSet("help-all")) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::fputs(
            "\nExit status: 0 closed normally, 2 a usage error, 3 --quit-after could not close\n"
            "the program (a question such as unsaved changes kept it open).\n",
            stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("rq7700 %s\n", RQ_VERSION_TEXT);
        return 0;
    }
    if (parser.isSet(quitAfter)) {
        bool ok = false;
        out.quitAfterMs = parser.value(quitAfter).toInt(&ok);
        if (!ok || out.quitAfterMs < 0) return usageError("--quit-after needs a number of milliseconds");
    }
    out.root = parser.value(root);
    out.timing = parser.isSet(timing);
    out.files = parser.positionalArguments();
    return std::nullopt;
}

}  // namespace

// The about box shows the same release as --version and the package.
static_assert(rq::ui::kVersionMajor == RQ_VERSION_MAJOR && rq::ui::kVersionMinor == RQ_VERSION_MINOR &&
                  rq::ui::kVersionRevision == RQ_VERSION_PATCH,
              "the about box's version differs from the project version");

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    Arguments arguments;
    if (const auto status = ParseArguments(argc, argv, arguments)) return *status;

    QApplication app(argc, argv);
    rq::ui::MakeMenusSpoken();
    QApplication::setApplicationName(rq::app::kApplicationTitle);
    // No display name: the toolkit would append it to every window title, and the main
    // window's title is the document's. Message boxes take the application name.
    QApplication::setApplicationVersion(RQ_VERSION_TEXT);
    QApplication::setOrganizationName("Omvarde");
    // Matches the menu entry, so a Wayland desktop shows its icon and name for the window.
    QApplication::setDesktopFileName("rq7700");

    if (arguments.quitAfterMs >= 0) {
        QTimer::singleShot(arguments.quitAfterMs, &app, [] {
            // A question that keeps the window open (unsaved changes) ends the run a
            // second later with status 3, so a script sees it rather than hanging.
            QTimer::singleShot(1000, qApp, [] { QCoreApplication::exit(3); });
            QApplication::closeAllWindows();
            QApplication::quit();
        });
    }

    rq::app::AppContext ctx;
    rq::app::StartupOptions options;
    options.programDir = QCoreApplication::applicationDirPath();
    options.rootOverride = arguments.root;
    options.systemLanguage = rq::app::SystemLanguageOf(QLocale::system());
    rq::app::Startup(ctx, options);
    rq::ui::SetToolkitLanguage(ctx.settings.CurrentLanguage);
    // A program folder without its pictures still works, but it is a broken install:
    // say so where a packager or a user starting it from a terminal sees it.
    for (const char* name : {"StartE.jpg", "StartC.jpg", "PIC/BK_1.jpg", "PIC/BK_2.jpg"}) {
        if (!QFileInfo::exists(ctx.paths.pictureFile(name)))
            qWarning("rq7700: missing program file %s", qPrintable(ctx.paths.pictureFile(name)));
    }

    std::unique_ptr<rq::app::MainWindow> main;
    auto* splash = new rq::app::SplashWindow(ctx.paths.dataFolder(), ctx.settings.CurrentLanguage);
    QObject::connect(splash, &rq::app::SplashWindow::finished, [&] {
        main = std::make_unique<rq::app::MainWindow>(ctx);
        main->show();
        main->activateWindow();
        if (arguments.timing) {
            // Queued behind the show events, so it fires once the window has been laid out and painted.
            QTimer::singleShot(0, qApp, [&sinceStart] {
                std::fprintf(stderr, "main window ready: %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
            });
        }
        if (!arguments.files.isEmpty())
            main->documents().openFile(QFileInfo(arguments.files.first()).absoluteFilePath());
    });
    splash->show();
    splash->repaint();
    if (arguments.timing)
        std::fprintf(stderr, "first window shown: %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
    return app.exec();
}
