// The batch window writes the open document to several radios at once: the built-in
// simulated radio and simulated radios in this process behind pseudo-terminals (so the
// real serial transport runs), one of another model and one that falls silent mid-write.
#include "pty_radio.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>

#include "app/batch_window.h"
#include "app/interchange.h"
#include "app_fixture.h"
#include "i18n/captions.h"
#include "i18n/messages.h"
#include "link/image.h"
#include "link/prompt.h"
#include "link/qt/fleet.h"

using namespace rq;
using rq::test::AppFixture;
using rq::test::PtyRadio;

namespace {

// Compares only the bytes from kWriteFirst up to kTransferEnd, the part a write sends. Bytes
// outside that range may differ without failing. Both images must reach kTransferEnd.
bool SameWrittenRange(const link::Image& a, const link::Image& b) {
    return std::equal(a.begin() + link::kWriteFirst, a.begin() + link::kTransferEnd,
                      b.begin() + link::kWriteFirst);
}

// Returns a value-initialized image when the file cannot be opened or is not exactly kImageSize
// bytes. A missing or wrong-sized file then shows up as a mismatch in the comparisons, not as
// half-read data.
link::Image ImageFile(const QString& path) {
    link::Image image{};
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.size() == link::kImageSize)
        f.read(reinterpret_cast<char*>(image.data()), link::kImageSize);
    return image;
}

// The item must exist at that row and column; the batch window's table is expected to fill every
// cell the tests read.
QString Cell(QTableWidget* t, int row, int column) { return t->item(row, column)->text(); }

}  // namespace

