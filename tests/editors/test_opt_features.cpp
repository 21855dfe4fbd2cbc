// The optional-features window: value rules, display rules and the cross rules,
// driven through its lists and boxes with the keyboard and the mouse.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTableView>
#include <QtTest>

#include "codeplug/document.h"
#include "editors/editors.h"
#include "ui/scripted_prompter.h"

using namespace rq;
using rq::editors::OptionsWindow;

namespace {

// A record with a valid value in every word.
Document MakeDocument() {
    // Every option word gets a value its list or box can show, so a test that changes one word can
    // compare all the others against saved.
    Document doc;
    auto& o = doc.working.OptionalFeatures;
    o[Tot] = 3;
    o[RbFrequency] = 100;
    o[RbTime] = 4;
    o[CwSideTone] = 70;
    o[ScanResumeTime] = 4;
    o[SwrProtectValue] = 30;
    o[BatteryProtectMin] = 110;
    o[BatteryProtectMax] = 150;
    o[FmSqCloseDelay] = 10;
    o[AmSqCloseDelay] = 10;
    o[CwUsbLsbSqCloseDelay] = 10;
    o[SingleTone] = 100;
    o[ClarifierMode] = 2;
    o[MicGain] = 20;
    o[VoxLevel] = 0;
    o[VoxTime] = 2;
    // The loop relies on the mode words lying in order from LsbEnable to CwEnable; every mode
    // starts enabled.
    for (int w = LsbEnable; w <= CwEnable; ++w) o[w] = 1;
    // With FeatureColumnsOn at 0 the channel grid hides its feature columns, which
    // singleChangeDataClearsCommonOptionsAndShowsGridColumns checks before turning them on.
    o[FeatureColumnsOn] = 0;
    o[CommonOption] = 1;
    o[SingleChangeRxTxFrequency] = 1;
    o[CommonBusy] = 1;
    o[CommonEcho] = 1;
    o[CommonRb] = 1;
    // Group g gets emergency channel g + 1, so group 5 holds 6, as checked after the feature
    // columns are turned on.
    for (int g = 0; g < GroupCount; ++g) o[EmergencyChannel0 + g] = static_cast<int16_t>(g + 1);
    doc.saved = doc.working;
    return doc;
}

}  // namespace

class OptFeaturesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ui::ScriptedPrompter> prompter;
    std::unique_ptr<Document> doc;
    std::unique_ptr<OptionsWindow> win;

    // Lists and check boxes are found by object name, Combo1_i and Check1_i.
    QComboBox* list(int i) const { return win->findChild<QComboBox*>(QStringLiteral("Combo1_%1").arg(i)); }
    QCheckBox* box(int i) const { return win->findChild<QCheckBox*>(QStringLiteral("Check1_%1").arg(i)); }
    // Reads the word from the working record, the one the window edits.
    int16_t word(OptionWord w) const { return doc->working.option(w); }

    // Steps the list to `text` with the arrow keys, as a user choosing from it.
    void choose(int i, const QString& text) {
        QComboBox* l = list(i);
        // The entry's index is looked up first, so that an entry absent from the list fails with
        // its text in the message.
        const int target = l->findText(text);
        QVERIFY2(target >= 0, qPrintable(text));
        // Focus goes to the list so the arrow keys reach it; keys move one entry at a time, so
        // going from index 3 to 0 takes three Up presses and passes the entries between, while the
        // tests check only the value left at the end.
        l->setFocus();
        while (l->currentIndex() < target) QTest::keyClick(l, Qt::Key_Down);
        while (l->currentIndex() > target) QTest::keyClick(l, Qt::Key_Up);
    }
    // The click lands 6 pixels in from the box's left edge, at half its height.
    void click(int i) { QTest::mouseClick(box(i), Qt::LeftButton, {}, QPoint(6, box(i)->height() / 2)); }
    // Language 1 gives the English captions and 2 the Chinese ones, as listsHoldTheirEntries and
    // chineseCaptionsAndEntries check.
    void open(int language = 1) {
        win = std::make_unique<OptionsWindow>(*doc, i18n::LanguageOf(language), nullptr);
        win->show();
        QVERIFY(QTest::qWaitForWindowActive(win.get()));
    }

