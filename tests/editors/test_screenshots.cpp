// Pictures of every editor window in both languages, for looking at the layout:
// written to <build>/screenshots (or $RQ_SCREENSHOT_DIR). Each picture is checked to
// show every caption of the window.
#include <QDir>
#include <QImage>
#include <QtTest>

#include "codeplug/document.h"
#include "editors/editors.h"
#include "ui/scripted_prompter.h"
#include "fixtures/channels.h"
#include "fixtures/picture.h"

using namespace rq;

// Test class that opens each editor window, checks what it draws and saves a picture of it as a
// PNG in `folder`.
class ScreenshotTest : public QObject {
    Q_OBJECT

    QString folder;

    // Shows `w` at its own size, grabs it as an image and fails the test unless the image is
    // larger than 100×50 and `CheckPicture` finds at least one whole captioned control and no
    // caption drawn as nothing. Only then is it saved as `<folder>/<name>.png`. A failed check
    // returns from `save` alone, so the caller still goes on to the next window while the test
    // stays marked failed.
    void save(QWidget& w, const QString& name) {
        // The size the window asks for, so a window in a scroll area shows all of itself.
        w.resize(w.sizeHint());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QImage image = w.grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 100 && image.height() > 50);
        const test::PictureCheck check = test::CheckPicture(w, image);
        QVERIFY2(check.controls > 0, qPrintable(name + " shows no captioned control whole"));
        QVERIFY2(check.drawNothing.isEmpty(),
                 qPrintable(name + " draws nothing for " + check.drawNothing.join(", ")));
        QVERIFY(image.save(folder + "/" + name + ".png"));
    }

private slots:
    // `RQ_SCREENSHOT_DIR` wins. Otherwise `/screenshots` is added to `RQ_BUILD_DIR`, or to the
    // current directory when that is unset. `mkpath` also succeeds when the folder already exists.
    void initTestCase() {
        folder = qEnvironmentVariable("RQ_SCREENSHOT_DIR");
        if (folder.isEmpty()) {
            const QString build = qEnvironmentVariable("RQ_BUILD_DIR");
            folder = (build.isEmpty() ? QDir::currentPath() : build) + "/screenshots";
        }
        QVERIFY(QDir().mkpath(folder));
    }

    // Fills group 0 slots 1-3 with channels and sets three in the group count so the channel
    // editor has rows to show. It then saves the three editors and the identity window in each
    // language, eight pictures in all.
    void eachEditorInBothLanguages() {
        ui::ScriptedPrompter prompter;
        Document doc;
        auto& r = doc.working;
        const char* rx[] = {"28015000", "28145000", "29350000"};
        for (int i = 0; i < 3; ++i) r.slot(0, i + 1) = MakeChannel(i * 2 + 1, rx[i], rx[i]);
        r.GroupChannelCount[0] = 3;
        r.option(FeatureColumnsOn) = 1;
        r.option(LsbEnable) = 1;
        r.EmbeddedMessage.Line1.assignWithNul("OMVARDE RQ-7700");
        ManufacturingRecord m;
        m.AreaCode = "0595";
        m.SerialNumber.assignWithNul("2026121200000001");
        m.FirmwareVersion = "V6.00";
        m.RadioType = "RQ-7700";
        // Language 1 gives the "_en" pictures and 2 the "_zh" ones, so both sets sit side by side
        // under the same names.
        for (int language : {1, 2}) {
            const QString suffix = language == 1 ? "_en" : "_zh";
            for (editors::Editor editor :
                 {editors::Editor::Channels, editors::Editor::Options, editors::Editor::Messages}) {
                std::unique_ptr<QWidget> w(
                    editors::CreateEditor(editor, doc, i18n::LanguageOf(language), nullptr));
                QVERIFY(w);
                save(*w, editors::ObjectName(editor) + suffix);
            }
            editors::IdentityWindow emg(m, QString(kBand28), i18n::LanguageOf(language), nullptr);
            save(emg, "FrmEMG" + suffix);
        }
        // No window may have put up a message while it was built or shown.
        QVERIFY(prompter.texts.isEmpty());
    }
};

QTEST_MAIN(ScreenshotTest)
#include "test_screenshots.moc"
