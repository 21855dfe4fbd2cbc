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

#include "app/app_context.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(rq::app::kApplicationTitle);
    QApplication::setApplicationDisplayName(rq::app::kApplicationTitle);
    QApplication::setOrganizationName("Omvarde");
    // Matches the menu entry, so a Wayland desktop shows its icon and name for the window.
    QApplication::setDesktopFileName("rq7700");

    QCommandLineParser parser;
    parser.setApplicationDescription("Programs the Omvarde RQ-7700 transceiver over a serial cable.");
    parser.addHelpOption();
    QCommandLineOption root("root", "Keep settings and Version.ini under DIR.", "DIR");
    parser.addOption(root);
    // Lets a smoke test (or a packaging check) start the real program and see it end by
    // itself, the way a user closing the window would.
    QCommandLineOption quitAfter("quit-after", "Close the program after MS milliseconds (status 3 if it stays open).", "MS");
    parser.addOption(quitAfter);
    // For the benchmark: how long until the user sees something, and until they can work.
    QCommandLineOption timing("timing", "Print start-up times on stderr.");
    parser.addOption(timing);
    parser.addPositionalArgument("file", "A data file (*.dat) to open.", "[file]");
    parser.process(app);
    if (parser.isSet(quitAfter)) {
        bool ok = false;
        const int ms = parser.value(quitAfter).toInt(&ok);
        if (!ok || ms < 0) parser.showHelp(2);
        QTimer::singleShot(ms, &app, [] {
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
    options.rootOverride = parser.value(root);
    options.systemLanguage = rq::app::SystemLanguageOf(QLocale::system());
    rq::app::Startup(ctx, options);
    // A program folder without its pictures still works, but it is a broken install:
    // say so where a packager or a user starting it from a terminal sees it.
    for (const char* name : {"StartE.jpg", "StartC.jpg", "PIC/BK_1.jpg", "PIC/BK_2.jpg"}) {
        if (!QFileInfo::exists(ctx.paths.pictureFile(name)))
            qWarning("rq7700: missing program file %s", qPrintable(ctx.paths.pictureFile(name)));
    }

    std::unique_ptr<rq::app::frmMain> main;
    auto* splash = new rq::app::frmSplash(ctx.paths.dataFolder(), ctx.settings.CurrentLanguage);
    QObject::connect(splash, &rq::app::frmSplash::finished, [&] {
        main = std::make_unique<rq::app::frmMain>(ctx);
        main->show();
        main->activateWindow();
        if (parser.isSet(timing)) {
            // Queued behind the show events, so it fires once the window has been laid out and painted.
            QTimer::singleShot(0, qApp, [&sinceStart] {
                std::fprintf(stderr, "main window ready: %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
            });
        }
        if (!parser.positionalArguments().isEmpty()) main->openFile(QFileInfo(parser.positionalArguments().first()).absoluteFilePath());
    });
    splash->show();
    splash->repaint();
    if (parser.isSet(timing))
        std::fprintf(stderr, "first window shown: %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
    return app.exec();
}