private slots:
    void init() {
        prompter = std::make_unique<ui::ScriptedPrompter>();
        // A fresh copy of MakeDocument for each slot keeps one test's changes out of the next.
        doc = std::make_unique<Document>(MakeDocument());
    }
    void cleanup() {
        win.reset();
        prompter.reset();
    }

    void listsHoldTheirEntries() {
        open();
        // Each row names a list, its entry count and its first and last entries; lists missing
        // from the table are not checked here.
        const struct {
            int list;
            int count;
            const char* first;
            const char* last;
        } cases[] = {
            {0, 21, "Off", "600"},
            {1, 271, "300", "3000"},
            {2, 20, "50", "1000"},
            {4, 5, "10KHz", "10Hz"},
            {7, 60, "1", "60"},
            {8, 4, "Tx Frequency Display", "TOT Remain Time Display"},
            {9, 189, "1.2", "20.0"},
            {10, 81, "9.0", "17.0"},
            {12, 60, "5", "300"},
            {14, 200, "5", "1000"},
            {16, 3, "Fine", "Tx Frequency"},
            {17, 3, "Coarse", "Tx Frequency"},
            {18, 64, "Off", "63"},
            {22, 10, "Off", "9"},
            {23, 9, "1", "9"},
            {27, 2, "EL", "DY"},
        };
        for (const auto& c : cases) {
            QCOMPARE(list(c.list)->count(), c.count);
            QCOMPARE(list(c.list)->itemText(0), QString(c.first));
            QCOMPARE(list(c.list)->itemText(c.count - 1), QString(c.last));
        }
        QCOMPARE(win->findChild<QLabel*>("Label1_1")->text(), QString("RB Frequecy[Hz]"));
        QCOMPARE(win->findChild<QLabel*>("Label1_0")->text(), QString("Time Out Timer(TOT)[s]"));
        QCOMPARE(win->windowTitle(), QString("Optional Features"));
        // Boxes 7, 8 and 10 exist but are hidden in the shown window.
        for (int hidden : {7, 8, 10}) QVERIFY(!box(hidden)->isVisible());
    }

    void choosingStoresTheValueRule_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("stored");
        // Each row gives list, entry, word and stored value, and the value follows the list's
        // rule: TOT stores the index (600 is entry 20 of 21); RB frequency and single tone store
        // Hz divided by 10 (3000 to 300, 310 to 31); SWR and battery voltages store tenths (1.2 to
        // 12, 17.0 to 170); the CW/USB/LSB delay stores the index of entries in steps of 5 from 5
        // (1000 to 199); scan resume stores seconds minus 1 (60 to 59).
        QTest::newRow("TOT 600") << 0 << "600" << int(Tot) << 20;
        QTest::newRow("TOT Off") << 0 << "Off" << int(Tot) << 0;
        QTest::newRow("RB frequency 300") << 1 << "300" << int(RbFrequency) << 30;
        QTest::newRow("RB frequency 3000") << 1 << "3000" << int(RbFrequency) << 300;
        QTest::newRow("RB time 1000") << 2 << "1000" << int(RbTime) << 19;
        QTest::newRow("SWR 1.2") << 9 << "1.2" << int(SwrProtectValue) << 12;
        QTest::newRow("SWR 20.0") << 9 << "20.0" << int(SwrProtectValue) << 200;
        QTest::newRow("battery min 17.0") << 10 << "17.0" << int(BatteryProtectMin) << 170;
        QTest::newRow("battery max 17.0") << 11 << "17.0" << int(BatteryProtectMax) << 170;
        QTest::newRow("CW/USB/LSB delay 1000") << 14 << "1000" << int(CwUsbLsbSqCloseDelay) << 199;
        QTest::newRow("single tone 310") << 15 << "310" << int(SingleTone) << 31;
        QTest::newRow("clarifier Fine") << 16 << "Fine" << int(ClarifierMode) << 0;
        QTest::newRow("clarifier Rx/Tx") << 16 << "Rx/Tx Frequency" << int(ClarifierMode) << 1;
        QTest::newRow("scan resume 60") << 7 << "60" << int(ScanResumeTime) << 59;
        QTest::newRow("MIC gain 63") << 18 << "63" << int(MicGain) << 63;
        QTest::newRow("mic type DY") << 27 << "DY" << int(MicType) << 1;
    }
    void choosingStoresTheValueRule() {
        QFETCH(int, list);
        QFETCH(QString, entry);
        QFETCH(int, word);
        QFETCH(int, stored);
        open();
        choose(list, entry);
        QCOMPARE(int(doc->working.OptionalFeatures[word]), stored);
        // Nothing else moved.
        auto expected = doc->saved.OptionalFeatures;
        expected[word] = static_cast<int16_t>(stored);
        QCOMPARE(doc->working.OptionalFeatures, expected);
    }

    void valuesThatDoNotFitAreShownButKept() {
        auto& o = doc->working.OptionalFeatures;
        o[RbFrequency] = 25;
        o[CwSideTone] = 400;
        o[Tot] = -3;
        o[CommonEcho] = 7;
        o[CommonBusy] = 7;
        o[LsbEnable] = 5;
        o[RxNc] = 1;
        o[NrBypass] = 1;
        doc->saved = doc->working;
        open();
        // A list word is shown as what it is, in an entry after the list's own.
        QCOMPARE(list(1)->currentText(), QString("? (25)"));
        QCOMPARE(list(3)->currentText(), QString("? (400)"));
        QCOMPARE(list(0)->currentText(), QString("? (-3)"));
        // List 0 keeps its 21 entries and gains one more, at index 21, for -3.
        QCOMPARE(list(0)->count(), 22);
        QCOMPARE(list(0)->currentIndex(), 21);
        QVERIFY(box(11)->isChecked());
        QVERIFY(!box(9)->isChecked());
        QVERIFY(box(0)->isChecked());
        // With both RxNc and NrBypass at 1, list 26 shows Off, yet the record keeps both words as
        // they were.
        QCOMPARE(list(26)->currentText(), QString("Off"));
        QCOMPARE(doc->working, doc->saved);  // opening never changes the record

        // Another option changed: the odd words stay.
        choose(2, "250");
        QCOMPARE(word(CwSideTone), int16_t(400));
        QCOMPARE(word(RbFrequency), int16_t(25));

        // Picking an entry stores it; going back to the odd entry stores its value again.
        choose(3, "3000");
        QCOMPARE(word(CwSideTone), int16_t(300));
        // The odd entry stays in the list after another entry is picked, so choosing it again
        // writes 400 back.
        choose(3, "? (400)");
        QCOMPARE(word(CwSideTone), int16_t(400));

        // Shown again, the lists hold their own entries and the one odd entry.
        doc->working.option(RbFrequency) = 301;
        // Reloading with RB frequency at 301 gives list 1 its 271 own entries plus one odd entry,
        // 272 in all, with the entry for 25 gone; list 2, now holding no odd word, is back to 20.
        win->reloadFromDocument();
        QCOMPARE(list(1)->currentText(), QString("? (301)"));
        QCOMPARE(list(1)->count(), 272);
        QCOMPARE(list(2)->count(), 20);
        // The language switch recaptions the entries but keeps the odd entry selected.
        win->applyLanguage(i18n::Chinese);
        QCOMPARE(list(1)->currentText(), QString("? (301)"));
        QCOMPARE(list(0)->itemText(0), QString("关"));
    }

    void voxTimeFollowsVoxLevel() {
        open();
        // VoxLevel starts at 0, shown as Off, so the VOX time list is disabled; choosing a level
        // such as 3 enables it.
        QVERIFY(!list(23)->isEnabled());
        choose(22, "3");
        QCOMPARE(word(VoxLevel), int16_t(3));
        QVERIFY(list(23)->isEnabled());
        choose(22, "Off");
        QVERIFY(!list(23)->isEnabled());
    }

    void noiseOptionsExcludeEachOther() {
        doc->working.option(NrBypass) = 1;
        open();
        // List 25 is RxNc and list 26 is NrBypass; turning one On stores 0 for the other and shows
        // it as Off.
        QCOMPARE(list(26)->currentText(), QString("On"));
        choose(25, "On");
        QCOMPARE(word(RxNc), int16_t(1));
        QCOMPARE(word(NrBypass), int16_t(0));
        QCOMPARE(list(26)->currentText(), QString("Off"));
        choose(26, "On");
        QCOMPARE(word(NrBypass), int16_t(1));
        QCOMPARE(word(RxNc), int16_t(0));
        QCOMPARE(list(25)->currentText(), QString("Off"));
    }

    void oneModeAlwaysStaysEnabled() {
        open();
        // Boxes 0 to 5 follow the mode words from LsbEnable to CwEnable; unchecking the first five
        // leaves CwEnable as the only enabled mode.
        for (int i = 0; i < 5; ++i) click(i);
        for (int w = LsbEnable; w < CwEnable; ++w) QCOMPARE(word(OptionWord(w)), int16_t(0));
        QCOMPARE(word(CwEnable), int16_t(1));
        // Clicking the last enabled mode is refused: the box stays checked and the word stays 1.
        click(5);
        QVERIFY(box(5)->isChecked());
        QCOMPARE(word(CwEnable), int16_t(1));
        click(0);
        QCOMPARE(word(LsbEnable), int16_t(1));
    }

    void singleChangeDataClearsCommonOptionsAndShowsGridColumns() {
        // The grid is built on the same document before the options window and is never shown;
        // column 3 starts hidden because FeatureColumnsOn is 0.
        editors::ChannelWindow grid(*doc, i18n::English, nullptr);
        auto* view = grid.findChild<QTableView*>("MSFlexGrid1");
        QVERIFY(view->isColumnHidden(3));
        open();
        QVERIFY(box(9)->isChecked() && box(9)->isEnabled());
        // Box 6 sets FeatureColumnsOn to 1, stores 0 in each word from CommonBusy to CommonRb, and
        // unchecks and disables boxes 9 and 11 to 15.
        click(6);
        QCOMPARE(word(FeatureColumnsOn), int16_t(1));
        for (int w = CommonBusy; w <= CommonRb; ++w) QCOMPARE(word(OptionWord(w)), int16_t(0));
        for (int i : {9, 11, 12, 13, 14, 15}) {
            QVERIFY(!box(i)->isChecked());
            QVERIFY(!box(i)->isEnabled());
        }
        // The grid follows the change: columns 3 to 8 appear, each at least 60 pixels wide.
        for (int c = 3; c <= 8; ++c) QVERIFY(!view->isColumnHidden(c) && view->columnWidth(c) >= 60);
        QCOMPARE(word(CommonOption), int16_t(1));  // hidden words are carried through
        QCOMPARE(word(SingleChangeRxTxFrequency), int16_t(1));
        QCOMPARE(doc->working.emergencyChannel(5), int16_t(6));

        // CommonHiCut is set behind the window and reloaded, so the uncheck below can be seen to
        // show a stored value rather than clear it.
        doc->working.option(CommonHiCut) = 1;  // unchecking keeps the stored values
        win->reloadFromDocument();
        click(6);
        QCOMPARE(word(FeatureColumnsOn), int16_t(0));
        // Unchecking box 6 enables box 12 again and shows CommonHiCut as stored; columns 3 to 8
        // hide again.
        QVERIFY(box(12)->isEnabled() && box(12)->isChecked());
        QCOMPARE(word(CommonHiCut), int16_t(1));
        for (int c = 3; c <= 8; ++c) QVERIFY(view->isColumnHidden(c));
    }

    // In a window too short for every option, the wheel over a list scrolls the window
    // and leaves the list's value, and the record, as they were.
    void wheelOverAListScrollsTheWindow() {
        open();
        // A third of the preferred height is too short for every option, so the scroll area shows
        // its vertical bar.
        win->resize(win->sizeHint().width(), win->sizeHint().height() / 3);
        QCoreApplication::processEvents();
        auto* bar = win->findChild<QScrollArea*>("OptionsScroll")->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QComboBox* tot = list(0);
        const int before = tot->currentIndex();
        const QPoint at = tot->rect().center();
        for (int i = 0; i < 3; ++i) {
            // Three wheel notches downward, -120 each, are sent straight to the TOT list at its
            // centre.
            QWheelEvent wheel(at, tot->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(tot, &wheel);
        }
        // The list kept its entry while the scroll bar moved off 0, and the record is unchanged.
        QCOMPARE(tot->currentIndex(), before);
        QVERIFY(bar->value() > 0);
        QCOMPARE(doc->working, doc->saved);
        // The keys still step through the list.
        choose(0, "600");
        QCOMPARE(word(Tot), int16_t(20));
    }

    // On a small screen the window scrolls; no list is squeezed to show part of an entry.
    void narrowWindowKeepsEveryEntryWhole() {
        // For English and then Chinese, a 500 by 300 window needs a horizontal scroll bar, and
        // every entry of lists 0 to 27 must fit within the text area of its list.
        for (const int language : {1, 2}) {
            open(language);
            win->resize(500, 300);
            QCoreApplication::processEvents();
            QVERIFY(win->findChild<QScrollArea*>("OptionsScroll")->horizontalScrollBar()->isVisible());
            for (int i = 0; i < 28; ++i) {
                QComboBox* l = list(i);
                // Each list is editable, so lineEdit() is not null and its contents rectangle
                // gives the width an entry has to fit in.
                QVERIFY(l && l->lineEdit());
                for (int k = 0; k < l->count(); ++k)
                    QVERIFY2(l->lineEdit()->fontMetrics().horizontalAdvance(l->itemText(k)) <=
                                 l->lineEdit()->contentsRect().width(),
                             qPrintable(QStringLiteral("%1 of list %2").arg(l->itemText(k)).arg(i)));
            }
        }
    }

    void chineseCaptionsAndEntries() {
        open(2);
        QCOMPARE(win->windowTitle(), QString("可选功能"));
        QCOMPARE(win->findChild<QLabel*>("Label1_0")->text(), QString("超时定时器(TOT)[秒]"));
        QCOMPARE(win->findChild<QLabel*>("Label1_10")->text(), QString("电池电压保护值1--最低[V]"));
        QCOMPARE(list(5)->itemText(1), QString("开"));
        QCOMPARE(list(0)->itemText(0), QString("关"));
        QCOMPARE(box(4)->text(), QString("使用PA"));
        QCOMPARE(win->findChild<QPushButton*>("CommandClose")->text(), QString("关闭(&C)"));
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs the private slots,
// with init and cleanup around each one.
QTEST_MAIN(OptFeaturesTest)
#include "test_opt_features.moc"
