// File menu: import and export of channel lists, comparing with another data file; the
// print list dialog's actions; Setup > Verify Writes and the backups of a write.
#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "app_fixture.h"
#include "app/progress_dialog.h"
#include "app/interchange.h"
#include "app/print_list_dialog.h"
#include "codeplug/csv.h"
#include "codeplug/datafile.h"
#include "i18n/messages.h"

using namespace rq;
using rq::test::AppFixture;

namespace {

QAction* Action(app::MainWindow& w, const char* name) {
    QAction* a = w.findChild<QAction*>(name);
    if (!a) qFatal("no action %s", name);
    return a;
}

}  // namespace

class InterchangeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        test::SetUpApplication();
        // The import's options dialog is answered "OK, as it stands" unless a test says otherwise.
        app::RunImportOptions = [](QDialog&) { return true; };
    }

    void menuItemsInBothLanguages() {
        for (int language : {1, 2}) {
            AppFixture f(1, "[language]\nIsFirstRun=0\nCurrentLanguage=" + QByteArray::number(language) + "\n");
            app::MainWindow& w = f.window();
            QCOMPARE(f.ctx.settings.CurrentLanguage, language);
            const bool en = language == 1;
            QCOMPARE(Action(w, "mnuFileImportCsv")->text(),
                     en ? QString("&Import Channels...") : QString("导入信道(&I)..."));
            QCOMPARE(Action(w, "mnuFileExportCsv")->text(),
                     en ? QString("&Export Channels...") : QString("导出信道(&E)..."));
            QCOMPARE(Action(w, "mnuFileCompare")->text(),
                     en ? QString("Co&mpare With...") : QString("比较(&M)..."));
            QCOMPARE(Action(w, "mnuVerifyWrite")->text(),
                     en ? QString("&Verify Writes") : QString("写入后校验(&V)"));
            QVERIFY(w.findChild<QMenu*>("mnuFile")->actions().contains(Action(w, "mnuFileImportCsv")));
            QVERIFY(w.findChild<QMenu*>("mnuSet")->actions().contains(Action(w, "mnuVerifyWrite")));
        }
    }

    void exportThenImportThroughTheFileMenu() {
        AppFixture f;
        app::MainWindow& w = f.window();
        Document& doc = f.ctx.doc;
        const QString csv = f.root() + "/list.csv";

        f.saveAnswer = csv;
        Action(w, "mnuFileExportCsv")->trigger();
        QVERIFY(f.dialogs.last().startsWith("save:Channel List (*.csv):"));
        const QByteArray exported = test::ReadText(csv);
        QVERIFY(exported.startsWith("Location,Name,Frequency,"));

        // Changed in the program, then the exported list brings the channels back.
        const CodeplugRecord before = doc.working;
        doc.working.slot(0, 1).RxFreq.assign("29000000");
        f.openAnswer = csv;
        Action(w, "mnuFileImportCsv")->trigger();
        QCOMPARE(f.prompter.texts.last(), QString("6 channels imported (6 replaced: A1, B1, C1, D1, E1, F1)."));
        QCOMPARE(doc.working.slot(0, 1).RxFreq, before.slot(0, 1).RxFreq);
        QVERIFY(w.child(editors::Editor::Channels));  // the grid shows the new lists

        // A file in another tool's style with a row that does not fit: the row is listed
        // before anything changes, and Cancel keeps everything.
        test::WriteText(csv, "# from elsewhere\r\nLocation,Frequency\r\n1,28.4\r\n2,35.0\r\n");
        const CodeplugRecord kept = doc.working;
        QStringList leftOut;
        app::RunImportReview = [&leftOut](QDialog& d) {
            auto* out = d.findChild<QListWidget*>("lstRowsLeftOut");
            for (int i = 0; i < out->count(); ++i) leftOut << out->item(i)->text();
            return false;
        };
        Action(w, "mnuFileImportCsv")->trigger();
        QCOMPARE(leftOut,
                 QStringList({"line 4, column 2 (Frequency): 35.000000 MHz is outside the band 28.000000 - "
                              "29.700000 MHz"}));
        QVERIFY(doc.working == kept);
        // With no row that fits, nothing is imported and the errors are named.
        test::WriteText(csv, "Location,Frequency\r\n2,35.0\r\n");
        Action(w, "mnuFileImportCsv")->trigger();
        QVERIFY(f.prompter.texts.last().startsWith("Nothing was imported. The file has these errors:\n"));
        QVERIFY(doc.working == kept);

        // Cancelled dialogs do nothing.
        f.openAnswer.clear();
        const int shown = f.prompter.texts.size();
        Action(w, "mnuFileImportCsv")->trigger();
        QCOMPARE(f.prompter.texts.size(), shown);
    }

    // Lists as spreadsheets save them, taken through the File menu: Excel in a German
    // locale (';' and decimal commas, a BOM, CRLF); a Latin-1 file's bad cell is named in
    // the user's language with the byte it holds, and nothing changes.
    void spreadsheetListsThroughTheFileMenu() {
        AppFixture f(1, "[language]\nIsFirstRun=0\nCurrentLanguage=2\n");
        app::MainWindow& w = f.window();
        Document& doc = f.ctx.doc;
        const QString csv = f.root() + "/liste.csv";
        test::WriteText(csv,
                        "\xEF\xBB\xBFLocation;Name;Frequency;Duplex;Offset;Tone;rToneFreq\r\n"
                        "1;\"Relais; Nord\";29,620000;-;0,100000;Tone;88,5\r\n");
        f.openAnswer = csv;
        Action(w, "mnuFileImportCsv")->trigger();
        const ChannelEntry& a1 = doc.working.slot(0, FindSlotByChannelNo(doc.working, 0, 1));
        QCOMPARE(CutText(a1.RxFreq.raw()), std::string("29620000"));
        QCOMPARE(CutText(a1.TxFreq.raw()), std::string("29520000"));
        QCOMPARE(ToneToPosition(a1.EncodeType, a1.EncodeCtcss, a1.EncodeDcs), ToneListPosition("88.5"));

        const CodeplugRecord kept = doc.working;
        test::WriteText(csv,
                        "Location,Name,Frequency\n2,Z\xFCrich,\xB1"
                        "28.5\n");
        Action(w, "mnuFileImportCsv")->trigger();
        QVERIFY2(
            f.prompter.texts.last().contains(QString::fromUtf8("第 2 行，第 3 列（Frequency）：\"\\xB128.5\"")),
            qPrintable(f.prompter.texts.last()));
        QVERIFY(doc.working == kept);
    }

    // The file dialogs say what they are for and suggest a CSV name; a name typed without
    // an extension gets ".csv"; the status bar confirms where the list went.
    void exportAndImportDialogs() {
        for (int language : {1, 2}) {
            AppFixture f(1, "[language]\nIsFirstRun=0\nCurrentLanguage=" + QByteArray::number(language) + "\n");
            app::MainWindow& w = f.window();
            const bool en = language == 1;
            f.saveAnswer = f.root() + "/list";
            Action(w, "mnuFileExportCsv")->trigger();
            QCOMPARE(f.dialogs.last().section(':', 0, 1),
                     en ? QString("save:Channel List (*.csv)") : QString("save:信道列表 (*.csv)"));
            QVERIFY(f.dialogs.last().endsWith("new.csv"));
            QCOMPARE(f.titles.last(), en ? QString("Export Channels") : QString("导出信道"));
            QVERIFY(test::ReadText(f.root() + "/list.csv").startsWith("Location,Name,Frequency,"));
            QVERIFY(!QFileInfo::exists(f.root() + "/list"));
            const QString shown = w.statusBar()->findChild<QLabel*>("Panel1")->toolTip();  // the whole note
            QCOMPARE(shown, (en ? QString("Channels exported to ") : QString("信道已导出到 ")) +
                                QDir::toNativeSeparators(f.root() + "/list.csv"));

            f.openAnswer.clear();
            Action(w, "mnuFileImportCsv")->trigger();
            QCOMPARE(f.dialogs.last().section(':', 0, 1),
                     en ? QString("open:Channel List (*.csv)") : QString("open:信道列表 (*.csv)"));
            QCOMPARE(f.titles.last(), en ? QString("Import Channels") : QString("导入信道"));
        }
    }

    void importDialogChoosesHowTheFileIsTaken() {
        for (int language : {1, 2}) {
            AppFixture f(1, "[language]\nIsFirstRun=0\nCurrentLanguage=" + QByteArray::number(language) + "\n");
            app::MainWindow& w = f.window();
            Document& doc = f.ctx.doc;
            const bool en = language == 1;
            const QString csv = f.root() + "/zero.csv";
            // Numbered from 0, as lists made for other radios often are.
            test::WriteText(csv, "Location,Frequency,Mode\r\n0,28.4,USB\r\n1,28.5,FM\r\n");
            f.openAnswer = csv;

            // What the dialog offers, and a list from another radio refused with the way out.
            QString seen;
            app::RunImportOptions = [&seen](QDialog& d) {
                seen = d.windowTitle() + "|" + d.findChild<QCheckBox*>("chkReplaceGroups")->text() + "|" +
                       d.findChild<QCheckBox*>("chkPlaceFrom")->text() + "|" +
                       d.findChild<QLineEdit*>("txtPlaceFrom")->text();
                return true;
            };
            const CodeplugRecord before = doc.working;
            Action(w, "mnuFileImportCsv")->trigger();
            QCOMPARE(seen, en ? QString("Import Channels|Replace whole groups|Place from channel...|A1")
                              : QString("导入信道|替换整组信道|从指定信道起放置...|A1"));
            QVERIFY(f.prompter.texts.last().contains(en ? "tick \"Place from channel...\""
                                                        : "勾选“从指定信道起放置...”"));
            QVERIFY(doc.working == before);
            QVERIFY(!RecordIsModified(doc));

            // Placed from A60: the rows go to A60 and on into group B, in one step that
            // leaves the document unsaved.
            app::RunImportOptions = [](QDialog& d) {
                d.findChild<QCheckBox*>("chkPlaceFrom")->setChecked(true);
                d.findChild<QLineEdit*>("txtPlaceFrom")->setText("a60");
                return true;
            };
            Action(w, "mnuFileImportCsv")->trigger();
            QCOMPARE(
                f.prompter.texts.last(),
                en ? QString(
                         "2 channels imported (1 new, 1 replaced: B1); 1 row had a mode the radio does not have (USB).")
                   : QString("已导入 2 个信道（新增 1 个，替换 1 个：B1）；1 行的模式电台没有（USB）。"));
            QCOMPARE(CutText(doc.working.slot(0, FindSlotByChannelNo(doc.working, 0, 60)).RxFreq.raw()),
                     std::string("28400000"));
            QCOMPARE(CutText(doc.working.slot(1, FindSlotByChannelNo(doc.working, 1, 1)).RxFreq.raw()),
                     std::string("28500000"));
            QVERIFY(FindSlotByChannelNo(doc.working, 0, 1) != 0);  // A1 was not named: kept
            QVERIFY(RecordIsModified(doc));

            // Whole groups replaced: group B is the file's one channel and nothing else.
            test::WriteText(csv, "Location,Frequency\r\n62,28.6\r\n");
            app::RunImportOptions = [](QDialog& d) {
                d.findChild<QCheckBox*>("chkReplaceGroups")->setChecked(true);
                return true;
            };
            Action(w, "mnuFileImportCsv")->trigger();
            QCOMPARE(doc.working.occupied(1), 1);
            QVERIFY(FindSlotByChannelNo(doc.working, 1, 2) != 0);
            QVERIFY(FindSlotByChannelNo(doc.working, 0, 60) != 0);  // group A had no rows

            // Cancelled: nothing happens and nothing is said.
            const CodeplugRecord kept = doc.working;
            const int shown = f.prompter.texts.size();
            app::RunImportOptions = [](QDialog&) { return false; };
            Action(w, "mnuFileImportCsv")->trigger();
            QVERIFY(doc.working == kept);
            QCOMPARE(f.prompter.texts.size(), shown);
            app::RunImportOptions = [](QDialog&) { return true; };
        }
    }

    void compareWithAnotherDataFile() {
        AppFixture f;
        app::MainWindow& w = f.window();
        Document& doc = f.ctx.doc;
        const QString other = f.root() + "/other.dat";
        QVERIFY(SaveDataFile(doc, other.toStdString()));
        doc.working.slot(1, 1).TxFreq.assign("28155000");
        doc.working.option(Tot) = 3;

        f.openAnswer = other;
        Action(w, "mnuFileCompare")->trigger();
        auto* dlg = w.findChild<QDialog*>("FrmCompare");
        QVERIFY(dlg);
        const QString text = dlg->findChild<QPlainTextEdit*>("Text1")->toPlainText();
        QVERIFY2(text.contains("Group B channel 1 TX: 28.145000 -> 28.155000"), qPrintable(text));
        QVERIFY(text.contains("Option Tot: 60 s -> 90 s"));
        QCOMPARE(text.count('\n'), 1);
        dlg->close();

        // Against itself: no differences.
        QVERIFY(SaveDataFile(doc, other.toStdString()));
        Action(w, "mnuFileCompare")->trigger();
        QTRY_VERIFY(w.findChild<QDialog*>("FrmCompare"));
        const auto dialogs = w.findChildren<QDialog*>("FrmCompare");
        QCOMPARE(dialogs.last()->findChild<QPlainTextEdit*>("Text1")->toPlainText(),
                 QString("The files are the same."));

        // A file that is not a data file is refused with its message.
        test::WriteText(other, "not a data file");
        Action(w, "mnuFileCompare")->trigger();
        QCOMPARE(f.prompter.texts.last(),
                 QString::fromStdString(i18n::Text(i18n::Msg::UnknownDataFileVersion, i18n::English)));
    }

    void printListDialogPrintsTheChosenSections() {
        AppFixture f;
        app::MainWindow& w = f.window();
        QString printed;
        app::ShowPrintPreview = [&printed](const QString& html, QWidget*) { printed = html; };
        w.printList();
        auto* dlg = w.findChild<app::PrintListDialog*>();
        QVERIFY(dlg);
        const auto check = [dlg](int i) { return dlg->part(static_cast<app::PrintPart>(i)); };
        QVERIFY(!check(4)->isEnabled());  // no manufacturing record was read
        // It opens with everything that can be printed ticked.
        for (int i = 0; i < 4; ++i) QVERIFY(check(i)->isChecked());
        QVERIFY(!check(4)->isChecked());

        dlg->button(app::PrintButton::ClearAll)->click();
        for (int i = 0; i < 5; ++i) QVERIFY(!check(i)->isChecked());
        dlg->button(app::PrintButton::SelectAll)->click();
        for (int i = 0; i < 4; ++i) QVERIFY(check(i)->isChecked());
        QVERIFY(!check(4)->isChecked());
        dlg->button(app::PrintButton::ClearAll)->click();

        // Nothing chosen: OK does nothing.
        dlg->button(app::PrintButton::Ok)->click();
        QVERIFY(printed.isEmpty());
        QVERIFY(dlg->isVisible());

        // A wrong range is reported and nothing printed.
        check(0)->setChecked(true);
        dlg->rangeStart(0)->setText("B9");
        dlg->rangeEnd(0)->setText("B2");
        dlg->button(app::PrintButton::Ok)->click();
        QVERIFY(printed.isEmpty());
        QVERIFY(f.prompter.texts.last().contains("B9 -- B2"));
        // ... with what the boxes take, not only the values typed.
        QVERIFY(f.prompter.texts.last().contains("the end cannot come before the start"));

        dlg->rangeStart(0)->setText("B1");
        dlg->rangeEnd(0)->setText("B60");
        check(3)->setChecked(true);
        dlg->button(app::PrintButton::Ok)->click();
        QVERIFY(printed.contains("Group B (1 - 60)"));
        QVERIFY(printed.contains("28.145000"));
        QVERIFY(!printed.contains("Group A"));
        QVERIFY(printed.contains("Local Information"));
        QVERIFY(!printed.contains("Optional Features"));
        QTRY_VERIFY(!w.findChild<app::PrintListDialog*>() || !w.findChild<app::PrintListDialog*>()->isVisible());
    }

    // Select all ticks both channel lines with their boxes empty: one channel list, not two.
    void selectAllPrintsTheChannelsOnce() {
        AppFixture f;
        app::MainWindow& w = f.window();
        QString printed;
        app::ShowPrintPreview = [&printed](const QString& html, QWidget*) { printed = html; };
        w.printList();
        auto* dlg = w.findChild<app::PrintListDialog*>();
        QVERIFY(dlg);
        dlg->button(app::PrintButton::SelectAll)->click();
        dlg->button(app::PrintButton::Ok)->click();
        QCOMPARE(printed.count("Group A (1 - 60)"), 1);
        QCOMPARE(printed.count("Optional Features"), 1);
    }

    void verifyWritesSettingAndTheBackupsOfAWrite() {
        AppFixture f;
        qputenv("RQ7700_BACKUP_DIR", (f.root() + "/backups").toUtf8());
        {
            app::MainWindow& w = f.window();
            QVERIFY(!Action(w, "mnuVerifyWrite")->isChecked());
            Action(w, "mnuVerifyWrite")->trigger();
            QVERIFY(app::VerifyWrites(f.ctx.positionStore));
        }
        f.main.reset();
        app::MainWindow& w = f.window();
        QVERIFY(Action(w, "mnuVerifyWrite")->isChecked());  // kept across runs

        f.ctx.settings.comPort = "sim";
        f.ctx.doc.working.slot(0, 1).RxFreq.assign("29123400");
        QSignalSpy done(&w.radio(), &app::RadioCommands::exchangeFinished);
        f.prompter.answers = {ui::Ok};
        w.radio().writeToRadio();
        QVERIFY(done.wait(60000));
        QCOMPARE(done.at(0).at(1).toBool(), true);
        QCOMPARE(f.prompter.texts.last(),
                 QString::fromStdString(i18n::Text(i18n::Msg::WriteCompleted, i18n::English)) +
                     "\nVerified: the radio holds exactly what was written.");
        const QStringList kept =
            QDir(f.root() + "/backups/simulated").entryList({"*.dat"}, QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 2);
        QVERIFY(kept.at(0).endsWith("-before-write.dat"));
        QVERIFY(kept.at(1).endsWith("-write.dat"));
        qunsetenv("RQ7700_BACKUP_DIR");
    }
};

QTEST_MAIN(InterchangeTest)
#include "test_interchange.moc"
