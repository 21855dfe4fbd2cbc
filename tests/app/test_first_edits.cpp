// What a person does first and most, through the real main window: typing into the grid,
// pasting rows copied from another program, importing a list that mixes bands, opening a
// damaged or cut-off file.
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QUndoStack>

#include "app/interchange.h"
#include "app/undo_commands.h"
#include "app_fixture.h"
#include "codeplug/datafile.h"
#include "codeplug/document.h"
#include "editors/editors.h"

using namespace rq;
using rq::test::AppFixture;

class FirstEditsTest : public QObject {
    Q_OBJECT

    static QTableView* Table(app::MainWindow& w) {
        return w.child(editors::Editor::Channels)->findChild<QTableView*>("MSFlexGrid1");
    }
    static QString Cell(app::MainWindow& w, int channel, int column) {
        return Table(w)->model()->index(channel - 1, column).data().toString();
    }
    // A click where a person clicks: on the open editor when it covers the cell.
    static void ClickCell(app::MainWindow& w, int channel, int column) {
        QTableView* t = Table(w);
        const QPoint at = t->visualRect(t->model()->index(channel - 1, column)).center();
        QWidget* target = t->viewport()->childAt(at);
        if (target) QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(t->viewport(), at));
        else QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
    }
    static void Shown(app::MainWindow& w) {
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

private slots:
    void initTestCase() {
        test::SetUpApplication();
        app::RunImportOptions = [](QDialog&) { return true; };
    }

    // The grid opens with channel 1's RX cell open. A click on it (or on any other cell)
    // and typing puts the typed value in that cell; a value finer than 10 Hz goes to the
    // nearest step and the status bar says so.
    void typingAfterAClickLandsInTheCell() {
        AppFixture f;
        app::MainWindow& w = f.window();
        Shown(w);
        QVERIFY2(Table(w)->findChild<QLineEdit*>(), "the grid opens with its first RX cell open");
        ClickCell(w, 1, 1);
        QTest::keyClicks(QApplication::focusWidget(), "28.5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Cell(w, 1, 1), QString("28.500000"));

        ClickCell(w, 1, 2);  // TX of the same channel, opened by the click
        ClickCell(w, 1, 2);  // and clicked again inside its box
        QTest::keyClicks(QApplication::focusWidget(), "29.6");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Cell(w, 1, 2), QString("29.600000"));

        ClickCell(w, 2, 1);
        QTest::keyClicks(QApplication::focusWidget(), "28.012345");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Cell(w, 2, 1), QString("28.012350"));
        const QString status = w.statusBar()->findChild<QLabel*>("Panel1")->toolTip();  // the whole note
        QVERIFY2(status.contains("28.012345 was rounded to 28.012350"), qPrintable(status));
    }

    // Rows copied from another program's list come without a header line: they are pasted
    // by position. Text that is not channel rows says so and changes nothing.
    void rowsWithoutAHeaderPaste() {
        AppFixture f;
        app::MainWindow& w = f.window();
        Shown(w);
        QGuiApplication::clipboard()->setText(
            "1,Net,28.400000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\n"
            "2,,28.500000,+,0.100000,Tone,103.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\n"
            "3,Beacon,28.600000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,S,50W,,,,,\n");
        ClickCell(w, 5, 0);
        QTest::keyClick(Table(w), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Cell(w, 5, 1), QString("28.400000"));
        QCOMPARE(Cell(w, 6, 2), QString("28.600000"));
        QCOMPARE(Cell(w, 7, 1), QString("28.600000"));
        QCOMPARE(w.history().stack().count(), 1);

        // A spreadsheet's own list copied in a German locale: tabs, decimal commas, no
        // channel numbers. It goes in from the chosen row.
        QGuiApplication::clipboard()->setText("Name\tFrequenz\tFrequency\r\nRuf\t\t28,45\r\nNetz\t\t28,55\r\n");
        ClickCell(w, 8, 0);
        QTest::keyClick(Table(w), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Cell(w, 8, 1), QString("28.450000"));
        QCOMPARE(Cell(w, 9, 1), QString("28.550000"));

        const CodeplugRecord before = f.ctx.doc.working;
        QGuiApplication::clipboard()->setText("Meet on 28.4 at nine,\nthen on 29.6\n");
        ClickCell(w, 10, 0);
        QTest::keyClick(Table(w), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!f.prompter.texts.isEmpty());
        QVERIFY2(f.prompter.texts.last().startsWith("Nothing was pasted: the clipboard holds no channel rows."),
                 qPrintable(f.prompter.texts.last()));
        QVERIFY(f.ctx.doc.working == before);
    }

    // A list that mixes bands: the rows that fit and the rows left out (line and reason)
    // are shown before anything changes; Cancel keeps the document, Import takes the rows
    // that fit. A list with no row that fits changes nothing.
    void aMixedBandListImportsTheRowsThatFit() {
        AppFixture f;
        app::MainWindow& w = f.window();
        Document& doc = f.ctx.doc;
        QString list = "Location,Name,Frequency,Mode\r\n";
        const char* mhz[] = {"3.985",  "7.240",  "14.300", "28.400", "3.818",  "7.275",
                             "14.325", "21.360", "29.600", "5.330",  "5.346",  "5.357",
                             "5.371",  "5.403",  "18.160", "24.930", "28.300", "50.125"};
        for (int i = 0; i < 18; ++i) list += QString("%1,E%1,%2,USB\r\n").arg(i + 1).arg(mhz[i]);
        test::WriteText(f.root() + "/hf.csv", list.toUtf8());
        f.openAnswer = f.root() + "/hf.csv";

        QStringList fitting, leftOut;
        QString buttons;
        bool answer = false;
        app::RunImportReview = [&](QDialog& d) {
            auto* fit = d.findChild<QListWidget*>("lstRowsToImport");
            auto* out = d.findChild<QListWidget*>("lstRowsLeftOut");
            fitting.clear();
            leftOut.clear();
            for (int i = 0; i < fit->count(); ++i) fitting << fit->item(i)->text();
            for (int i = 0; i < out->count(); ++i) leftOut << out->item(i)->text();
            buttons = d.findChild<QPushButton*>("cmdImport")->text() + "|" +
                      d.findChild<QPushButton*>("cmdCancel")->text();
            return answer;
        };
        const CodeplugRecord before = doc.working;
        w.findChild<QAction*>("mnuFileImportCsv")->trigger();
        QCOMPARE(fitting, QStringList({"line 5: A4 28.400000 MHz", "line 10: A9 29.600000 MHz",
                                       "line 18: A17 28.300000 MHz"}));
        QCOMPARE(leftOut.size(), 15);
        QCOMPARE(
            leftOut.first(),
            QString("line 2, column 3 (Frequency): 3.985000 MHz is outside the band 28.000000 - 29.700000 MHz"));
        QCOMPARE(buttons, QString("&Import|&Cancel"));
        QVERIFY(doc.working == before);
        QVERIFY(!RecordIsModified(doc));

        answer = true;
        w.findChild<QAction*>("mnuFileImportCsv")->trigger();
        QVERIFY2(f.prompter.texts.last().startsWith("3 channels imported (3 new); 15 rows left out;"),
                 qPrintable(f.prompter.texts.last()));
        QCOMPARE(CutText(doc.working.slot(0, FindSlotByChannelNo(doc.working, 0, 9)).RxFreq.raw()),
                 std::string("29600000"));

        // Nothing fits: refused, as before.
        test::WriteText(f.root() + "/hf.csv", "Location,Frequency\r\n1,7.1\r\n2,14.2\r\n");
        const CodeplugRecord kept = doc.working;
        fitting.clear();
        w.findChild<QAction*>("mnuFileImportCsv")->trigger();
        QVERIFY(fitting.isEmpty());
        QVERIFY(
            f.prompter.texts.last().contains("line 3, column 2 (Frequency): 14.200000 MHz is outside the band"));
        QVERIFY(doc.working == kept);
    }

    // A damaged file opens and says once how many values are out and which comes first; a
    // file cut short says so with its name and length and changes nothing.
    void damagedAndCutOffFilesSaySo() {
        AppFixture f;
        app::MainWindow& w = f.window();
        CodeplugRecord damaged = f.ctx.doc.working;
        damaged.slot(0, 1).DecodeType = 1;
        damaged.slot(0, 1).DecodeCtcss = -15426;
        damaged.OptionalFeatures[Tot] = 999;
        damaged.Version.assign("Z700");
        std::vector<uint8_t> bytes = EncodeDataFile(damaged);
        test::WriteText(f.root() + "/damaged.dat", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<qsizetype>(bytes.size())));
        f.openAnswer = f.root() + "/damaged.dat";
        w.documents().fileOpen();
        QCOMPARE(
            f.prompter.texts,
            QStringList(
                {"This file holds 2 values no radio can store: first A1 CTCSS/DCS Decode (-15426). They are shown "
                 "as '?' and must be chosen before writing."}));
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), f.openAnswer);
        // The value the warning names is a "?" in its cell, not a blank that reads as "no tone".
        QCOMPARE(Cell(w, 1, FieldDecode), QStringLiteral("?"));
        QCOMPARE(Cell(w, 1, FieldEncode), QStringLiteral("Off"));

        bytes.resize(32);
        test::WriteText(f.root() + "/cut.dat", QByteArray(reinterpret_cast<const char*>(bytes.data()), 32));
        f.openAnswer = f.root() + "/cut.dat";
        f.prompter.texts.clear();
        w.documents().fileOpen();
        QCOMPARE(f.prompter.texts,
                 QStringList({"\"cut.dat\" is too short to be a data file: it is 32 bytes long, a "
                              "data file 18863 bytes."}));
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), f.root() + "/damaged.dat");
    }
};

QTEST_MAIN(FirstEditsTest)
#include "test_first_edits.moc"
