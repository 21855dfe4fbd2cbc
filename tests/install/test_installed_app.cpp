// The desktop program started from an installed prefix (bin/ beside share/rq7700) by a
// user with nothing configured: it reads the built-in simulated radio, saves the data to
// a file of the user's choosing and closes, and the prefix is left exactly as it was,
// even though it is writable here.
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/app_context.h"
#include "app/document_commands.h"
#include "app/main_window.h"
#include "app/radio_commands.h"
#include "ui/scripted_prompter.h"

using namespace rq;

namespace {

// Every file and folder under `root` with its size and modification time.
QStringList Listing(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        out << QString("%1 %2 %3").arg(fi.filePath()).arg(fi.size()).arg(fi.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}

}  // namespace

class InstalledAppTest : public QObject {
    Q_OBJECT

public:
    explicit InstalledAppTest(QString config) : config_(std::move(config)) {}

private slots:
    void readSaveAndCloseLeaveThePrefixAlone() {
        QTemporaryDir dir;
        const QString prefix = dir.path() + "/usr";
        QVERIFY(QDir().mkpath(prefix + "/bin"));
        QVERIFY(QDir().mkpath(prefix + "/share/rq7700"));
        QVERIFY(QFile::copy(RQ_SOURCE_DIR "/packaging/Version.ini", prefix + "/share/rq7700/Version.ini"));
        const QStringList installed = Listing(prefix);

        ui::ScriptedPrompter prompter;
        app::AppContext ctx;
        app::StartupOptions options;
        options.programDir = prefix + "/bin";
        app::Startup(ctx, options);
        QCOMPARE(ctx.paths.dataFolder(), prefix + "/share/rq7700");
        QCOMPARE(ctx.paths.settingsRoot, config_ + "/rq7700");
        QVERIFY(QFileInfo::exists(config_ + "/rq7700/language/mysetup.ini"));
        QVERIFY(ctx.positionStore.startsWith(config_ + "/"));
        // The shipped table is the one in force: this release's own data is compatible.
        QVERIFY(ctx.versions.IsCompatible("Z700", "Z700"));

        // The port the user picks in the port dialog.
        ctx.settings.comPort = "sim";
        const QString saved = dir.path() + "/home/radio.dat";
        QVERIFY(QDir().mkpath(dir.path() + "/home"));
        {
            app::MainWindow w(ctx);
            w.chooseSaveFile = [&](const QString&, const QString&, const QString&) { return saved; };
            w.show();
            QSignalSpy done(&w.radio(), &app::RadioCommands::exchangeFinished);
            w.findChild<QAction*>("mnuReadFromRadio")->trigger();
            QVERIFY(!done.isEmpty() || done.wait(30000));
            QVERIFY(done.first().at(1).toBool());
            QCOMPARE(prompter.texts.last(), QString("Read Data Completed."));
            QVERIFY(w.documents().fileSaveAs());
            QVERIFY(w.close());
        }
        QCOMPARE(QFileInfo(saved).size(), qint64(18863));
        // The simulated radio keeps its memory with the user's settings too.
        QVERIFY(QFileInfo::exists(config_ + "/rq7700/sim-radio.bin"));
        QVERIFY(QFileInfo::exists(ctx.positionStore));
        QCOMPARE(Listing(prefix), installed);
    }

private:
    QString config_;
};

int main(int argc, char** argv) {
    // The user's configuration folder, set before Qt settles where per-user files go.
    QTemporaryDir home;
    const QString config = home.path() + "/.config";
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qunsetenv("RQ7700_SIM_MEMORY");
    QApplication app(argc, argv);
    QApplication::setApplicationName(app::kApplicationTitle);
    QApplication::setOrganizationName("Omvarde");
    InstalledAppTest test(config);
    return QTest::qExec(&test, argc, argv);
}

#include "test_installed_app.moc"