// Each slot builds its own AppFixture: a fresh temporary settings root, scripted prompter and main
// window. No state carries from one case to the next.
class BatchWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any slot, so every window created later sees the application title.
    void initTestCase() { test::SetUpApplication(); }

    // Five ports are listed and four checked: the built-in simulator, a matching radio, a radio of
    // another model and a radio that goes silent. The fifth is listed but left unchecked. Each row
    // is then checked on its own.
    void writesEveryCheckedRadioAndReportsEachAlone() {
        AppFixture f;
        app::MainWindow& w = f.window();
        // Backups go under the test's root, so the backup named in the silent radio's result can
        // be found below. The variable outlives the fixture, hence the qunsetenv at the end.
        qputenv("RQ7700_BACKUP_DIR", (f.root() + "/backups").toLocal8Bit());
        // With verification on, a successful row reads "written and verified" rather than a plain
        // written result.
        app::SetVerifyWrites(f.ctx.positionStore, true);
        PtyRadio same, other, silent, left;
        QVERIFY(same.ok() && other.ok() && silent.ok() && left.ok());
        // The other model also gets the factory memory of its own identity. Its refusal is then
        // due only to the model, and its memory must stay exactly as it was.
        other.radio().identity().model = "KM99";
        other.radio().memory() = link::RadioSimulator::FactoryImage(other.radio().identity());
        // Silent after the before-write read (120 blocks) and 180 of the 477 write frames.
        silent.radio().faults().closeAfterBlocks = 300;
        // Taken from `same`, but the silent radio's memory and the built-in simulator's file are
        // later compared against it too. The comparisons rely on all of them starting from this
        // one image.
        const link::Image factory = same.radio().memory();
        const link::Image otherBefore = other.radio().memory();
        const link::Image leftBefore = left.radio().memory();
        // Channel 1 of group A is set to 29.1234 MHz, stored as "29123400". The written range must
        // then differ from the factory image; the check below guards against a test that would
        // pass with no write at all.
        f.ctx.doc.working.slot(0, 1).RxFreq.assign("29123400");
        f.ctx.doc.working.slot(0, 1).TxFreq.assign("29123400");
        // What a radio that held the factory image must hold after the write.
        link::Image expected = factory;
        // EncodeImage gives nothing back on success, hence the negation. It lays the document over
        // the factory bytes.
        QVERIFY(!link::EncodeImage(f.ctx.doc.working, expected));
        QVERIFY(!SameWrittenRange(expected, factory));

        // Both the menu item and the toolbar button are offered and open the one window.
        QAction* item = w.findChild<QAction*>("mnuBatchWrite");
        QVERIFY(item->isVisible());
        QCOMPARE(item->text(), QString("&Batch Write..."));
        QAction* button = w.findChild<QToolBar*>("tbToolBar")->findChild<QAction*>("MWriteRadio");
        QVERIFY(button && button->isVisible());
        // Triggering the menu item and then the toolbar button must reuse the open window, not
        // create a second one.
        item->trigger();
        auto* b = w.findChild<app::BatchWindow*>();
        QVERIFY(b);
        QVERIFY(b->isModal());
        button->trigger();
        QCOMPARE(w.findChildren<app::BatchWindow*>().size(), 1);
        QVERIFY(b->ports().contains("sim"));

        // setPorts replaces the ports the window found itself, which include "sim". The order
        // given here is the row order read below.
        b->setPorts({"sim", same.path(), other.path(), silent.path(), left.path()});
        for (const QString& p : {QString("sim"), same.path(), other.path(), silent.path()}) b->setChecked(p, true);
        f.prompter.texts.clear();
        // Only one Ok is queued, because the window asks once for all radios. A second question
        // would fall back to the prompter's default and show up in `texts`.
        f.prompter.answers = {ui::Ok};
        QSignalSpy done(b, &app::BatchWindow::finished);
        QTest::mouseClick(b->findChild<QPushButton*>("CommandStart"), Qt::LeftButton);
        // One question for all of them, and nothing else while they run.
        QCOMPARE(f.prompter.texts,
                 QStringList({QString::fromStdString(i18n::Text(i18n::Msg::WriteQuestion, i18n::English))}));
        // start returns while the radios are still being written, so the run is checked as in
        // progress before waiting.
        QVERIFY(b->isRunning());
        // finished carries false because not every checked radio succeeded. Two of four is enough
        // to make it false.
        QVERIFY(done.wait(60000));
        QCOMPARE(done.first().at(0).toBool(), false);
        QCOMPARE(f.prompter.texts.size(), 1);

        auto* t = b->findChild<QTableWidget*>("PortList");
        using C = app::BatchWindow::Column;
        QCOMPARE(Cell(t, 0, C::ResultColumn), QString("written and verified"));
        QCOMPARE(Cell(t, 1, C::ResultColumn), QString("written and verified"));
        QCOMPARE(Cell(t, 2, C::ResultColumn), QString("refused: another model"));
        const QString silentResult = Cell(t, 3, C::ResultColumn);
        // Everything after this prefix is the backup's name. It is used below to find the backup
        // file.
        const QString prefix =
            "failed: The radio did not answer block 0x0B50-0x0B5F in 3 tries; partly written, backup ";
        QVERIFY2(silentResult.startsWith(prefix), qPrintable(silentResult));
        // The unchecked port is never contacted, so its result cell stays empty.
        QCOMPARE(Cell(t, 4, C::ResultColumn), QString());
        // The silent radio still shows model and version, because it answered the handshake before
        // falling silent.
        for (int row : {0, 1, 3}) {
            QCOMPARE(Cell(t, row, C::ModelColumn), QString("RQ7700"));
            QCOMPARE(Cell(t, row, C::VersionColumn), QString("Z700"));
            QVERIFY(Cell(t, row, C::TimeColumn).endsWith(" s"));
        }
        QCOMPARE(Cell(t, 2, C::ModelColumn), QString("KM99"));
        for (int row : {0, 1})
            QCOMPARE(static_cast<QProgressBar*>(t->cellWidget(row, C::ProgressColumn))->value(), 100);
        // The summary counts successes against checked radios only: 2 of the 4 checked, not of the
        // 5 listed.
        QCOMPARE(b->findChild<QLabel*>("Label2")->text(), QString("2 of 4 radios written."));

        // The radios' memories: what was asked, and nothing else.
        QVERIFY(SameWrittenRange(same.radio().memory(), expected));
        // The built-in simulator keeps its memory in the file set as simMemoryPath by the fixture.
        QVERIFY(SameWrittenRange(ImageFile(f.ctx.simMemoryPath), expected));
        // The refused model and the unchecked port keep every byte. The unchecked port never saw a
        // handshake.
        QCOMPARE(other.radio().memory(), otherBefore);
        QCOMPARE(left.radio().memory(), leftBefore);
        QCOMPARE(left.radio().handshakesSeen(), 0);
        // The silent radio took the first 180 write frames as they were sent, and no more.
        const int cut = link::kWriteFirst + 180 * link::kWriteBlock;
        const link::Image& partly = silent.radio().memory();
        QVERIFY(std::equal(partly.begin() + link::kWriteFirst, partly.begin() + cut,
                           expected.begin() + link::kWriteFirst));
        QVERIFY(std::equal(partly.begin() + cut, partly.begin() + link::kTransferEnd, factory.begin() + cut));
        // The backup named for the partly written radio holds what it had before.
        const QString backup = f.root() + "/backups/" + silentResult.mid(prefix.size()) + ".img";
        QVERIFY2(QFile::exists(backup), qPrintable(backup));
        const link::Image kept = ImageFile(backup);
        // Compared from byte 0, not kWriteFirst: the backup holds everything read before the
        // write, up to kTransferEnd.
        QVERIFY(std::equal(kept.begin(), kept.begin() + link::kTransferEnd, factory.begin()));

        // Once done the window closes at once.
        QTest::mouseClick(b->findChild<QPushButton*>("CommandClose"), Qt::LeftButton);
        // Polled, because the window leaves its parent's children only once events have been
        // processed.
        QTRY_VERIFY(!w.findChild<app::BatchWindow*>());
        qunsetenv("RQ7700_BACKUP_DIR");
    }

    // The checks run in order: some port checked, then the document encodable, then the one
    // question. No fleet is created until the question is answered Ok.
    void checksTheDocumentAndAsksBeforeAnyRadio() {
        AppFixture f;
        app::MainWindow& w = f.window();
        PtyRadio radio;
        QVERIFY(radio.ok());
        app::OpenBatchWindow(w);
        auto* b = w.findChild<app::BatchWindow*>();
        b->setPorts({radio.path()});
        auto* start = b->findChild<QPushButton*>("CommandStart");

        // Nothing checked.
        f.prompter.texts.clear();
        QTest::mouseClick(start, Qt::LeftButton);
        // With nothing checked, only this message appears; no write question follows.
        QCOMPARE(f.prompter.texts, QStringList({"Check at least one port."}));

        // A value the radio cannot hold: refused with the single write's message.
        b->setChecked(radio.path(), true);
        // An empty RX frequency cannot be encoded. The expected text is built from the same error,
        // so the test does not depend on its wording.
        f.ctx.doc.working.slot(0, 1).RxFreq.assign("");
        const auto err = link::CheckEncodable(f.ctx.doc.working);
        QVERIFY(err);
        f.prompter.texts.clear();
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(f.prompter.texts,
                 QStringList({QString::fromStdString(link::EncodeErrorText(*err, i18n::English))}));
        // No fleet exists, so no radio was opened.
        QVERIFY(!b->fleet());

        // Cancel at the question.
        f.ctx.doc.working.slot(0, 1).RxFreq.assign("29000000");
        f.prompter.texts.clear();
        f.prompter.answers = {ui::Cancel};
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(f.prompter.texts.size(), 1);
        QVERIFY(!b->fleet());
        // Gives any stray handshake time to reach the pseudo-terminal before asserting that none
        // came.
        QTest::qWait(50);
        QCOMPARE(radio.radio().handshakesSeen(), 0);
    }

    // Closing during a run must first take every radio out of programming mode. The radios are
    // stopped during the before-write read, so nothing is written.
    void closingWhileRunningStopsEveryRadioFirst() {
        AppFixture f;
        app::MainWindow& w = f.window();
        qputenv("RQ7700_BACKUP_DIR", (f.root() + "/backups").toLocal8Bit());
        PtyRadio one, two;
        QVERIFY(one.ok() && two.ok());
        const link::Image before = one.radio().memory();
        app::OpenBatchWindow(w);
        // QPointer becomes null once the window is destroyed, which is how the end of the close is
        // detected below.
        QPointer<app::BatchWindow> b = w.findChild<app::BatchWindow*>();
        b->setPorts({one.path(), two.path()});
        b->setChecked(one.path(), true);
        b->setChecked(two.path(), true);
        f.prompter.answers = {ui::Ok};
        QSignalSpy done(b.data(), &app::BatchWindow::finished);
        // start() goes through the same question as the button, answered by the queued Ok.
        b->start();
        QVERIFY(b->isRunning());
        // Closed at once: the window stays until both radios are out of programming mode.
        b->close();
        // The close request is held back while radios run; the window stays visible.
        QVERIFY(b && b->isVisible());
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().at(0).toBool(), false);
        // Every radio reports Stopped, not failed, because the stop was asked for.
        for (const auto& r : b->fleet()->radios()) QCOMPARE(r.result, linkqt::FleetWrite::Result::Stopped);
        // Stopped during the read that keeps them first: neither was written to.
        QCOMPARE(one.radio().memory(), before);
        QCOMPARE(two.radio().memory(), before);
        QVERIFY(!one.radio().programming() && !two.radio().programming());
        // Only after finishing does the held-back close take effect and destroy the window.
        QTRY_VERIFY(b.isNull());
        qunsetenv("RQ7700_BACKUP_DIR");
    }

    // A value typed into the grid's editor but not committed must still reach the radios. Starting
    // the batch commits the editor first.
    void aValueStillBeingTypedGoesToTheRadios() {
        AppFixture f;
        app::MainWindow& w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* grid = w.openOrFocus(editors::Editor::Channels)->findChild<QTableView*>("MSFlexGrid1");
        QVERIFY(grid);
        // Channel 12 of group A: typed, never left.
        const QRect cell = grid->visualRect(grid->model()->index(11, 1));
        // Clicking the cell opens its line-edit editor, which takes focus. Column 1 holds the RX
        // frequency.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box);
        // 29.6543 MHz is stored in hertz as the string "29654300".
        QTest::keyClicks(box, "29.6543");

        PtyRadio radio;
        QVERIFY(radio.ok());
        const link::Image factory = radio.radio().memory();
        app::OpenBatchWindow(w);
        auto* b = w.findChild<app::BatchWindow*>();
        b->setPorts({radio.path()});
        b->setChecked(radio.path(), true);
        f.prompter.answers = {ui::Ok};
        QSignalSpy done(b, &app::BatchWindow::finished);
        b->start();
        QVERIFY(done.wait(20000));
        // True here, since the only checked radio was written.
        QVERIFY(done.first().at(0).toBool());
        bool typed = false;
        // Group A is searched by ChannelNo, because channel 12 need not sit in slot 12. Slots run
        // from 1 to the group's channel count.
        for (int s = 1; s <= f.ctx.doc.working.GroupChannelCount[0]; ++s)
            typed |= f.ctx.doc.working.slot(0, s).ChannelNo == 12 &&
                     f.ctx.doc.working.slot(0, s).RxFreq.raw() == "29654300";
        QVERIFY(typed);
        // The radio must hold the encoding of the document with the typed value, not the factory
        // frequency.
        link::Image expected = factory;
        QVERIFY(!link::EncodeImage(f.ctx.doc.working, expected));
        QVERIFY(SameWrittenRange(radio.radio().memory(), expected));
    }

    // A single write after a batch that wrote the radio it last read must not take that
    // read for what the radio holds: it reads and keeps the radio first.
    void aSingleWriteAfterTheBatchReadsTheRadioAgain() {
        AppFixture f;
        qputenv("RQ7700_BACKUP_DIR", (f.root() + "/backups").toLocal8Bit());
        // The built-in simulator's backups go to this folder under the backup root.
        const QString kept = f.root() + "/backups/simulated";
        app::MainWindow& w = f.window();
        // Port "sim" makes the single read and write use the built-in simulator that the batch
        // also writes.
        f.ctx.settings.comPort = "sim";
        // The spy is checked before waiting, because the exchange can finish before wait is
        // called. The second argument of exchangeFinished is success.
        const auto run = [&w](const std::function<void()>& command) {
            QSignalSpy done(&w.radio(), &app::RadioCommands::exchangeFinished);
            command();
            return (!done.isEmpty() || done.wait(20000)) && done.first().at(1).toBool();
        };
        // The single read leaves the program with a last read of this radio. The batch then
        // changes the radio behind it.
        QVERIFY(run([&w] { w.radio().readFromRadio(); }));

        f.ctx.doc.working.slot(0, 1).RxFreq.assign("29123400");
        app::OpenBatchWindow(w);
        auto* b = w.findChild<app::BatchWindow*>();
        b->setPorts({"sim"});
        b->setChecked("sim", true);
        f.prompter.answers = {ui::Ok};
        QSignalSpy batch(b, &app::BatchWindow::finished);
        b->start();
        QVERIFY(batch.wait(20000));
        QVERIFY(batch.first().at(0).toBool());
        b->close();
        // The batch kept exactly one before-write backup of the simulated radio.
        QCOMPARE(QDir(kept).entryList({"*-before-write.img"}).size(), 1);

        f.ctx.doc.working.slot(0, 1).RxFreq.assign("29123500");
        QVERIFY(run([&w] { w.radio().writeToRadio(); }));
        // A second backup shows the single write read and kept the radio again instead of trusting
        // the read from before the batch.
        QCOMPARE(QDir(kept).entryList({"*-before-write.img"}).size(), 2);
        QCOMPARE(f.prompter.texts.last(),
                 QString::fromStdString(i18n::Text(i18n::Msg::WriteCompleted, i18n::English)));
        qunsetenv("RQ7700_BACKUP_DIR");
    }

    void chineseCaptions() {
        // System language 2 on a first run selects the Chinese catalogue for every caption below.
        AppFixture f(2, "[language]\nIsFirstRun=1\n");
        app::MainWindow& w = f.window();
        app::OpenBatchWindow(w);
        auto* b = w.findChild<app::BatchWindow*>();
        QCOMPARE(b->windowTitle(), QString("批量写入"));
        QCOMPARE(b->findChild<QPushButton*>("CommandStart")->text(), QString("开始(&S)"));
        QCOMPARE(b->findChild<QPushButton*>("CommandClose")->text(), QString("关闭(&C)"));
        auto* t = b->findChild<QTableWidget*>("PortList");
        QCOMPARE(t->horizontalHeaderItem(app::BatchWindow::ResultColumn)->text(), QString("结果"));
        const int sim = b->ports().indexOf("sim");
        // The built-in simulator's port row carries a label after the port name.
        QCOMPARE(t->item(sim, app::BatchWindow::PortColumn)->text(), QString("sim (模拟对讲机)"));
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(BatchWindowTest)
#include "test_batch_window.moc"
