// Editing through the real main window: undo and redo of every kind of change, channel
// rows on the clipboard, deleting and inserting channels, finding a frequency, files
// dropped on the window and File > Recent Files.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTableView>
#include <QUndoStack>
#include <functional>
#include <vector>

#include "app/interchange.h"
#include "app/recent_files.h"
#include "app/undo_commands.h"
#include "ui/accessible_name.h"
#include "app_fixture.h"
#include "codeplug/channels.h"
#include "codeplug/csv.h"
#include "codeplug/datafile.h"
#include "codeplug/diff.h"
#include "editors/channel_grid.h"
#include "editors/editors.h"
#include "fixtures/channels.h"

using namespace rq;
using rq::test::AppFixture;

namespace {

// Builds the language settings text that marks the first run as done and picks a language by
// number. For example, 2 gives "[language]\nIsFirstRun=0\nCurrentLanguage=2\n".
// textsInBothLanguages expects the English texts for 1 and the Chinese ones for 2.
QByteArray LanguageIni(int language) {
    return QByteArray("[language]\nIsFirstRun=0\nCurrentLanguage=") + QByteArray::number(language) + "\n";
}

// Finds a menu action by object name anywhere under the window. A missing name ends the whole run
// with qFatal instead of returning null, so callers can use the result directly.
QAction* Action(app::MainWindow& w, const char* name) {
    QAction* a = w.findChild<QAction*>(name);
    if (!a) qFatal("no action %s", name);
    return a;
}

// Every field of two records that differ, as the comparison names them; empty when equal.
QStringList Differences(const CodeplugRecord& a, const CodeplugRecord& b, const BandLimits& band) {
    // Both records are compared against the same band limits, and each difference the comparison
    // reports adds one text entry.
    QStringList out;
    for (const auto& d : diff::Compare(a, band, b, band)) out << QString::fromStdString(d.Text());
    // The group the grid shows is where the user looks, not what the user changed.
    CodeplugRecord same = b;
    // The copy takes a's CurrentGroup, so the fallback equality ignores only a group switch. A
    // paste that leaves the grid on group C still counts as undone when everything else matches.
    same.CurrentGroup = a.CurrentGroup;
    // This catches a change the comparison does not name. Callers test for emptiness, so a silent
    // difference still fails them.
    if (out.isEmpty() && !(a == same)) out << "the records differ outside what the comparison names";
    return out;
}

}  // namespace

// Each test slot builds its own AppFixture and main window, so no document, prompt answers or undo
// history carry from one test to the next.
class EditingTest : public QObject {
    Q_OBJECT

