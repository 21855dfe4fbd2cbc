// The channel grid driven as a user drives it: clicks on cells, typing, Enter, lists.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include "codeplug/codecs.h"
#include "codeplug/document.h"
#include "editors/common.h"
#include "editors/editors.h"
#include "ui/accessible_name.h"
#include "ui/scripted_prompter.h"
#include "fixtures/channels.h"

using namespace rq;
using rq::editors::ChannelWindow;

namespace {

void SetChannel(CodeplugRecord& r, int group, int slot, int number, const char* rx, const char* tx) {
    r.slot(group, slot) = MakeChannel(number, rx, tx);
    if (r.GroupChannelCount[group] < slot) r.GroupChannelCount[group] = static_cast<int16_t>(slot);
}

// Group A holds channels 10 and 3 (in that slot order, emergency channel 10);
// group B holds channel 7. The option columns are on.
Document MakeDocument() {
    Document doc;
    auto& r = doc.working;
    SetChannel(r, 0, 1, 10, "28100000", "28100000");
    SetChannel(r, 0, 2, 3, "28300000", "28350000");
    r.slot(0, 2).DecodeType = 1;
    r.slot(0, 2).DecodeCtcss = 4;  // 79.7
    SetChannel(r, 1, 1, 7, "29000000", "29000000");
    r.emergencyChannel(0) = 9;
    r.emergencyChannel(1) = 6;
    r.option(FeatureColumnsOn) = 1;
    doc.saved = doc.working;
    return doc;
}

}  // namespace

class ChannelGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Document> doc;
    std::unique_ptr<ChannelWindow> win;
    std::unique_ptr<ui::ScriptedPrompter> prompter;

    QTableView* grid() const { return win->findChild<QTableView*>("MSFlexGrid1"); }
    QWidget* focus() const { return QApplication::focusWidget(); }
    // The in-cell list holding the focus; its text field holds it for the list.
    QComboBox* focusedList() const {
        if (auto* list = qobject_cast<QComboBox*>(focus())) return list;
        return focus() ? qobject_cast<QComboBox*>(focus()->parentWidget()) : nullptr;
    }
    QString cell(int channel, int col) const { return grid()->model()->index(channel - 1, col).data().toString(); }
    const ChannelEntry* channel(int group, int number) const {
        const auto& r = doc->working;
        for (int s = 1; s <= r.GroupChannelCount[group]; ++s)
            if (r.slot(group, s).ChannelNo == number) return &r.slot(group, s);
        return nullptr;
    }
    void click(int channel, int col) {
        const QRect rect = grid()->visualRect(grid()->model()->index(channel - 1, col));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    QPoint current() const { return {grid()->currentIndex().column(), grid()->currentIndex().row() + 1}; }
    // Replaces the text of the open frequency box by typing, then presses Enter.
    void type(const QString& text) {
        auto* box = qobject_cast<QLineEdit*>(focus());
        QVERIFY2(box, "no frequency box has the focus");
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(focus(), Qt::Key_Return);
    }
    QStringList emergencyList(int g) const {
        QStringList out;
        auto* list = win->findChild<QComboBox*>(QStringLiteral("Combo1_%1").arg(g));
        for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
        return out;
    }

private slots:
    void init() {
        prompter = std::make_unique<ui::ScriptedPrompter>();
        doc = std::make_unique<Document>(MakeDocument());
        win = std::make_unique<ChannelWindow>(*doc, i18n::English, nullptr);
        win->show();
        QVERIFY(QTest::qWaitForWindowActive(win.get()));
    }
    void cleanup() {
        win.reset();
        prompter.reset();
    }

    void opensOnChannelOneRxWithRecordShown() {
        QCOMPARE(current(), QPoint(1, 1));
        QVERIFY(qobject_cast<QLineEdit*>(focus()));
        QCOMPARE(win->windowTitle(), QString("Channel Information[Channel - 1]---A"));
        QCOMPARE(cell(3, 1), QString("28.300000"));
        QCOMPARE(cell(3, 2), QString("28.350000"));
        QCOMPARE(cell(3, 4), QString("Enable"));
        QCOMPARE(cell(3, 9), QString("Add"));
        QCOMPARE(cell(3, 10), QString("79.7"));
        QCOMPARE(cell(3, 11), QString("Off"));
        QCOMPARE(cell(4, 1), QString());
        QCOMPARE(cell(10, 0), QString("10"));
        QCOMPARE(grid()->model()->headerData(2, Qt::Horizontal).toString(), QString("TX FreQuency"));
        QCOMPARE(emergencyList(0), QStringList({"3", "10"}));
        QCOMPARE(win->findChild<QComboBox*>("Combo1_0")->currentText(), QString("10"));
        QVERIFY(!win->findChild<QComboBox*>("Combo1_1")->isVisible());
        QCOMPARE(doc->working, doc->saved);  // opening changed nothing
    }

    void typingIntoEmptyRowCreatesChannelWithDefaults() {
        click(5, 1);
        type("28.5");
        const ChannelEntry* ch = channel(0, 5);
        QVERIFY(ch);
        QCOMPARE(ch->RxFreq.raw(), std::string("28500000"));
        QCOMPARE(ch->TxFreq.raw(), std::string("28500000"));
        QCOMPARE(ch->ScanAdd, int16_t(1));
        QCOMPARE(ch->Echo, int16_t(1));
        QCOMPARE(ch->Busy + ch->HiCut + ch->Plus10k + ch->NbAnl + ch->Rb, 0);
        QCOMPARE(ch->InUse, int16_t(1));
        QCOMPARE(cell(5, 2), QString("28.500000"));
        QCOMPARE(cell(5, 4), QString("Enable"));
        QCOMPARE(current(), QPoint(2, 5));  // Enter moved on to TX
        QCOMPARE(emergencyList(0), QStringList({"3", "5", "10"}));
        QCOMPARE(win->windowTitle(), QString("Channel Information[Channel - 5]---A"));
    }

    void frequencyIsRoundedToTheNearestTenHertz() {
        click(3, 1);
        type("28.1234567");  // the box takes nine characters: 28.123456
        QCOMPARE(channel(0, 3)->RxFreq.raw(), std::string("28123460"));
        QCOMPARE(cell(3, 1), QString("28.123460"));
        QVERIFY(prompter->texts.isEmpty());
    }

    void typoNeverDeletesOrCreates() {
        const ChannelEntry before = *channel(0, 3);
        click(3, 1);
        type("31");
        QCOMPARE(prompter->texts, QStringList({"Frequency is out of range."}));
        QCOMPARE(*channel(0, 3), before);
        QCOMPARE(cell(3, 1), QString("28.300000"));

        click(20, 1);
        type("27.5");
        QCOMPARE(prompter->texts.size(), 2);
        QVERIFY(!channel(0, 20));
        QCOMPARE(current(), QPoint(1, 20));  // no channel: the editor goes back to RX
        QCOMPARE(doc->working.GroupChannelCount[0], int16_t(2));
    }

    void transmitCellRules() {
        // A TX typo warns and keeps the TX the user chose, never a band edge.
        for (const char* typo : {"30", "2.8", "145.000"}) {
            click(3, 2);
            type(typo);
            QCOMPARE(prompter->texts.last(), QString("Frequency is out of range."));
            QCOMPARE(channel(0, 3)->TxFreq.raw(), std::string("28350000"));
            QCOMPARE(cell(3, 2), QString("28.350000"));
        }
        QCOMPARE(prompter->texts.size(), 3);
        click(3, 2);
        type("");  // cleared: TX takes RX
        QCOMPARE(channel(0, 3)->TxFreq.raw(), std::string("28300000"));
        QCOMPARE(cell(3, 2), QString("28.300000"));
    }

    void newRxMovesTheTxOfASimplexChannelOnly() {
        click(10, 1);  // 28.1 both ways
        type("28.2");
        QCOMPARE(cell(10, 1), QString("28.200000"));
        QCOMPARE(cell(10, 2), QString("28.200000"));
        QCOMPARE(channel(0, 10)->TxFreq.raw(), std::string("28200000"));
        click(3, 1);  // split: 28.3 / 28.35
        type("28.4");
        QCOMPARE(cell(3, 1), QString("28.400000"));
        QCOMPARE(cell(3, 2), QString("28.350000"));
    }

    void occupiedChannelWithBlankRxIsShownDamaged() {
        doc->working.slot(1, 1).RxFreq.assign("");
        auto* groups = win->findChild<QComboBox*>("Combo6");
        groups->setFocus();
        QTest::keyClick(groups, Qt::Key_Down);  // group B
        QCOMPARE(prompter->texts, QStringList({"Not IsNumeric"}));
        QCOMPARE(cell(7, 1), QString("28"));
        QCOMPARE(cell(7, 2), QString("29.000000"));
        QVERIFY(channel(1, 7));
    }

    void clearingRxDeletesButNotTheLastChannel() {
        // Channel 10 is group A's emergency channel: it moves to the first slot's channel.
        click(10, 1);
        type("");
        QVERIFY(!channel(0, 10));
        QCOMPARE(cell(10, 1), QString());
        QCOMPARE(doc->working.emergencyChannel(0), int16_t(2));
        QCOMPARE(emergencyList(0), QStringList({"3"}));
        QCOMPARE(win->findChild<QComboBox*>("Combo1_0")->currentText(), QString("3"));
        QCOMPARE(doc->working.emergencyChannel(1), int16_t(6));  // other groups untouched

        click(3, 1);
        type("");  // the group's only channel stays
        QVERIFY(channel(0, 3));
        QCOMPARE(cell(3, 1), QString("28.300000"));
    }

    void emptyRowSendsEditorToRx() {
        click(8, 6);
        QCOMPARE(current(), QPoint(1, 8));
        QVERIFY(qobject_cast<QLineEdit*>(focus()));
        click(8, 11);  // the last tone column opens, but nothing chosen is stored
        QCOMPARE(current(), QPoint(11, 8));
        auto* list = focusedList();
        QVERIFY(list);
        QCOMPARE(list->count(), 143);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!channel(0, 8));
        QCOMPARE(doc->working, doc->saved);
    }

    // What a screen reader meets in the grid: the open editor is named by its channel,
    // column and value, its text is the value, a cell's own text has all three, an empty row says so,
    // a list shows its entry as read-only text (which readers follow at each change), and
    // a stored frequency is announced once the focus has moved on.
    void cellsSayChannelColumnAndValue() {
        click(3, 1);
        auto* box = qobject_cast<QLineEdit*>(focus());
        QVERIFY(box);
        QCOMPARE(box->accessibleName(), QString("A3, RX Frequency, 28.300000"));
        QCOMPARE(box->text(), QString("28.300000"));
        const auto spoken = [this](int channel, int col) {
            return grid()->model()->index(channel - 1, col).data(Qt::AccessibleTextRole).toString();
        };
        QCOMPARE(spoken(3, 2), QString("A3, TX FreQuency, 28.350000"));
        QCOMPARE(spoken(3, 0), QString("A3"));
        QCOMPARE(spoken(8, 4), QString("A8, empty"));

        click(3, 10);
        QComboBox* list = focusedList();
        QVERIFY(list);
        QLineEdit* text = list->lineEdit();
        QVERIFY(text && text->isReadOnly());
        QCOMPARE(text->accessibleName(), QString("A3, CTCSS/DCS Decode"));
        QCOMPARE(text->text(), QString("79.7"));
        QTest::keyClick(focus(), Qt::Key_Down);
        QCOMPARE(text->text(), QString("82.5"));
        QTest::keyClick(focus(), Qt::Key_D);  // the first DCS code, as on a plain list
        QCOMPARE(text->text(), QString("D023N"));
        QCOMPARE(current(), QPoint(10, 3));  // the list stepped, the grid stayed

        click(8, 1);
        QCOMPARE(focus()->accessibleName(), QString("A8, empty, RX Frequency"));
        type("28.5");
        QCOMPARE(focus()->accessibleName(), QString("A8, TX FreQuency, 28.500000"));
        QTRY_COMPARE(rq::ui::ShownAnnouncement(focus()), QString("A8, RX Frequency, 28.500000"));
        // Readers say it because it is a notification, whatever holds the focus.
        auto* note = focus()->window()->findChild<QLabel*>("rqAnnouncement");
        QAccessibleInterface* told = note ? QAccessible::queryAccessibleInterface(note) : nullptr;
        QVERIFY(told && told->role() == QAccessible::Notification);
        QCOMPARE(told->text(QAccessible::Name), QString("A8, RX Frequency, 28.500000"));
        QTRY_COMPARE_WITH_TIMEOUT(rq::ui::ShownAnnouncement(focus()), QString(), 10000);  // said, then gone
    }

    // A stored cell's note never lies over a warning that came up meanwhile ("Frequency is
    // out of range." half hidden under "A3, empty"): it goes to the window of the edit.
    void noteStaysOffAMessageBox() {
        click(3, 1);
        rq::ui::Announce("A3, RX Frequency, 28.300000");
        QMessageBox box(QMessageBox::Warning, "RQ-7700 Programmer", "Frequency is out of range.", QMessageBox::Ok,
                        win.get());
        box.show();
        box.activateWindow();
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == &box);
        QTRY_COMPARE(rq::ui::ShownAnnouncement(win.get()), QString("A3, RX Frequency, 28.300000"));
        QCOMPARE(rq::ui::ShownAnnouncement(&box), QString());
    }

    void listsStoreTheirPosition() {
        click(3, 3);  // BUSY
        auto* list = focusedList();
        QVERIFY(list);
        QCOMPARE(list->objectName(), QString("Combo8_1"));
        QCOMPARE(list->currentText(), QString("Disable"));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(channel(0, 3)->Busy, int16_t(1));
        QCOMPARE(cell(3, 3), QString("Enable"));
        QCOMPARE(current(), QPoint(4, 3));

        click(3, 11);  // encode: last entry is the last DCS code
        list = focusedList();
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(channel(0, 3)->EncodeType, int16_t(2));
        QCOMPARE(channel(0, 3)->EncodeDcs, int16_t(103));
        QCOMPARE(cell(3, 11), QString("D754N"));
        QCOMPARE(current(), QPoint(1, 4));  // past the last column: next row, RX
    }

    // A tone typed whole is the tone chosen: the keys together spell the entry's start,
    // where taking each key alone would land on another tone that starts with its digit.
    void typedToneChoosesThatTone() {
        const struct {
            const char* typed;
            const char* chosen;
        } cases[] = {
            {"88.5", "88.5"},                                       // not 85.4, the second entry starting with "8"
            {"103.5", "103.5"},                                     // not 100.0
            {"d023n", "D023N"}, {"d7", "D703N"}, {"88.7", "88.5"},  // no such tone: the entry matched so far stays
            {"8", "82.5"},                                          // one key: the next entry starting with it
            {"ddd", "D026N"},  // the same key again steps on through the codes
            {"888", "88.5"},   // and through the tones: 82.5, 85.4, 88.5, none passed over
            {"777", "77.0"},   // round from 79.7: 71.9, 74.4, 77.0
        };
        for (const auto& c : cases) {
            click(3, 10);  // decode 79.7
            QComboBox* list = focusedList();
            QVERIFY(list);
            QTest::keyClicks(focus(), c.typed);
            QCOMPARE(list->currentText(), QString(c.chosen));
            QTest::keyClick(focus(), Qt::Key_Return);
            QCOMPARE(cell(3, 10), QString(c.chosen));
            QCOMPARE(ToneListText(ToneToPosition(channel(0, 3)->DecodeType, channel(0, 3)->DecodeCtcss,
                                                 channel(0, 3)->DecodeDcs)),
                     std::string(c.chosen));
            // The next typing starts afresh, as after a pause.
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            click(3, 10);
            QTest::keyClick(focusedList(), Qt::Key_Home);
            for (int i = 0; i < 5; ++i) QTest::keyClick(focus(), Qt::Key_Down);
            QTest::keyClick(focus(), Qt::Key_Return);
            QCOMPARE(cell(3, 10), QString("79.7"));
        }
    }

    void enterMovesLikeASpreadsheet() {
        click(4, 1);
        type("");  // empty RX: straight down
        QCOMPARE(current(), QPoint(1, 5));
        click(60, 1);
        type("29.5");
        QCOMPARE(current(), QPoint(2, 60));
        for (int col = 2; col <= 11; ++col) QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(current(), QPoint(1, 1));
        QVERIFY(channel(0, 60));
        QCOMPARE(channel(0, 60)->Echo, int16_t(1));  // stepping through lists stored them unchanged
    }

    void arrowKeysMoveTheEditor() {
        click(3, 1);
        auto* box = qobject_cast<QLineEdit*>(focus());
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Right);  // past the end of the text: next column
        QCOMPARE(current(), QPoint(2, 3));
        QTest::keyClick(focus(), Qt::Key_Down);
        QCOMPARE(current(), QPoint(1, 4));  // channel 4 does not exist: its RX cell
        QTest::keyClick(focus(), Qt::Key_Up);
        QCOMPARE(current(), QPoint(1, 3));
        QTest::keyClick(focus(), Qt::Key_Tab);
        QCOMPARE(current(), QPoint(2, 3));
        QTest::keyClick(focus(), Qt::Key_Tab);
        auto* list = focusedList();
        QVERIFY(list);
        QTest::keyClick(list, Qt::Key_Down);  // a list steps through its entries
        QCOMPARE(current(), QPoint(3, 3));
        QTest::keyClick(list, Qt::Key_Left);
        QCOMPARE(current(), QPoint(2, 3));
        QCOMPARE(channel(0, 3)->Busy, int16_t(1));
    }

    void wheelOverAListScrollsTheGrid() {
        click(3, 3);
        auto* list = focusedList();
        QVERIFY(list);
        const QPoint at = list->rect().center();
        for (int i = 0; i < 5; ++i) {
            QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(list, &wheel);
        }
        QCOMPARE(list->currentIndex(), 0);
        QVERIFY(grid()->verticalScrollBar()->value() > 0);
        win->commitPendingEdit();
        QCOMPARE(doc->working, doc->saved);
    }

    void closingStoresThePendingEdit() {
        click(3, 2);
        auto* box = qobject_cast<QLineEdit*>(focus());
        box->selectAll();
        QTest::keyClicks(box, "29.25");
        QTest::mouseClick(win->findChild<QPushButton*>("CommandClose"), Qt::LeftButton);
        QVERIFY(!win->isVisible());
        QCOMPARE(channel(0, 3)->TxFreq.raw(), std::string("29250000"));
    }

    void passingThroughCellsStoresNothing() {
        // Finer than the cell shows, and outside its list: both stay as the radio had them.
        doc->working.slot(0, 2).RxFreq.assign("28123456");
        doc->working.slot(0, 2).Busy = 7;
        doc->saved = doc->working;
        win->reloadFromDocument();
        QCOMPARE(cell(3, 3), QString("?"));
        click(3, 1);
        for (int col = 1; col <= 11; ++col) QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(current(), QPoint(1, 4));
        QCOMPARE(doc->working, doc->saved);
    }

    void leftOverEditorNeverWritesIntoAReplacedRecord() {
        click(3, 1);
        QTest::keyClicks(focus(), "29.5");
        win->commitPendingEdit();  // the main window stores before it replaces the record
        QCOMPARE(channel(0, 3)->RxFreq.raw(), std::string("29500000"));
        const Document replaced = MakeDocument();
        doc->working = replaced.working;
        win->close();
        QCOMPARE(doc->working, replaced.working);
    }

    void typingOnTheGridOpensTheEditor() {
        click(3, 0);  // the channel-number column takes no editor
        QCOMPARE(focus(), grid());
        QTest::keyClick(grid(), Qt::Key_Right);
        QTest::keyClick(focus(), Qt::Key_Escape);
        win->commitPendingEdit();
        grid()->setFocus();
        QVERIFY(!qobject_cast<QLineEdit*>(focus()));
        for (const char c : std::string("29.4")) QTest::keyClick(focus(), c);  // keys go where the focus is
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(channel(0, 3)->RxFreq.raw(), std::string("29400000"));
    }

    void hiddenOptionColumnsAreSkipped() {
        doc->working.option(FeatureColumnsOn) = 0;
        emit rq::editors::EditorHub::instance().featureColumnsChanged(doc.get());
        for (int c = 3; c <= 8; ++c) QVERIFY(grid()->isColumnHidden(c));
        click(3, 2);
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(current(), QPoint(9, 3));
    }

    void commitPendingEditStoresWhatIsTyped() {
        click(3, 1);
        auto* box = qobject_cast<QLineEdit*>(focus());
        box->selectAll();
        QTest::keyClicks(box, "29.1");
        QCOMPARE(channel(0, 3)->RxFreq.raw(), std::string("28300000"));
        win->commitPendingEdit();
        QCOMPARE(channel(0, 3)->RxFreq.raw(), std::string("29100000"));
        // The editor stays open on the cell, showing what was stored; typing goes on.
        QCOMPARE(focus(), box);
        QCOMPARE(box->text(), QString("29.100000"));
        QTest::keyClicks(box, "29.2");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(channel(0, 3)->RxFreq.raw(), std::string("29200000"));

        click(3, 1);
        QTest::keyClicks(focus(), "35");
        win->commitPendingEdit();  // a typo is refused, and the box shows the stored value again
        QCOMPARE(prompter->texts, QStringList({"Frequency is out of range."}));
        QCOMPARE(qobject_cast<QLineEdit*>(focus())->text(), QString("29.200000"));
    }

    void frequencyBoxRefusesWhatIsNotTyped() {
        click(3, 1);
        auto* box = qobject_cast<QLineEdit*>(focus());
        box->selectAll();
        QTest::keyClicks(box, "2a8,9-");  // the comma is the decimal point where it is written so
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString("é"), Qt::NoModifier);
        QTest::keyClicks(box, "5 ");
        QCOMPARE(box->text(), QString("28.95"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(channel(0, 3)->RxFreq.raw(), std::string("28950000"));
        QVERIFY(prompter->texts.isEmpty());
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(box, "12345678");
        QCOMPARE(box->text().size(), 9);
        QCOMPARE(box->contextMenuPolicy(), Qt::NoContextMenu);
    }

    void groupAndEmergencySelectors() {
        auto* groups = win->findChild<QComboBox*>("Combo6");
        groups->setFocus();
        QTest::keyClick(groups, Qt::Key_Down);  // group B
        QCOMPARE(doc->working.CurrentGroup, int16_t(1));
        QCOMPARE(cell(7, 1), QString("29.000000"));
        QCOMPARE(cell(3, 1), QString());
        QVERIFY(win->windowTitle().endsWith("---B"));
        QVERIFY(win->findChild<QComboBox*>("Combo1_1")->isVisible());
        QVERIFY(!win->findChild<QComboBox*>("Combo1_0")->isVisible());

        click(2, 1);
        type("29.2");
        auto* emergency = win->findChild<QComboBox*>("Combo1_1");
        QCOMPARE(emergencyList(1), QStringList({"2", "7"}));
        emergency->setFocus();
        QTest::keyClick(emergency, Qt::Key_Up);
        QCOMPARE(doc->working.emergencyChannel(1), int16_t(1));
    }

    void bandChangeAsksFirst() {
        QSignalSpy spy(win.get(), &ChannelWindow::newDocumentRequested);
        auto* band = win->findChild<QComboBox*>("Combo2");
        band->setFocus();
        prompter->answers = {ui::Cancel};
        QTest::keyClick(band, Qt::Key_Down);
        QCOMPARE(prompter->texts, QStringList({"All data will be cleared."}));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(band->currentText(), QString(kBand28));
        prompter->answers = {ui::Ok};
        QTest::keyClick(band, Qt::Key_Down);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 1);
    }

    void chineseCaptions() {
        win->applyLanguage(i18n::Chinese);
        QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal).toString(), QString("接收频率"));
        QCOMPARE(cell(3, 4), QString("使用"));
        QVERIFY(win->windowTitle().startsWith("信道信息[信道 -"));
        QCOMPARE(win->findChild<QLabel*>("Label2_0")->text(), QString("紧急信道 A"));
    }
};

QTEST_MAIN(ChannelGridTest)
#include "test_channel_grid.moc"
