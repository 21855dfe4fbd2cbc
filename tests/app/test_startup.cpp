// Start-up: settings file and language, settings root, splash hand-over, the first
// document and the language applied on the first activation.
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

#include "app/splash_window.h"
#include "app/settings.h"
#include "app_fixture.h"

using namespace rq;
using rq::test::AppFixture;

class StartupTest : public QObject {
    Q_OBJECT

    static QString iniValue(const QString& path, const char* key) {
        // Every key the tests read sits in the [language] group of the INI file.
        QSettings ini(path, QSettings::IniFormat);
        return ini.value(QString("language/") + key).toString();
    }

private slots:
    void initTestCase() { test::SetUpApplication(); }

    // The columns are: the system language, the settings file text (empty means no file), the
    // expected CurrentLanguage, the expected lastAppliedLanguage, and the IsFirstRun and comPort
    // values found in the file afterwards.
    void settingsFileCases_data() {
        QTest::addColumn<int>("systemLanguage");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("lastApplied");
        QTest::addColumn<QString>("firstRunAfter");
        QTest::addColumn<QString>("portAfter");

        QTest::newRow("chinese system, first run")
            << 2 << QByteArray("[language]\nIsFirstRun=1\ncomPort=3\n") << 2 << 2 << "0"
            << "3";
        // The file's language 1 is taken, but lastAppliedLanguage stays at the system's 2 until
        // the window's first activation applies the file's language.
        QTest::newRow("chinese system, file says english")
            << 2 << QByteArray("[language]\nIsFirstRun=0\ncomPort=1\nCurrentLanguage=1\n") << 1 << 2 << "0"
            << "1";
        QTest::newRow("english system, file says chinese")
            << 1 << QByteArray("[language]\nIsFirstRun=0\nCurrentLanguage=2\n") << 2 << 1 << "0"
            << "1";
        QTest::newRow("first run ignores the file's language")
            << 1 << QByteArray("[language]\nIsFirstRun=True\nCurrentLanguage=2\n") << 1 << 1 << "0"
            << "1";
        // Language 7 is neither 1 nor 2, so the system's 2 is used and written back.
        QTest::newRow("unknown language falls back to the system's")
            << 2 << QByteArray("[language]\nIsFirstRun=0\nCurrentLanguage=7\n") << 2 << 2 << "0"
            << "1";
        // Without a file, comPort is written as "1", as in the other rows that give no port.
        QTest::newRow("no settings file") << 1 << QByteArray() << 1 << 1 << "0"
                                          << "1";
        QTest::newRow("a device instead of a number")
            << 1 << QByteArray("[language]\nIsFirstRun=0\ncomPort=ttyUSB0\nCurrentLanguage=1\n") << 1 << 1 << "0"
            << "ttyUSB0";
    }
    void settingsFileCases() {
        QFETCH(int, systemLanguage);
        QFETCH(QByteArray, ini);
        QFETCH(int, language);
        QFETCH(int, lastApplied);
        QFETCH(QString, firstRunAfter);
        QFETCH(QString, portAfter);

        AppFixture f(systemLanguage, ini);
        QCOMPARE(f.ctx.settings.CurrentLanguage, language);
        QCOMPARE(f.ctx.settings.lastAppliedLanguage, lastApplied);
        const QString file = f.ctx.paths.settingsFile();
        // The settings file always lives at <root>/language/mysetup.ini.
        QCOMPARE(file, f.root() + "/language/mysetup.ini");
        QCOMPARE(iniValue(file, "CurrentLanguage"), QString::number(language));
        QCOMPARE(iniValue(file, "comPort"), portAfter);
        // IsFirstRun is checked only for a first run or a missing file; in those rows it must have
        // been rewritten as "0".
        if (ini.contains("IsFirstRun=1") || ini.contains("True") || ini.isEmpty())
            QCOMPARE(iniValue(file, "IsFirstRun"), firstRunAfter);
    }