    static editors::ChannelWindow* Grid(app::MainWindow& w) {
        // The cast gives null if the Channels child is not a ChannelWindow. Table and the tests
        // dereference the result, so the Channels editor must exist in the window.
        return qobject_cast<editors::ChannelWindow*>(w.child(editors::Editor::Channels));
    }
    static QTableView* Table(app::MainWindow& w) { return Grid(w)->findChild<QTableView*>("MSFlexGrid1"); }
    static void ClickCell(app::MainWindow& w, int channel, int column, Qt::KeyboardModifiers mods = {}) {
        QTableView* t = Table(w);
        // Channels are counted from 1 and model rows from 0, so channel 1 is row 0. The click
        // lands on the centre of the cell, in viewport coordinates. Column 0 selects rows and
        // column 1 is the RX frequency, as the undo texts show.
        const QPoint at = t->visualRect(t->model()->index(channel - 1, column)).center();
        // The open editor covers its cell and takes the click.
        QWidget* target = t->viewport()->childAt(at);
        // QTest::mouseClick takes a position relative to the widget it is given, so the point is
        // mapped into the open editor's own coordinates.
        if (target) QTest::mouseClick(target, Qt::LeftButton, mods, target->mapFrom(t->viewport(), at));
        else QTest::mouseClick(t->viewport(), Qt::LeftButton, mods, at);
    }
    // Replaces the whole text of the focused line edit: select all and Backspace clear it, then
    // the text is typed and Return stores it. A failed QVERIFY2 here returns only from this
    // helper, so callers check QTest::currentTestFailed.
    static void Type(const QString& text) {
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(box, "no frequency box has the focus");
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        // Return goes to whatever holds the focus now, which is read again rather than assumed to
        // be the same box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand. Index 2 is group C, as the paste into "C1" shows.
    static void ChooseGroup(app::MainWindow& w, int group) {
        auto* groups = Grid(w)->findChild<QComboBox*>("Combo6");
        groups->setCurrentIndex(group);
        emit groups->activated(group);
    }
    // Group A: channels 1, 2 and 3 with tones, a switched-off scan mark and options on.
    static void ThreeChannelsInGroupA(AppFixture& f) {
        // The group A count is set to zero first, so the group holds only the channels added
        // below.
        CodeplugRecord& r = f.ctx.doc.working;
        r.GroupChannelCount[0] = 0;
        AddChannel(r, 0, 1, "28100000", "28100000");
        AddChannel(r, 0, 2, "28200000", "28300000");
        AddChannel(r, 0, 3, "29100000", "29100000");
        r.slot(0, 1).DecodeType = 1;
        r.slot(0, 1).DecodeCtcss = 12;
        r.slot(0, 1).EncodeType = 1;
        r.slot(0, 1).EncodeCtcss = 12;
        r.slot(0, 2).EncodeType = 2;
        r.slot(0, 2).EncodeDcs = 7;
        r.slot(0, 2).ScanAdd = 0;
        r.slot(0, 3).Busy = r.slot(0, 3).HiCut = r.slot(0, 3).Rb = 1;
        r.slot(0, 3).Echo = 0;
        r.option(FeatureColumnsOn) = 1;
        // Copying into saved makes this seeded record the unmodified baseline. RecordIsModified
        // stays false until a change, and undoing back to it reaches the clean state. The open
        // channel editor is then reloaded because the record was changed behind it.
        f.ctx.doc.saved = r;
        editors::ReloadFromDocument(f.main->child(editors::Editor::Channels));
    }

    // One kind of change: how the user makes it, the Undo item's text after it, and what
    // an open window shows once it is undone (nothing to look at for most).
    struct Change {
        // Row name for the data-driven test.
        const char* name;
        // Exact text the Undo item must show after the change. The Redo text is derived from it.
        const char* undoText;
        // Makes the change through the UI. A failed check inside it returns only from the lambda.
        std::function<void(AppFixture&, app::MainWindow&)> make;
        // Optional check on what a window shows after Undo. When it is empty, no check runs.
        std::function<void(app::MainWindow&, const CodeplugRecord& start)> shownAfterUndo;
    };
    // Built once as a function-local static, so the _data function and the test see the same
    // entries in the same order. A row's integer picks its entry.
    static const std::vector<Change>& Changes() {
        static const std::vector<Change> changes = {
            {"grid cell",
             "Undo: A1 RX Frequency 28.400000",
             [](AppFixture&, app::MainWindow& w) {
                 // Opens the RX cell of A1 and types 28.4. The undo text shows the stored value
                 // with six decimals, 28.400000.
                 ClickCell(w, 1, 1);
                 Type("28.4");
             },
             {}},
            {"delete",
             "Undo: Delete 2 channels",
             [](AppFixture& f, app::MainWindow& w) {
                 // Click on channel 1 and shift-click on channel 2 select two rows. The prompter
                 // answers Yes to the confirmation, whose exact text is checked.
                 ClickCell(w, 1, 0);
                 ClickCell(w, 2, 0, Qt::ShiftModifier);
                 f.prompter.answers = {ui::Yes};
                 QTest::keyClick(Table(w), Qt::Key_Delete);
                 QCOMPARE(f.prompter.texts.last(), QString("Delete 2 channels of group A?"));
             },
             {}},
            {"option", "Undo: Options: SWR Protect Enabled",
             [](AppFixture&, app::MainWindow& w) {
                 // Clicking Check1_16 toggles the option the undo text calls SWR Protect Enabled.
                 // After Undo, the box must again match the start record's value.
                 auto* box = w.openOrFocus(editors::Editor::Options)->findChild<QCheckBox*>("Check1_16");
                 QTest::mouseClick(box, Qt::LeftButton);
             },
             [](app::MainWindow& w, const CodeplugRecord& start) {
                 QCOMPARE(w.child(editors::Editor::Options)->findChild<QCheckBox*>("Check1_16")->isChecked(),
                          start.option(SwrProtectEnabled) == 1);
             }},
            {"message line", "Undo: Message line 2",
             [](AppFixture&, app::MainWindow& w) {
                 // The line edit gets the focus so the keys reach it, and Return stores the text.
                 // After Undo, the box must no longer contain what was typed.
                 auto* line = w.openOrFocus(editors::Editor::Messages)->findChild<QLineEdit*>("Text1_1");
                 line->setFocus();
                 QTest::keyClicks(line, "CQ");
                 QTest::keyClick(line, Qt::Key_Return);
             },
             [](app::MainWindow& w, const CodeplugRecord&) {
                 QVERIFY(
                     !w.child(editors::Editor::Messages)->findChild<QLineEdit*>("Text1_1")->text().contains("CQ"));
             }},
            {"import",
             "Undo: Import list.csv",
             [](AppFixture& f, app::MainWindow& w) {
                 // The file has two rows, at locations 5 and 2. openAnswer is the path the
                 // fixture's open dialog returns. The options dialog is accepted through
                 // RunImportOptions, set in initTestCase.
                 test::WriteText(f.root() + "/list.csv",
                                 "Location,Frequency,Tone,rToneFreq\n5,28.7,Tone,100.0\n2,29.3,,\n");
                 f.openAnswer = f.root() + "/list.csv";
                 Action(w, "mnuFileImportCsv")->trigger();
             },
             {}},
            {"paste", "Undo: Paste 3 channels at C1",
             [](AppFixture&, app::MainWindow& w) {
                 // Copies A1 to A3, switches to group C (index 2) and pastes at C1, giving "Paste
                 // 3 channels at C1". After Undo, the RX cell of C3 (row 2) is empty again.
                 ClickCell(w, 1, 0);
                 ClickCell(w, 3, 0, Qt::ShiftModifier);
                 QTest::keyClick(Table(w), Qt::Key_C, Qt::ControlModifier);
                 ChooseGroup(w, 2);
                 ClickCell(w, 1, 0);
                 QTest::keyClick(Table(w), Qt::Key_V, Qt::ControlModifier);
             },
             [](app::MainWindow& w, const CodeplugRecord&) {
                 QCOMPARE(Table(w)->model()->index(2, 1).data().toString(), QString());
             }},
            {"cut",
             "Undo: Cut 2 channels",
             [](AppFixture&, app::MainWindow& w) {
                 // Cuts A2 and A3. The CSV on the clipboard ends three lines with CRLF: the header
                 // plus two rows.
                 ClickCell(w, 2, 0);
                 ClickCell(w, 3, 0, Qt::ShiftModifier);
                 QTest::keyClick(Table(w), Qt::Key_X, Qt::ControlModifier);
                 QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("text/csv").count("\r\n"), 3);
             },
             {}},
            {"emergency channel",
             "Undo: Emergency channel A: 3",
             [](AppFixture&, app::MainWindow& w) {
                 // Index 2 in Combo1_0 makes channel 3 group A's emergency channel, as the undo
                 // text "Emergency channel A: 3" shows.
                 auto* list = Grid(w)->findChild<QComboBox*>("Combo1_0");
                 list->setCurrentIndex(2);
                 emit list->activated(2);
             },
             {}},
        };
        return changes;
    }

private slots:
    // RunImportOptions is replaced for the whole run, so every import accepts its options dialog
    // without showing it.
    void initTestCase() {
        test::SetUpApplication();
        app::RunImportOptions = [](QDialog&) { return true; };
    }

