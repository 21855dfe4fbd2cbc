// Pictures of every editor window in both languages, for looking at the layout:
// written to <build>/screenshots (or $RQ_SCREENSHOT_DIR). Each picture is checked to
// show every caption of the window.
#include <QDir>
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QtTest>

#include "codeplug/document.h"
#include "editors/editors.h"
#include "ui/scripted_prompter.h"
#include "fixtures/channels.h"

using namespace rq;

class ScreenshotTest : public QObject {
    Q_OBJECT

    QString folder;

    void save(QWidget& w, const QString& name) {
        // The size the window asks for, so a window in a scroll area shows all of itself.
        w.resize(w.sizeHint());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QImage image = w.grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 100 && image.height() > 50);
        // Every captioned label and button the window shows draws something in the
        // picture: a control drawn as an empty patch, or left out, would not.
        for (QWidget* c : w.findChildren<QWidget*>()) {
            const auto* label = qobject_cast<QLabel*>(c);
            const auto* button = qobject_cast<QAbstractButton*>(c);
            if (!c->isVisibleTo(&w) || (!label && !button)) continue;
            if ((label ? label->text() : button->text()).isEmpty()) continue;
            // Only what the window shows whole (a window in a scroll area shows part).
            const QRect shown = c->visibleRegion().boundingRect();
            if (shown.size() != c->size()) continue;
            const QRect area = QRect(c->mapTo(&w, shown.topLeft()), shown.size()).intersected(image.rect());
            const QString what =
                name + " " + c->objectName() + " \"" + (label ? label->text() : button->text()) + "\"";
            QVERIFY2(!area.isEmpty() && !Uniform(image.copy(area)), qPrintable(what + " draws nothing"));
        }
        QVERIFY(image.save(folder + "/" + name + ".png"));
    }

    static bool Uniform(const QImage& image) {
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != first) return false;
        return true;
    }

private slots:
    void initTestCase() {
        folder = qEnvironmentVariable("RQ_SCREENSHOT_DIR");
        if (folder.isEmpty()) {
            const QString build = qEnvironmentVariable("RQ_BUILD_DIR");
            folder = (build.isEmpty() ? QDir::currentPath() : build) + "/screenshots";
        }
        QVERIFY(QDir().mkpath(folder));
    }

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
        QVERIFY(prompter.texts.isEmpty());
    }
};

QTEST_MAIN(ScreenshotTest)
#include "test_screenshots.moc"