    void linkSettingsAreRead() {
        // comPort=4 is read back as "COM4". A name such as "sim" or "ttyUSB0" is kept as it is, as
        // the checks below and the last settingsFileCases row show.
        AppFixture f(1, "[language]\nIsFirstRun=0\ncomPort=4\nHandshaking=2\nStopBit=2\nCurrentLanguage=1\n");
        QCOMPARE(f.ctx.settings.comPort, QString("COM4"));
        QCOMPARE(f.ctx.settings.Handshaking, 2);
        QCOMPARE(f.ctx.settings.StopBit, 2);
        app::AppSettings s = f.ctx.settings;
        s.comPort = "sim";
        s.Handshaking = 1;
        s.StopBit = 1;
        app::SaveLinkSettings(f.ctx.paths.settingsFile(), s);
        // The saved link settings must survive a fresh load from the same file.
        const app::AppSettings back = app::LoadStartupSettings(f.ctx.paths.settingsFile(), i18n::English);
        QCOMPARE(back.comPort, QString("sim"));
        QCOMPARE(back.Handshaking, 1);
        QCOMPARE(back.StopBit, 1);
    }

    void systemLanguage() {
        // Only zh_CN maps to Chinese (2); zh_TW and every other locale shown map to English (1).
        QCOMPARE(app::SystemLanguageOf(QLocale("zh_CN")), 2);
        QCOMPARE(app::SystemLanguageOf(QLocale("zh_TW")), 1);
        QCOMPARE(app::SystemLanguageOf(QLocale("en_US")), 1);
        QCOMPARE(app::SystemLanguageOf(QLocale("de_DE")), 1);
    }

