// rq7700: the desktop programmer. Start-up steps, then the splash window, then the main
// window.
#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QPointer>

#include "app/app_context.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(rq::app::kApplicationTitle);
    QApplication::setApplicationDisplayName(rq::app::kApplicationTitle);
    QApplication::setOrganizationName("Omvarde");

    QCommandLineParser parser;
    parser.setApplicationDescription("Programs the Omvarde RQ-7700 transceiver over a serial cable.");
    parser.addHelpOption();
    QCommandLineOption root("root", "Keep settings and Version.ini under DIR.", "DIR");
    parser.addOption(root);
    parser.process(app);

    rq::app::AppContext ctx;
    rq::app::StartupOptions options;
    options.programDir = QCoreApplication::applicationDirPath();
    options.rootOverride = parser.value(root);
    options.systemLanguage = rq::app::SystemLanguageOf(QLocale::system());
    rq::app::Startup(ctx, options);

    std::unique_ptr<rq::app::frmMain> main;
    auto* splash = new rq::app::frmSplash(ctx.paths.programDir, ctx.settings.CurrentLanguage);
    QObject::connect(splash, &rq::app::frmSplash::finished, [&] {
        main = std::make_unique<rq::app::frmMain>(ctx);
        main->show();
        main->activateWindow();
    });
    splash->show();
    splash->repaint();
    return app.exec();
}