    // An edit, a delete, an option, a message line and an import: each is one step that
    // Undo takes back and Redo makes again exactly; back at the saved state the document
    // is unmodified and Exit asks nothing.
    void everyKindOfChangeIsUndoneAndRedoneExactly_data() {
        QTest::addColumn<int>("change");
        // One row per Change, named after it and carrying its index into Changes().
        for (int i = 0; i < static_cast<int>(Changes().size()); ++i) QTest::newRow(Changes()[i].name) << i;
    }
    void everyKindOfChangeIsUndoneAndRedoneExactly() {
        QFETCH(int, change);
        const Change& c = Changes()[static_cast<std::size_t>(change)];
        const QString undoText = QString::fromUtf8(c.undoText);
        // A fresh fixture per row means each change starts from the same seeded record and an
        // empty history.
        AppFixture f;
        app::MainWindow& w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ThreeChannelsInGroupA(f);
        Document& doc = f.ctx.doc;
        const CodeplugRecord start = doc.working;
        QAction* undo = Action(w, "mnuEditUndo");
        QAction* redo = Action(w, "mnuEditRedo");
        // Before any change, Undo is disabled and shows its plain menu text.
        QVERIFY(!undo->isEnabled());
        QCOMPARE(undo->text(), QString("&Undo"));

        c.make(f, w);
        // Stops the test if make failed, rather than checking a half-made change.
        if (QTest::currentTestFailed()) return;
        // Commits anything still open in an editor widget, so done is read only after the change
        // has reached the record.
        w.commitPendingEdits();
        const CodeplugRecord done = doc.working;
        QVERIFY(!Differences(start, done, doc.band).isEmpty());
        QVERIFY(RecordIsModified(doc));
        // Exactly one step: even a multi-row delete, paste, cut or import is a single undo
        // command.
        QCOMPARE(w.history().stack().count(), 1);
        QCOMPARE(undo->text(), undoText);

        undo->trigger();
        // A screen reader hears what was taken back, where the focus went.
        QTRY_VERIFY(QApplication::focusWidget() &&
                    rq::ui::ShownAnnouncement(QApplication::focusWidget()) == undoText);
        // Joining the differences makes a failure print every differing field. ChannelSlots is
        // also compared whole, for contents the comparison does not name.
        QCOMPARE(Differences(start, doc.working, doc.band).join("\n"), QString());
        QCOMPARE(doc.working.ChannelSlots, start.ChannelSlots);
        QVERIFY(!RecordIsModified(doc));
        // The stack is clean because start was copied into saved. The Redo text is the undo text
        // with "Undo:" swapped for "Redo:", for example "Redo: Delete 2 channels".
        QVERIFY(w.history().stack().isClean());
        QCOMPARE(redo->text(), QString(undoText).replace("Undo:", "Redo:"));
        // The open windows show what the record holds again.
        if (c.shownAfterUndo) c.shownAfterUndo(w, start);
        if (QTest::currentTestFailed()) return;

        redo->trigger();
        QTRY_COMPARE(rq::ui::ShownAnnouncement(QApplication::focusWidget()),
                     QString(undoText).replace("Undo:", "Redo:"));
        // After Redo the record must match the changed state, not the start.
        QCOMPARE(Differences(done, doc.working, doc.band), QStringList());
        QCOMPARE(doc.working.ChannelSlots, done.ChannelSlots);

        // Back to the saved state with the keys: closing asks nothing.
        undo->trigger();
        // Undo returns to the saved state, so closing must add no prompt: the prompt count before
        // and after close is the same.
        const int asked = f.prompter.texts.size();
        QVERIFY(w.close());
        QCOMPARE(f.prompter.texts.size(), asked);
    }

