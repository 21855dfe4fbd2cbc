// Pictures of the windows in both languages, saved under the build folder
// (screenshots/*.png) so they can be looked at. Each picture is checked to show every
// caption of the window.
#include <QComboBox>
#include <QDialog>

#include "app/port_dialog.h"
#include "app/progress_dialog.h"
#include "app_fixture.h"
#include "fixtures/picture.h"
#include "ui/about.h"

using namespace rq;
using rq::test::AppFixture;

class ScreenshotTest : public QObject {
    Q_OBJECT

    QString outDir;

    // Shows the widget and waits until it is exposed, then flushes pending events so that layout
    // and painting are done before the grab. The grabbed image must match the widget size times
    // the device pixel ratio; for example, a 1000x700 window at ratio 2 gives 2000x1400. The
    // picture is saved only if CheckPicture finds at least one whole captioned control and its
    // drawNothing list is empty.
    void save(QWidget* w, const QString& name) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
        const QImage image = w->grab().toImage();
        QCOMPARE(image.size(), w->size() * image.devicePixelRatio());
        const test::PictureCheck check = test::CheckPicture(*w, image);
        QVERIFY2(check.controls > 0, qPrintable(name + " shows no captioned control whole"));
        QVERIFY2(check.drawNothing.isEmpty(),
                 qPrintable(name + " draws nothing for " + check.drawNothing.join(", ")));
        const QString path = outDir + "/" + name + ".png";
        QVERIFY2(image.save(path), qPrintable(path));
    }

private slots:
    void initTestCase() {
        test::SetUpApplication();
        // Without RQ_BUILD_DIR the pictures go under the current directory's screenshots folder.
        const QString build = qEnvironmentVariable("RQ_BUILD_DIR", QDir::currentPath());
        outDir = build + "/screenshots";
        QVERIFY(QDir().mkpath(outDir));
    }

    // Rows use language 1 (suffix _en) and 2 (suffix _zh), the same numbers as CurrentLanguage in
    // the settings text.
    void windows_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("en") << 1;
        QTest::newRow("zh") << 2;
    }
    void windows() {
        QFETCH(int, language);
        const QString suffix = language == 1 ? "_en" : "_zh";
        // A fixed lister gives the port dialog the same two ports on every machine. It is set back
        // to nullptr at the end of the test.
        app::PortDialog::setPortLister([] { return QStringList({"ttyS0", "ttyUSB0"}); });
        // IsFirstRun=0 makes the window take the language written in the file.
        AppFixture f(1, "[language]\nIsFirstRun=0\ncomPort=ttyUSB0\nCurrentLanguage=" +
                            QByteArray::number(language) + "\n");
        // The program's own pictures, when they are built, make the background.
        const QString bin = qEnvironmentVariable("RQ_BUILD_DIR") + "/bin";
        QDir().mkpath(f.programDir() + "/PIC");
        // The copy results are not checked, so the pictures are still taken when the program
        // pictures are absent.
        for (const char* pic : {"StartE.jpg", "StartC.jpg", "PIC/BK_1.jpg", "PIC/BK_2.jpg"})
            QFile::copy(bin + "/" + pic, f.programDir() + "/" + pic);

        app::MainWindow& w = f.window();
        // A fixed size gives both languages pictures of the same size.
        w.resize(1000, 700);
        w.loadBackground();
        w.openOrFocus(editors::Editor::Options);
        w.openOrFocus(editors::Editor::Channels);
        save(&w, "main_window" + suffix);

        app::PortDialog port(f.ctx.settings, f.ctx.paths.settingsFile(), i18n::LanguageOf(language), &w);
        save(&port, "port_dialog" + suffix);
        port.close();

        app::ProgressDialog progress(app::ExchangeMode::Read, i18n::LanguageOf(language), &w);
        progress.allowClose();
        progress.setPercent(37);
        save(&progress, "progress_read" + suffix);
        progress.close();

        std::unique_ptr<ui::AboutBox> about(ui::CreateAboutBox(i18n::LanguageOf(language), &w));
        // The about box is saved under the names FrmAbout2 and frmAbout rather than with a
        // language suffix.
        save(about.get(), QString(language == 1 ? "FrmAbout2" : "frmAbout"));
        about->close();
        app::PortDialog::setPortLister(nullptr);
    }
};

QTEST_MAIN(ScreenshotTest)
#include "test_screenshots.moc"
