// The whole path from a keystroke to the radio: a value typed into a cell and not yet
// left is carried by a write started from the toolbar, and comes back on a read.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>

#include "../app/app_fixture.h"
#include "editors/editors.h"

using namespace rq;
using rq::test::AppFixture;

namespace {

bool RunExchange(app::MainWindow& w, const std::function<void()>& command) {
    QSignalSpy done(&w.radio(), &app::RadioCommands::exchangeFinished);
    command();
    if (done.isEmpty() && !done.wait(20000)) return false;
    // The progress window took the activation; give it back as the window system would.
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return false;
    return done.first().at(1).toBool();
}

const ChannelEntry* Find(const Document& doc, int group, int channel) {
    for (int s = 1; s <= doc.working.GroupChannelCount[group]; ++s)
        if (doc.working.slot(group, s).ChannelNo == channel) return &doc.working.slot(group, s);
    return nullptr;
}

QString StoredRx(const Document& doc, int group, int channel) {
    const ChannelEntry* ch = Find(doc, group, channel);
    return ch ? QString::fromStdString(ch->RxFreq.raw()) : QString();
}

// The grid of the main window, driven as the user drives it.
struct GridHand {
    QTableView* view;
    void click(int channel, int col) {
        const QRect cell = view->visualRect(view->model()->index(channel - 1, col));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void type(int channel, const QString& text) {
        click(channel, 1);
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

}  // namespace

class GridWriteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::SetUpApplication(); }

    void writeRightAfterTypingCarriesTheValue() {
        AppFixture f;
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = "sim";
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* gridWindow = qobject_cast<editors::ChannelWindow*>(w.openOrFocus(editors::Editor::Channels));
        QVERIFY(gridWindow);
        auto* view = gridWindow->findChild<QTableView*>("MSFlexGrid1");
        QVERIFY(view);

        // Channel 12 of group A: typed, never left.
        const QRect cell = view->visualRect(view->model()->index(11, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box);
        QTest::keyClicks(box, "29.6543");
        QVERIFY(StoredRx(f.ctx.doc, 0, 12) != "29654300");

        QVERIFY(RunExchange(w, [&w] { w.findChild<QAction*>("mnuWriteToRadio")->trigger(); }));
        QCOMPARE(StoredRx(f.ctx.doc, 0, 12), QString("29654300"));

        // Forget it here; a read brings the typed channel back from the radio.
        w.closeAllChildren();
        f.ctx.doc.working = CodeplugRecord{};
        f.prompter.answers = {ui::No};  // and do not save it
        QVERIFY(RunExchange(w, [&w] { w.radio().readFromRadio(); }));
        QCOMPARE(StoredRx(f.ctx.doc, 0, 12), QString("29654300"));
    }

    // A channel whose stored RX is blank would reach the radio as 0 MHz: the write is
    // refused, naming the channel, and the radio keeps what it held.
    void damagedChannelRefusesTheWrite() {
        AppFixture f;
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = "sim";
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(RunExchange(w, [&w] { w.radio().readFromRadio(); }));
        QFile memory(f.ctx.simMemoryPath);
        QVERIFY(memory.open(QIODevice::ReadOnly));
        const QByteArray before = memory.readAll();
        memory.close();
        QCOMPARE(before.size(), 8192);

        w.closeAllChildren();
        f.ctx.doc.working.slot(0, 2).RxFreq.assign("");
        f.prompter.texts.clear();
        QVERIFY(!RunExchange(w, [&w] { w.radio().writeToRadio(); }));
        QVERIFY2(f.prompter.texts.join('\n').contains("Cannot write to the radio: A2 RX Frequency holds \"\""),
                 qPrintable(f.prompter.texts.join('\n')));
        QVERIFY(memory.open(QIODevice::ReadOnly));
        QCOMPARE(memory.readAll(), before);
    }

    // Read, edit channels in a group, an option and a message line, save, reopen,
    // write back: the radio ends up holding every value as typed.
    void wholeSession() {
        AppFixture f;
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = "sim";
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(RunExchange(w, [&w] { w.radio().readFromRadio(); }));

        auto* grid = qobject_cast<editors::ChannelWindow*>(w.openOrFocus(editors::Editor::Channels));
        QVERIFY(grid);
        auto* groups = grid->findChild<QComboBox*>("Combo6");
        groups->setFocus();
        QTest::keyClick(groups, Qt::Key_Down);
        QTest::keyClick(groups, Qt::Key_Down);  // group C
        QCOMPARE(f.ctx.doc.working.CurrentGroup, int16_t(2));
        GridHand hand{grid->findChild<QTableView*>("MSFlexGrid1")};
        hand.type(9, "28.765");
        hand.type(10, "28.8");
        hand.type(10, "");  // and away again
        hand.click(9, 4);   // ECHO: Enable → Disable
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(StoredRx(f.ctx.doc, 2, 9), QString("28765000"));
        QVERIFY(!Find(f.ctx.doc, 2, 10));
        QCOMPARE(Find(f.ctx.doc, 2, 9)->Echo, int16_t(0));

        auto* options = w.openOrFocus(editors::Editor::Options);
        auto* tot = options->findChild<QComboBox*>("Combo1_0");
        tot->setFocus();
        QTest::keyClick(tot, Qt::Key_End);  // 600 s
        QCOMPARE(f.ctx.doc.working.option(Tot), int16_t(20));

        auto* messages = w.openOrFocus(editors::Editor::Messages);
        auto* line = messages->findChild<QLineEdit*>("Text1_0");
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, "HELLO");
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(f.ctx.doc.working.EmbeddedMessage.Line1.raw().substr(0, 6), std::string("HELLO\0", 6));

        f.saveAnswer = f.root() + "/session.dat";
        QVERIFY(w.documents().fileSaveAs());
        const CodeplugRecord edited = f.ctx.doc.working;
        f.ctx.doc.working = CodeplugRecord{};
        f.prompter.answers = {ui::No};  // do not save the emptied record
        f.openAnswer = f.saveAnswer;
        w.documents().fileOpen();
        QVERIFY(f.ctx.doc.working == edited);

        QVERIFY(RunExchange(w, [&w] { w.radio().writeToRadio(); }));
        w.closeAllChildren();
        f.ctx.doc.working = CodeplugRecord{};
        f.ctx.doc.saved = CodeplugRecord{};
        QVERIFY(RunExchange(w, [&w] { w.radio().readFromRadio(); }));
        QCOMPARE(StoredRx(f.ctx.doc, 2, 9), QString("28765000"));
        QCOMPARE(Find(f.ctx.doc, 2, 9)->Echo, int16_t(0));
        QVERIFY(!Find(f.ctx.doc, 2, 10));
        QCOMPARE(f.ctx.doc.working.option(Tot), int16_t(20));
        QCOMPARE(f.ctx.doc.working.EmbeddedMessage.Line1, edited.EmbeddedMessage.Line1);
        QCOMPARE(f.ctx.doc.working.GroupChannelCount, edited.GroupChannelCount);
    }
};

QTEST_MAIN(GridWriteTest)
#include "test_grid_write.moc"