    // Saving moves the clean state; opening a file or a new document starts a new history.
    void saveMarksTheCleanStateAndOpenStartsAnew() {
        // Two edits, 28.4 and then 28.5, make two steps. Saving marks the clean point at 28.5, so
        // one Undo shows 28.400000 and leaves the document modified.
        AppFixture f;
        app::MainWindow& w = f.window();
        Document& doc = f.ctx.doc;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ClickCell(w, 1, 1);
        Type("28.4");
        ClickCell(w, 1, 1);
        Type("28.5");
        f.saveAnswer = f.root() + "/saved.dat";
        QVERIFY(w.documents().fileSaveAs());
        QVERIFY(w.history().stack().isClean());
        Action(w, "mnuEditUndo")->trigger();
        QCOMPARE(Grid(w)->findChild<QTableView*>("MSFlexGrid1")->model()->index(0, 1).data().toString(),
                 QString("28.400000"));
        // One step away from what was saved: Exit asks.
        f.prompter.answers = {ui::Cancel};
        // The Cancel answer keeps the window open, so close returns false after asking the save
        // question.
        QVERIFY(!w.close());
        QCOMPARE(f.prompter.texts.last(), w.message(int(i18n::Msg::SaveQuestion)));
        Action(w, "mnuEditRedo")->trigger();
        // Redo comes back to the saved point, so the record counts as unmodified again.
        QVERIFY(!RecordIsModified(doc));

        f.openAnswer = f.saveAnswer;
        // Opening the saved file starts a new history: no steps and Undo disabled.
        w.documents().fileOpen();
        QCOMPARE(w.history().stack().count(), 0);
        QVERIFY(!Action(w, "mnuEditUndo")->isEnabled());
    }