    void settingsRoot() {
        QTemporaryDir dir;
        const QString program = dir.path() + "/release/bin";
        QDir().mkpath(program);
        // A portable layout keeps everything beside the program folder.
        test::WriteText(dir.path() + "/release/Version.ini", "[Version]\n");
        // A Version.ini one level above the program folder makes that parent folder the settings
        // root.
        QCOMPARE(app::ResolveSettingsRoot(program, {}), dir.path() + "/release");
        // The command line wins.
        QCOMPARE(app::ResolveSettingsRoot(program, dir.path()), QDir(dir.path()).absolutePath());
        // An installed prefix (bin/ beside share/rq7700) keeps settings with the user even
        // when the prefix is writable, and its shipped files come from share/rq7700.
        const QString prefix = dir.path() + "/prefix";
        QDir().mkpath(prefix + "/bin");
        QDir().mkpath(prefix + "/share/rq7700");
        QCOMPARE(app::InstalledDataFolder(prefix + "/bin"), prefix + "/share/rq7700");
        QCOMPARE(app::ResolveSettingsRoot(prefix + "/bin", {}),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/rq7700");
        // A program folder without a sibling share/rq7700 has no installed data folder, so the
        // result is empty.
        QCOMPARE(app::InstalledDataFolder(program), QString());
        // A portable folder unpacked there still keeps the layout beside the program.
        test::WriteText(prefix + "/Version.ini", "[Version]\n");
        // Version.ini beside bin/ wins over the installed-prefix rule, even though share/rq7700
        // exists.
        QCOMPARE(app::ResolveSettingsRoot(prefix + "/bin", {}), prefix);
        // The parent folder rule.
        QCOMPARE(app::ParentFolder("/opt/rq/bin"), QString("/opt/rq"));
        // A root folder and a bare name have no parent, so ParentFolder returns them unchanged.
        QCOMPARE(app::ParentFolder("/bin"), QString("/bin"));
        QCOMPARE(app::ParentFolder("bin"), QString("bin"));
    }

    void splashHandsOverOnTimerOrClick() {
        QTemporaryDir dir;
        // No picture at all: the splash still shows and hands over.
        auto* splash = new app::SplashWindow(dir.path(), i18n::English);
        QSignalSpy done(splash, &app::SplashWindow::finished);
        splash->show();
        // The 2000 ms hand-over interval leaves 1000 ms of slack within the 3000 ms wait below.
        QCOMPARE(splash->timer()->interval(), 2000);
        QVERIFY(splash->timer()->isActive());
        QVERIFY(done.wait(3000));
        QCOMPARE(done.count(), 1);

        auto* clicked = new app::SplashWindow(dir.path(), i18n::Chinese);
        QSignalSpy done2(clicked, &app::SplashWindow::finished);
        clicked->show();
        // A click on the picture emits finished at once, without waiting for the timer, and hides
        // the splash.
        QTest::mouseClick(clicked->findChild<QLabel*>("picLogo"), Qt::LeftButton);
        QCOMPARE(done2.count(), 1);
        QVERIFY(!clicked->isVisible());
    }

    void splashShowsTheLanguagesPicture() {
        const QString bin = qEnvironmentVariable("RQ_BUILD_DIR") + "/bin";
        // The test is skipped when the build has no splash pictures.
        if (!QFile::exists(bin + "/StartE.jpg")) QSKIP("pictures are not built");
        for (int language : {1, 2}) {
            app::SplashWindow splash(bin, i18n::LanguageOf(language));
            auto* logo = splash.findChild<QLabel*>("picLogo");
            QVERIFY(!logo->pixmap().isNull());
            // Language 1 must show StartE.jpg and language 2 StartC.jpg, which the test checks by
            // comparing pixmap sizes.
            QCOMPARE(logo->pixmap().size(), QPixmap(bin + (language == 1 ? "/StartE.jpg" : "/StartC.jpg")).size());
            // The timer is stopped before this loop iteration's splash is destroyed.
            splash.timer()->stop();
        }
    }

    void firstDocument() {
        AppFixture f(1);
        app::MainWindow& w = f.window();
        // The title holds the 28.000000–29.700000 MHz band and the untitled file name new.dat.
        QCOMPARE(w.windowTitle(), QString("RQ-7700[28.000000 - 29.700000 MHz][File Name:new.dat]"));
        QVERIFY(w.child(editors::Editor::Channels));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QVERIFY(!RecordIsModified(f.ctx.doc));
        QVERIFY(f.ctx.doc.untitled);
        // A new document starts with exactly one channel in group 0.
        QCOMPARE(f.ctx.doc.working.GroupChannelCount[0], int16_t(1));
        // Start-up must not have shown any prompt.
        QVERIFY(f.prompter.texts.isEmpty());
    }

    void chineseFromTheStart() {
        // A Chinese system on a first run builds the menus in Chinese straight away.
        AppFixture f(2, "[language]\nIsFirstRun=1\n");
        app::MainWindow& w = f.window();
        QCOMPARE(w.findChild<QMenu*>("mnuFile")->title(), QString("文件(&F)"));
        QCOMPARE(w.findChild<QAction*>("mnuFileNew")->text(), QString("新建(&N)"));
        QCOMPARE(w.windowTitle(), QString("RQ-7700[28.000000 - 29.700000 MHz][文件名:new.dat]"));
        // Nothing left to apply on activation.
        QWidget* grid = w.child(editors::Editor::Channels);
        // The language is already applied, so activation must keep the same channel window instead
        // of rebuilding it.
        w.onActivated();
        QCOMPARE(w.child(editors::Editor::Channels), grid);
    }

    void firstActivationAppliesTheFilesLanguage() {
        // The English system builds the window in English, while the file asks for Chinese. The
        // switch to language 2 happens on the first activation.
        AppFixture f(1, "[language]\nIsFirstRun=0\nCurrentLanguage=2\n");
        app::MainWindow& w = f.window();
        w.openOrFocus(editors::Editor::Options);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
        // The QPointer turns null once the old channel window is deleted, which shows that it was
        // closed rather than reused.
        QPointer<QWidget> before = w.child(editors::Editor::Channels);

        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCoreApplication::processEvents();
        QCOMPARE(f.ctx.settings.lastAppliedLanguage, 2);
        QCOMPARE(w.findChild<QMenu*>("mnuFile")->title(), QString("文件(&F)"));
        QCOMPARE(w.windowTitle(), w.captionTitle());
        // After the switch, the title must equal captionTitle() in its Chinese form.
        QCOMPARE(w.windowTitle(), QString("Omvarde[28.000000 - 29.700000 MHz][文件名:new.dat]"));
        // Every child window was closed and the channel window opened anew.
        QTRY_VERIFY(before.isNull());
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QVERIFY(w.child(editors::Editor::Channels));
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
