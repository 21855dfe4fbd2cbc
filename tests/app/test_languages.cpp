// Every caption exists in both languages, and every text the main window shows comes
// from the tables.
#include <QDate>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <set>
#include <vector>

#include "app/batch_window.h"
#include "app/interchange.h"
#include "app_fixture.h"
#include "codeplug/channel_fields.h"
#include "codeplug/datafile.h"
#include "editors/editors.h"
#include "i18n/captions.h"
#include "ui/toolkit_language.h"

using namespace rq;
using rq::test::AppFixture;

namespace {

QByteArray LanguageIni(int language) {
    return "[language]\nIsFirstRun=0\nCurrentLanguage=" + QByteArray::number(language) + "\n";
}

QAction* Action(app::MainWindow& w, const char* name) {
    QAction* a = w.findChild<QAction*>(name);
    if (!a) qFatal("no action %s", name);
    return a;
}

}  // namespace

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
                QCOMPARE(text,
                         QString::fromStdString(i18n::Caption(name.toStdString(), i18n::LanguageOf(language))));
            }
            // A Chinese interface shows no English menu caption and the other way round.
            for (QAction* a : w.menuBar()->actions()) {
                const QString other = QString::fromStdString(
                    i18n::Caption(a->objectName().toStdString(), i18n::LanguageOf(3 - language)));
                QVERIFY(a->menu()->title() != other);
            }
        }
    }

    void messageBoxesCarryTheApplicationTitle() {
        AppFixture f(2, "[language]\nIsFirstRun=1\n");
        app::MainWindow& w = f.window();
        ui::setPrompter(nullptr);  // the real message boxes
        QString title, text, ok, cancel;
        int width = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            // Wide enough for the whole title, its bar's buttons beside it.
            width = box->width();
            needed = box->fontMetrics().horizontalAdvance(title) + 2 * box->fontMetrics().height();
            text = box->text();
            ok = box->button(QMessageBox::Ok)->text();
            cancel = box->button(QMessageBox::Cancel)->text();
            box->button(QMessageBox::Cancel)->click();
        });
        w.documents().fileNew();
        ui::setPrompter(&f.prompter);
        // The program's title in the interface language, short enough to show whole.
        QCOMPARE(title, QString("RQ-7700 编程软件"));
        QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
        QCOMPARE(text, QString("所有数据将被清空。"));
        QCOMPARE(ok, QString("确定(&O)"));
        QCOMPARE(cancel, QString("取消(&C)"));
    }

    // The narrowest box there is, a short notice with one button: a window manager puts
    // the title, the window's icon and three buttons in its bar, and cuts what does not fit.
    void aShortNoticeHasRoomForItsTitle_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 1;
        QTest::newRow("Chinese") << 2;
    }
    void aShortNoticeHasRoomForItsTitle() {
        QFETCH(int, language);
        AppFixture f(language, "[language]\nIsFirstRun=1\n");
        app::MainWindow& w = f.window();
        ui::setPrompter(nullptr);
        int width = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
            width = box->width();
            needed = title.horizontalAdvance(box->windowTitle()) + 6 * title.height();
            box->button(QMessageBox::Ok)->click();
        });
        ui::inform(&w, "OK.");
        ui::setPrompter(&f.prompter);
        QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
    }

    // Each file dialog is titled for what it is for, in the interface language.
    void fileDialogTitles_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("open") << "mnuFileOpen"
                              << "Open"
                              << "打开";
        QTest::newRow("save as") << "mnuFileSaveAs"
                                 << "Save As"
                                 << "另存为";
        QTest::newRow("import") << "mnuFileImportCsv"
                                << "Import Channels"
                                << "导入信道";
        QTest::newRow("export") << "mnuFileExportCsv"
                                << "Export Channels"
                                << "导出信道";
        QTest::newRow("compare") << "mnuFileCompare"
                                 << "Compare With"
                                 << "选择要比较的文件";
    }
    void fileDialogTitles() {
        QFETCH(QString, action);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        for (int language : {1, 2}) {
            AppFixture f(1, LanguageIni(language));
            app::MainWindow& w = f.window();
            Action(w, action.toUtf8().constData())->trigger();  // answered "cancelled"
            QCOMPARE(f.titles, QStringList{language == 1 ? english : chinese});
        }
    }

    // In Chinese the Compare window names fields and values as the windows do.
    void compareWindowInChinese() {
        AppFixture f(1, LanguageIni(2));
        app::MainWindow& w = f.window();
        Document& doc = f.ctx.doc;
        const QString other = f.root() + "/other.dat";
        QVERIFY(SaveDataFile(doc, other.toStdString()));
        doc.working.slot(1, 1).TxFreq.assign("28155000");
        doc.working.slot(0, 1).Busy = 1;
        doc.working.option(Tot) = 0;
        doc.working.option(EmergencyChannel0) = -1;
        doc.working.EmbeddedMessage.Line1.assignWithNul("CQ");

        f.openAnswer = other;
        Action(w, "mnuFileCompare")->trigger();
        auto* dlg = w.findChild<QDialog*>("FrmCompare");
        QVERIFY(dlg);
        QVERIFY2(dlg->windowTitle().startsWith("比较 - "), qPrintable(dlg->windowTitle()));
        QCOMPARE(dlg->findChild<QDialogButtonBox*>()->buttons().first()->text(), QString("关闭(&C)"));
        const QStringList lines = dlg->findChild<QPlainTextEdit*>("Text1")->toPlainText().split('\n');
        const QStringList expected = {
            "组 A 信道 1 BUSY：不使用 -> 使用",
            "组 B 信道 1 发射频率：28.145000 -> 28.155000",
            "可选功能 超时定时器(TOT)[秒]：60 s -> 关",
        };
        for (const QString& line : expected) QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
        QVERIFY2(lines.filter("本机信息第一行：").size() == 1, qPrintable(lines.join('\n')));
        QVERIFY2(lines.filter(QRegularExpression("^可选功能 紧急信道\\[A\\]：.* -> 无$")).size() == 1,
                 qPrintable(lines.join('\n')));
        // Nothing of the English wording is left.
        for (const char* english : {"Group", "channel", "Option", "Message", "removed", "added", "none"})
            QVERIFY2(lines.filter(english).isEmpty(), english);
        dlg->close();
    }

    // A refused CSV file is explained in Chinese; the command line's English stays as it was.
    void csvImportErrorsInChinese() {
        app::RunImportOptions = [](QDialog&) { return true; };
        AppFixture f(1, LanguageIni(2));
        app::MainWindow& w = f.window();
        const QString csv = f.root() + "/list.csv";
        test::WriteText(csv, "Location,Frequency,Skip\r\n1,28.4,\r\n2,28.5,X\r\n3,35.0,\r\n1,28.6,\r\n");
        f.openAnswer = csv;
        const CodeplugRecord kept = f.ctx.doc.working;
        // The first row fits, so the rows left out are listed for review before anything
        // changes; cancelling it keeps the document.
        QStringList lines;
        app::RunImportReview = [&lines](QDialog& d) {
            auto* out = d.findChild<QListWidget*>("lstRowsLeftOut");
            for (int i = 0; out && i < out->count(); ++i) lines << out->item(i)->text();
            return false;
        };
        Action(w, "mnuFileImportCsv")->trigger();
        app::RunImportReview = [](QDialog& d) { return d.exec() == QDialog::Accepted; };
        if (lines.isEmpty()) {
            lines = f.prompter.texts.last().split('\n');
            QCOMPARE(lines.first(), QString("未导入任何数据。文件有以下错误："));
        }
        QVERIFY2(lines.contains("第 3 行，第 3 列（Skip）：\"X\" 不是跳过标记（\"\" 或 S）"),
                 qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains("第 4 行，第 2 列（Frequency）：35.000000 MHz 超出频段 28.000000 - 29.700000 MHz"),
                 qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains("第 5 行，第 1 列（Location）：组 A 信道 1 已在第 2 行出现"),
                 qPrintable(lines.join('\n')));
        QVERIFY(f.ctx.doc.working == kept);
    }

    // In Chinese a damaged value is named as the windows name it, and so is the Undo step
    // that puts it right: the column's heading, the option's label, never the program's
    // own names for them.
    void damagedValuesAndUndoStepsInChinese() {
        struct Row {
            const char* what;
            std::function<void(CodeplugRecord&)> damage;
            const char* shownName;  // in the warning and, for a column, in the Undo step
            const char* codeName;   // in neither
            int column;             // the grid column an edit mends; 0 for none
            QVariant mend;
            const char* undo;
        };
        const std::vector<Row> rows = {
            {"RX", [](CodeplugRecord& r) { r.slot(0, 1).RxFreq.assign("3A100000"); }, "A1 接收频率", "RX", FieldRx,
             "28.4", "撤销：A1 接收频率 28.400000"},
            {"TX", [](CodeplugRecord& r) { r.slot(0, 1).TxFreq.assign("2801500"); }, "A1 发射频率", "TX", FieldTx,
             "28.5", "撤销：A1 发射频率 28.500000"},
            {"scan mark", [](CodeplugRecord& r) { r.slot(0, 1).ScanAdd = 5; }, "A1 扫描", "Scan", FieldScan, 0,
             "撤销：A1 扫描 删除"},
            {"decode",
             [](CodeplugRecord& r) {
                 r.slot(0, 1).DecodeType = 1;
                 r.slot(0, 1).DecodeCtcss = -15426;
             },
             "A1 CTCSS/DCS 解码", "Decode", FieldDecode, 1, "撤销：A1 CTCSS/DCS 解码 67.0"},
            {"encode type", [](CodeplugRecord& r) { r.slot(0, 1).EncodeType = 7; }, "A1 CTCSS/DCS 编码类型",
             "Encode", FieldEncode, 2, "撤销：A1 CTCSS/DCS 编码 71.9"},
            {"option",
             [](CodeplugRecord& r) { r.option(FmSqCloseDelay) = 70; },
             "可选功能 FM SQ关闭延时时间",
             "FmSqCloseDelay",
             0,
             {},
             ""},
            {"selected group", [](CodeplugRecord& r) { r.CurrentGroup = 9; }, "当前组", "CurrentGroup", 0, {}, ""},
            {"channel count",
             [](CodeplugRecord& r) { r.GroupChannelCount[1] = -1; },
             "组 B 信道数",
             "group",
             0,
             {},
             ""},
        };
        for (const Row& row : rows) {
            AppFixture f(1, LanguageIni(2));
            app::MainWindow& w = f.window();
            CodeplugRecord damaged = f.ctx.doc.working;
            row.damage(damaged);
            damaged.Version.assign("Z700");
            const std::vector<uint8_t> bytes = EncodeDataFile(damaged);
            test::WriteText(f.root() + "/damaged.dat", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                                  static_cast<qsizetype>(bytes.size())));
            f.openAnswer = f.root() + "/damaged.dat";
            w.documents().fileOpen();
            // Said once, whatever else the grid says about a value it cannot show.
            const QStringList warnings = f.prompter.texts.filter("个电台无法存储的值");
            QVERIFY2(warnings.size() == 1, qPrintable(row.what + (": " + f.prompter.texts.join(" / "))));
            const QString warning = warnings.first();
            QVERIFY2(warning.startsWith("此文件有 1 个电台无法存储的值："), qPrintable(warning));
            QVERIFY2(warning.contains(QString::fromUtf8(row.shownName) + "（"), qPrintable(warning));
            QVERIFY2(!warning.contains(QLatin1String(row.codeName)), qPrintable(warning));
            if (!row.column) continue;
            auto* grid = w.child(editors::Editor::Channels)->findChild<QTableView*>("MSFlexGrid1");
            QVERIFY(grid->model()->setData(grid->model()->index(0, row.column), row.mend, Qt::EditRole));
            const QString undo = Action(w, "mnuEditUndo")->text();
            QCOMPARE(undo, QString::fromUtf8(row.undo));
            QVERIFY2(!undo.contains(QLatin1String(row.codeName)), qPrintable(undo));
        }
    }

    // Setup > Language: the whole window changes at once, the document with its edit in
    // progress stays as it is, and the choice is kept for the next start.
    void languageMenuSwitchesTheOpenDocument() {
        AppFixture f(1, LanguageIni(1));
        app::MainWindow& w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(Action(w, "mnuLanguageEnglish")->isChecked());
        const auto storedLanguage = [&f] {
            QSettings ini(f.ctx.paths.settingsFile(), QSettings::IniFormat);
            return ini.value("language/CurrentLanguage").toString();
        };

        // Unmodified stays unmodified.
        Action(w, "mnuLanguageChinese")->trigger();
        QCOMPARE(storedLanguage(), QString("2"));
        QVERIFY(!RecordIsModified(f.ctx.doc));
        QCOMPARE(w.findChild<QMenu*>("mnuFile")->title(), QString("文件(&F)"));
        QVERIFY(Action(w, "mnuLanguageChinese")->isChecked());
        QVERIFY(!Action(w, "mnuLanguageEnglish")->isChecked());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes") != "&Yes", true);
        QVERIFY(w.child(editors::Editor::Channels));
        QVERIFY2(w.child(editors::Editor::Channels)->windowTitle().startsWith("信道信息"),
                 qPrintable(w.child(editors::Editor::Channels)->windowTitle()));

        // An edit still in its cell is kept through the switch and leaves the document modified.
        auto* grid = w.child(editors::Editor::Channels)->findChild<QTableView*>("MSFlexGrid1");
        QVERIFY(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(4, 1)).center());
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QTest::keyClicks(box, "29.5");
        Action(w, "mnuLanguageEnglish")->trigger();
        QCOMPARE(storedLanguage(), QString("1"));
        const int slot = FindSlotByChannelNo(f.ctx.doc.working, 0, 5);
        QVERIFY(slot != 0);
        QCOMPARE(CutText(f.ctx.doc.working.slot(0, slot).RxFreq.raw()), std::string("29500000"));
        QVERIFY(RecordIsModified(f.ctx.doc));
        QCOMPARE(w.findChild<QMenu*>("mnuFile")->title(), QString("&File"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString("&Yes"));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        grid = w.child(editors::Editor::Channels)->findChild<QTableView*>("MSFlexGrid1");
        QCOMPARE(grid->model()->index(4, 1).data().toString(), QString("29.500000"));

        // Activating the window again changes nothing more.
        QWidget* shown = w.child(editors::Editor::Channels);
        w.onActivated();
        QCOMPARE(w.child(editors::Editor::Channels), shown);
        f.prompter.answers = {ui::No};
        w.close();
    }

    // The batch window's model and version columns, empty until a radio answers, have
    // room for their values from the start, not just for a two-character Chinese heading.
    void chineseBatchColumnsAreNotSqueezed() {
        AppFixture f(1, LanguageIni(2));
        app::MainWindow& w = f.window();
        Action(w, "mnuBatchWrite")->trigger();
        auto* batch = w.findChild<app::BatchWindow*>();
        QVERIFY(batch);
        auto* table = batch->findChild<QTableWidget*>("PortList");
        for (const auto& [column, widest] : {std::pair{app::BatchWindow::ModelColumn, "RQ-7700"},
                                             std::pair{app::BatchWindow::VersionColumn, "Z700"}}) {
            const int room = table->horizontalHeader()->sectionSize(column);
            QVERIFY2(room >= table->fontMetrics().horizontalAdvance(QLatin1String(widest)) + 8,
                     qPrintable(QString("%1: %2").arg(widest).arg(room)));
        }
        batch->close();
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