    // Rows copied from group A and pasted into group C keep their tones and flags; the
    // clipboard's CSV text, given to "rq7700-cli import-csv --at C1", makes the same channels.
    void copiedRowsPasteIntoAnotherGroup() {
        AppFixture f;
        app::MainWindow& w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ThreeChannelsInGroupA(f);
        Document& doc = f.ctx.doc;
        f.saveAnswer = f.root() + "/before.dat";
        // The file is saved before the paste, so the command line later imports into the same
        // pre-paste record the window started from.
        QVERIFY(w.documents().fileSaveAs());

        ClickCell(w, 1, 0);
        ClickCell(w, 3, 0, Qt::ShiftModifier);
        // Rows are 0-based: channels 1 to 3 are rows 0, 1 and 2.
        QCOMPARE(Grid(w)->findChild<editors::ChannelGrid*>()->selectedRows(), QList<int>({0, 1, 2}));
        QTest::keyClick(Table(w), Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QByteArray csvText = data->data("text/csv");
        QVERIFY(csvText.startsWith("Location,Name,Frequency,"));
        // The CSV lines end with CRLF. A header and three rows give 4 line ends. The plain text
        // form is tab-separated with the same header names.
        QCOMPARE(csvText.count("\r\n"), 4);
        QVERIFY(data->text().startsWith("Location\tName\tFrequency\t"));

        ChooseGroup(w, 2);
        ClickCell(w, 1, 0);
        QTest::keyClick(Table(w), Qt::Key_V, Qt::ControlModifier);
        for (int n = 1; n <= 3; ++n) {
            // Each channel number is looked up by slot in both groups, because slot positions need
            // not match channel numbers. A slot of 0 counts as not found.
            ChannelEntry a = doc.working.slot(0, FindSlotByChannelNo(doc.working, 0, n));
            const int slot = FindSlotByChannelNo(doc.working, 2, n);
            QVERIFY(slot);
            ChannelEntry c = doc.working.slot(2, slot);
            // Fine offsets are copied from the pasted entry first, so only the other fields must
            // match the source.
            a.RxFreqFine = c.RxFreqFine;  // the slot's own fine offsets are not the user's
            a.TxFreqFine = c.TxFreqFine;
            QVERIFY2(a == c, qPrintable(QString("C%1").arg(n)));
        }

        // The command line takes the same text into the file saved before the paste.
        const QString bin = qEnvironmentVariable("RQ_BUILD_DIR") + "/bin";
        // QSKIP ends the test here, after the window checks have already run.
        if (!QFileInfo(bin + "/rq7700-cli").isExecutable()) QSKIP("rq7700-cli is not built");
        test::WriteText(f.root() + "/rows.csv", csvText);
        QProcess cli;
        cli.start(bin + "/rq7700-cli",
                  {"import-csv", f.root() + "/rows.csv", f.root() + "/before.dat", "--at", "C1"});
        // Waits up to 30 seconds. The tool writes into before.dat in place, which is then loaded
        // and compared with group C (index 2) of the window's record.
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        Document fromCli;
        QVERIFY(LoadDataFile(fromCli, (f.root() + "/before.dat").toStdString(), f.ctx.versions).ok());
        QCOMPARE(fromCli.working.GroupChannelCount[2], doc.working.GroupChannelCount[2]);
        QCOMPARE(fromCli.working.ChannelSlots[2], doc.working.ChannelSlots[2]);
    }

    // A paste that does not fit in the group, or holds a row outside the band, changes
    // nothing and says why; a plain value pastes into the open cell.
    void refusedPastesChangeNothing_data() {
        // rows is the clipboard text, at is the channel where the paste starts, counted from 1,
        // and why is a fragment the refusal message must contain.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("why");
        // Three rows pasted at C59 have room for only C59 and C60, so the file has 1 row more than
        // fits.
        QTest::newRow("past channel 60")
            << "Location,Frequency\n1,28.1\n2,28.2\n3,28.3\n"
            << 59 << "the file has 1 row more than the channels from C59 to C60 can take";
        // Tab-separated. 31.5 is on the third line, after the header and the first row, in the
        // second column, named Frequency.
        QTest::newRow("out of band") << "Location\tFrequency\n1\t28.1\n2\t31.5\n"
                                     << 1 << "line 3, column 2 (Frequency)";
    }
    void refusedPastesChangeNothing() {
        QFETCH(QString, rows);
        QFETCH(int, at);
        QFETCH(QString, why);
        AppFixture f;
        app::MainWindow& w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // start is copied after the group switch, so CurrentGroup already matches when the whole
        // record is compared.
        ChooseGroup(w, 2);
        const CodeplugRecord start = f.ctx.doc.working;
        QGuiApplication::clipboard()->setText(rows);
        ClickCell(w, at, 0);
        QTest::keyClick(Table(w), Qt::Key_V, Qt::ControlModifier);
        // A refused paste adds a prompt that starts with the fixed sentence and names the reason.
        // The record and the history stay untouched.
        QVERIFY(f.prompter.texts.last().startsWith("Nothing was pasted."));
        QVERIFY2(f.prompter.texts.last().contains(why), qPrintable(f.prompter.texts.last()));
        QVERIFY(f.ctx.doc.working == start);
        QCOMPARE(w.history().stack().count(), 0);

        // A value is typed into the cell, and stored with Enter like typing.
        QGuiApplication::clipboard()->setText("29.35");
        ClickCell(w, at, 1);
        // Ctrl+V goes to the open cell editor, not the table, so a single value is inserted as
        // typed text. Return then stores it: 29.35 shows as 29.350000.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Table(w)->model()->index(at - 1, 1).data().toString(), QString("29.350000"));
    }

    // Deleting every channel of a group is refused; Insert goes to the next free number.
    void deleteKeepsOneChannelAndInsertFindsAFreeNumber() {
        AppFixture f;
        app::MainWindow& w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ThreeChannelsInGroupA(f);
        const CodeplugRecord start = f.ctx.doc.working;
        // Selecting all three of group A's channels gets the refusal, even though Yes is queued.
        // The record stays as it was.
        ClickCell(w, 1, 0);
        ClickCell(w, 3, 0, Qt::ShiftModifier);
        f.prompter.answers = {ui::Yes};
        QTest::keyClick(Table(w), Qt::Key_Delete);
        QCOMPARE(f.prompter.texts.last(),
                 QString("A group always keeps one channel: not every channel of group A can be deleted."));
        QVERIFY(f.ctx.doc.working == start);
        // No to the question: nothing either.
        ClickCell(w, 2, 0);
        f.prompter.answers = {ui::No};
        QTest::keyClick(Table(w), Qt::Key_Delete);
        QVERIFY(f.ctx.doc.working == start);

        ClickCell(w, 2, 0);
        // Channels 1 to 3 are taken, so Insert makes channel 4, row 3, and opens its RX cell for
        // typing.
        QTest::keyClick(Table(w), Qt::Key_Insert);
        QCOMPARE(Table(w)->currentIndex().row(), 3);  // channel 4, its RX cell open
        QCOMPARE(Table(w)->currentIndex().column(), 1);
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    }

    // Ctrl+F: a frequency or part of one; Enter goes to the next channel that has it,
    // switching group.
    void findGoesThroughEveryGroup() {
        AppFixture f;
        app::MainWindow& w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ThreeChannelsInGroupA(f);
        CodeplugRecord& r = f.ctx.doc.working;
        // Groups from B onward are emptied, so only A1 to A3 and D17 (group index 3) exist.
        for (int g = 1; g < GroupCount; ++g) r.GroupChannelCount[g] = 0;
        AddChannel(r, 3, 17, "29150000", "29100000");  // D17, its TX matches
        editors::ReloadFromDocument(w.child(editors::Editor::Channels));
        ClickCell(w, 1, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        auto* box = Grid(w)->findChild<QLineEdit*>("txtFind");
        QVERIFY(box->isVisible());
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClicks(box, "29.1");
        // Each point is a group index and a channel number. "29.1" matches the RX of A3 and the TX
        // of D17, and the third Enter wraps back to A3. The focus stays in the find box
        // throughout.
        const QPoint expected[] = {{0, 3}, {3, 17}, {0, 3}};
        for (const QPoint& place : expected) {
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(int(f.ctx.doc.working.CurrentGroup), place.x());
            QCOMPARE(Table(w)->currentIndex().row() + 1, place.y());
            QCOMPARE(QApplication::focusWidget(), box);
        }
        box->setText("27.5");
        // With no match, the note label names the searched text.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(Grid(w)->findChild<QLabel*>("lblFindNote")->text(), QString("No channel has 27.5."));
    }

    // A data file dropped on the window opens after the unsaved-changes question, a
    // channel list is imported; both data files then head File > Recent Files.
    void droppedFilesAndRecentFiles() {
        AppFixture f;
        app::MainWindow& w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Document& doc = f.ctx.doc;
        // one.dat holds the first record. two.dat holds it with A1 at 29.6. The edit to 29.4 that
        // follows is left unsaved.
        f.saveAnswer = f.root() + "/one.dat";
        QVERIFY(w.documents().fileSaveAs());
        f.saveAnswer = f.root() + "/two.dat";
        ClickCell(w, 1, 1);
        Type("29.6");
        QVERIFY(w.documents().fileSaveAs());
        ClickCell(w, 1, 1);
        Type("29.4");

        // Sends a drag-enter and then a drop carrying the file URL. If the enter is refused it
        // returns false and sends no drop.
        const auto drop = [&w](const QString& path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(&w, &enter);
            if (!enter.isAccepted()) return false;
            QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(&w, &dropped);
            return true;
        };
        test::WriteText(f.root() + "/notes.txt", "x");
        // A text file is refused at drag-enter.
        QVERIFY(!drop(f.root() + "/notes.txt"));

        // No to the save question drops the unsaved 29.4 and opens one.dat unmodified.
        f.prompter.answers = {ui::No};
        QVERIFY(drop(f.root() + "/one.dat"));
        QCOMPARE(f.prompter.texts.last(), w.message(int(i18n::Msg::SaveQuestion)));
        QCOMPARE(QString::fromStdString(doc.fileName), f.root() + "/one.dat");
        QVERIFY(!RecordIsModified(doc));

        test::WriteText(f.root() + "/list.csv", "Location,Frequency\n2,28.25\n");
        // A CSV file is imported into the open document instead of being opened. Its row at
        // location 2 shows in row 1 as 28.250000 and can be undone.
        QVERIFY(drop(f.root() + "/list.csv"));
        QCOMPARE(f.prompter.texts.last(), QString("1 channel imported (1 new)."));
        QCOMPARE(Table(w)->model()->index(1, 1).data().toString(), QString("28.250000"));
        QCOMPARE(Action(w, "mnuEditUndo")->text(), QString("Undo: Import list.csv"));

        // Only data files are listed. one.dat, opened last, comes first.
        QCOMPARE(app::RecentFiles(f.ctx.positionStore),
                 QStringList({f.root() + "/one.dat", f.root() + "/two.dat"}));
        auto* recent = w.findChild<QMenu*>("mnuFileRecent");
        // Emitting aboutToShow fills the menu the way opening it would. Entries get numbered
        // accelerators and native separators.
        emit recent->aboutToShow();
        QCOMPARE(recent->actions().size(), 2);
        QCOMPARE(recent->actions()[1]->text(), "&2 " + QDir::toNativeSeparators(f.root() + "/two.dat"));
        f.prompter.answers = {ui::No};  // the import is not kept
        // After No to the question, two.dat opens and A1 shows its saved 29.600000.
        recent->actions()[1]->trigger();
        QCOMPARE(QString::fromStdString(doc.fileName), f.root() + "/two.dat");
        QCOMPARE(Table(w)->model()->index(0, 1).data().toString(), QString("29.600000"));

        // The list keeps the last eight, newest first, each once.
        for (int i = 0; i < 10; ++i) app::AddRecentFile(f.ctx.positionStore, f.root() + QString("/%1.dat").arg(i));
        app::AddRecentFile(f.ctx.positionStore, f.root() + "/5.dat");
        const QStringList list = app::RecentFiles(f.ctx.positionStore);
        QCOMPARE(list.size(), 8);
        QCOMPARE(list.mid(0, 3), QStringList({f.root() + "/5.dat", f.root() + "/9.dat", f.root() + "/8.dat"}));
    }

    void textsInBothLanguages() {
        for (int language : {1, 2}) {
            // Each language gets a fresh fixture whose settings text picks it, so the window is
            // built in that language from the start.
            AppFixture f(1, LanguageIni(language));
            app::MainWindow& w = f.window();
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            const bool en = language == 1;
            QCOMPARE(Action(w, "mnuEditUndo")->text(), en ? QString("&Undo") : QString("撤销(&U)"));
            // The Redo shortcuts are the same in both languages.
            QCOMPARE(Action(w, "mnuEditRedo")->shortcuts(),
                     QList<QKeySequence>({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
            QCOMPARE(w.findChild<QMenu*>("mnuFileRecent")->title(),
                     en ? QString("Recent &Files") : QString("最近的文件(&F)"));
            // What a column holds: its header's tooltip, the first sentence in the status bar.
            const QString rxTip = Table(w)->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString();
            QVERIFY(rxTip.startsWith(en ? "Receive frequency in MHz, within the band chosen above. Typed"
                                        : "接收频率（MHz），须在上面所选频段内。在空行"));
            ClickCell(w, 5, 1);
            // The whole hint: a narrow panel shows it cut after a word.
            QCOMPARE(w.findChild<QLabel*>("Panel1")->toolTip(),
                     en ? QString("Receive frequency in MHz, within the band chosen above.")
                        : QString("接收频率（MHz），须在上面所选频段内。"));
            Type("28.4");
            QCOMPARE(Action(w, "mnuEditUndo")->text(),
                     en ? QString("Undo: A5 RX Frequency 28.400000") : QString("撤销：A5 接收频率 28.400000"));
            // Column 9 opens a combo box. Up then Return picks the entry above and stores it as
            // one step, named in the undo text.
            ClickCell(w, 5, 9);
            auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
            QVERIFY(list);
            QTest::keyClick(list, Qt::Key_Up);
            QTest::keyClick(list, Qt::Key_Return);
            QCOMPARE(Action(w, "mnuEditUndo")->text(),
                     en ? QString("Undo: A5 Scan Del") : QString("撤销：A5 扫描 删除"));
            // Each optional-features item names its range.
            QWidget* options = w.openOrFocus(editors::Editor::Options);
            // Option tooltips list each item's range, with the middle of a long range shown as an
            // ellipsis.
            QCOMPARE(options->findChild<QComboBox*>("Combo1_0")->toolTip(),
                     en ? QString("Time Out Timer(TOT)[s]: Off, 30 s, ..., 600 s")
                        : QString("超时定时器(TOT)[秒]：关，30 s，...，600 s"));
            QCOMPARE(options->findChild<QComboBox*>("Combo1_4")->toolTip(),
                     en ? QString("Frequency Step: 10KHz, 5KHz, 1KHz, 100Hz, 10Hz")
                        : QString("频率步进：10KHz，5KHz，1KHz，100Hz，10Hz"));
            w.openOrFocus(editors::Editor::Channels);
            ClickCell(w, 5, 10);
            // Ctrl+Z in the grid undoes the document's last step, not the box's typing.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Action(w, "mnuEditUndo")->text(),
                     en ? QString("Undo: A5 RX Frequency 28.400000") : QString("撤销：A5 接收频率 28.400000"));
        }
    }
};

// QTEST_MAIN provides main and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(EditingTest)
#include "test_editing.moc"
