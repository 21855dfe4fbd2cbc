// Every caption exists in both languages, and every text the main window shows comes
// from the tables.
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <set>

#include "app_fixture.h"
#include "i18n/captions.h"
#include "ui/toolkit_language.h"

using namespace rq;
using rq::test::AppFixture;

class LanguagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::SetUpApplication(); }

    void everyCaptionHasBothLanguages() {
        // Texts that are empty in one language on purpose.
        const std::set<std::string> emptyByDesign = {"FrmEMG.Description"};
        std::set<std::string> keys;
        const auto all = i18n::AllCaptions();
        QVERIFY(all.size() > 50);
        for (const i18n::CaptionEntry& e : all) {
            QVERIFY2(keys.insert(e.key).second, e.key);  // one meaning per key
            QVERIFY2(e.en && e.zh, e.key);
            if (!emptyByDesign.count(e.key)) {
                QVERIFY2(*e.en, e.key);
                QVERIFY2(*e.zh, e.key);
            }
            QCOMPARE(i18n::Caption(e.key, i18n::English), std::string(e.en));
            QCOMPARE(i18n::Caption(e.key, i18n::Chinese), std::string(e.zh));
            // No language, no text.
            QCOMPARE(i18n::Caption(e.key, static_cast<i18n::Language>(0)), std::string());
            QCOMPARE(i18n::Caption(e.key, static_cast<i18n::Language>(3)), std::string());
        }
        QCOMPARE(i18n::Caption("no such key", i18n::English), std::string());
    }

    void mainWindowTextsComeFromTheTables() {
        for (int language : {1, 2}) {
            AppFixture f(1, "[language]\nIsFirstRun=0\nCurrentLanguage=" + QByteArray::number(language) + "\n");
            app::MainWindow& w = f.window();
            for (QAction* a : w.findChildren<QAction*>()) {
                const QString name = a->objectName();
                if (!name.startsWith("mnu") && !name.startsWith("Mnu")) continue;
                const QString text = a->menu() ? a->menu()->title() : a->text();
                QVERIFY2(!text.isEmpty(), qPrintable(name));
                QCOMPARE(text, QString::fromStdString(i18n::Caption(name.toStdString(), i18n::LanguageOf(language))));
            }
            // A Chinese interface shows no English menu caption and the other way round.
            for (QAction* a : w.menuBar()->actions()) {
                const QString other =
                    QString::fromStdString(i18n::Caption(a->objectName().toStdString(), i18n::LanguageOf(3 - language)));
                QVERIFY(a->menu()->title() != other);
            }
        }
    }

    void messageBoxesCarryTheApplicationTitle() {
        AppFixture f(2, "[language]\nIsFirstRun=1\n");
        app::MainWindow& w = f.window();
        ui::setPrompter(nullptr);  // the real message boxes
        QString title, text, ok, cancel;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            ok = box->button(QMessageBox::Ok)->text();
            cancel = box->button(QMessageBox::Cancel)->text();
            box->button(QMessageBox::Cancel)->click();
        });
        w.documents().fileNew();
        ui::setPrompter(&f.prompter);
        QCOMPARE(title, QString(app::kApplicationTitle));
        QCOMPARE(text, QString("所有数据将被清空。"));
        QCOMPARE(ok, QString("确定(&O)"));
        QCOMPARE(cancel, QString("取消(&C)"));
    }

    // File dialogs, print preview and the buttons Qt labels itself follow the language,
    // both ways, without a restart.
    void theToolkitSpeaksTheInterfaceLanguage() {
        const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
        ui::SetToolkitLanguage(i18n::Chinese);
        QVERIFY2(yes() != "&Yes", "Qt's Chinese translation (qt6-translations-l10n) is not loaded");
        ui::SetToolkitLanguage(i18n::English);
        QCOMPARE(yes(), QString("&Yes"));
    }
};

QTEST_MAIN(LanguagesTest)
#include "test_languages.moc"
