// The message lines window and the manufacturing record window.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "codeplug/document.h"
#include "editors/editors.h"
#include "ui/scripted_prompter.h"

using namespace rq;

namespace {
// Builds the stored form of a line as the window writes it: the text, one NUL, then blanks up to
// 32 bytes. "HELLO" gives 5 letters, the NUL at index 5 and 26 blanks; a 32-character text loses
// its NUL to the resize, which is the second stored form the tests expect.
std::string Padded(const std::string& text) {
    std::string out = text;
    out.push_back('\0');
    out.resize(32, ' ');
    return out;
}
}  // namespace

// Each slot runs on a fresh document from init, whose first line is NUL-terminated text and whose
// second fills all 32 bytes with no NUL, so both stored forms are exercised.
class EmbMsgTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ui::ScriptedPrompter> prompter;
    std::unique_ptr<Document> doc;
    std::unique_ptr<editors::MessagesWindow> win;

    // The two message boxes are found by object name, Text1_0 for the first line and Text1_1 for
    // the second.
    QLineEdit* line(int i) const { return win->findChild<QLineEdit*>(QStringLiteral("Text1_%1").arg(i)); }
    std::string stored(int i) const {
        // Index 0 reads Line1 and any other index reads Line2; the bytes after the NUL take part
        // in every comparison made with this helper.
        return (i == 0 ? doc->working.EmbeddedMessage.Line1 : doc->working.EmbeddedMessage.Line2).raw();
    }
    // Waits until the window is active, so that the focus changes and key clicks below reach the
    // boxes.
    void open() {
        win = std::make_unique<editors::MessagesWindow>(*doc, i18n::English, nullptr);
        win->show();
        QVERIFY(QTest::qWaitForWindowActive(win.get()));
    }

private slots:
    void init() {
        prompter = std::make_unique<ui::ScriptedPrompter>();
        doc = std::make_unique<Document>();
        doc->working.EmbeddedMessage.Line1.assignWithNul("OMVARDE");
        doc->working.EmbeddedMessage.Line2.assign("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");  // 32, no NUL
        // saved is a copy of working taken before any window opens; comparing the two later shows
        // whether the window wrote anything.
        doc->saved = doc->working;
    }
    void cleanup() {
        // The window is destroyed before the prompter, and doc is left for the next init to
        // replace.
        win.reset();
        prompter.reset();
    }

    void showsAndStoresBothForms() {
        open();
        QCOMPARE(win->windowTitle(), QString("Local Information"));
        QCOMPARE(line(0)->text(), QString("OMVARDE"));
        QCOMPARE(line(1)->text(), QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
        // Visiting both lines without typing stores them again in the same form.
        line(0)->setFocus();
        // Return moves focus to the next box, as the check after it shows.
        QTest::keyClick(line(0), Qt::Key_Return);  // Enter moves on like Tab
        QVERIFY(line(1)->hasFocus());
        QTest::keyClick(line(1), Qt::Key_Return);
        // The visit rewrote neither the NUL-terminated first line nor the unterminated second one.
        QCOMPARE(doc->working, doc->saved);

        line(0)->setFocus();
        line(0)->selectAll();
        QTest::keyClick(line(0), Qt::Key_Backspace);
        QTest::keyClicks(line(0), "HELLO");
        QTest::keyClick(line(0), Qt::Key_Return);
        // The typed text is stored as 'H','E','L','L','O', a NUL and 26 blanks.
        QCOMPARE(stored(0), Padded("HELLO"));

        QTest::keyClicks(line(1), "more than thirty-two characters cannot be typed");
        // The box takes at most 32 characters, the size of the field.
        QCOMPARE(line(1)->text().size(), 32);
        // Focus never left the box, so the edit is stored here rather than by moving to another
        // box.
        win->commitPendingEdit();
        QCOMPARE(stored(1), line(1)->text().toStdString());  // 32 characters, no NUL

        line(1)->selectAll();
        QTest::keyClick(line(1), Qt::Key_Delete);
        win->commitPendingEdit();
        // An emptied line is stored as a NUL followed by 31 blanks.
        QCOMPARE(stored(1), Padded(""));
    }

    void untouchedLinesKeepTheirBytes() {
        // Text, NUL, then something other than blanks: shown up to the NUL, never rewritten
        // by a mere visit, nor by a box left over after the record was replaced.
        std::string raw = Padded("AB");
        // Padded("AB") holds 'A','B', a NUL and blanks; index 5 is a padding blank, so the bytes
        // after the NUL are no longer all blanks.
        raw[5] = 'Z';
        doc->working.EmbeddedMessage.Line1.assign(raw);
        doc->saved = doc->working;
        open();
        QCOMPARE(line(0)->text(), QString("AB"));
        line(0)->setFocus();
        QTest::keyClick(line(0), Qt::Key_Return);
        win->commitPendingEdit();
        // Showing only up to the NUL and then visiting the box did not write the record, so the
        // trailing 'Z' survives.
        QCOMPARE(doc->working, doc->saved);

        line(0)->setFocus();
        QTest::keyClicks(line(0), "C");
        win->commitPendingEdit();
        // A real edit rewrites the whole field in the padded form, so the 'Z' is gone.
        QCOMPARE(stored(0), Padded("ABC"));
        doc->working = CodeplugRecord{};
        win->close();
        // The box still holds "ABC", yet closing the window after the record was replaced writes
        // nothing into the new record.
        QCOMPARE(doc->working, CodeplugRecord{});
    }

    void keysOutsideTypingAreRefused() {
        open();
        line(0)->setFocus();
        line(0)->selectAll();
        QTest::keyClick(line(0), Qt::Key_Backspace);
        QTest::keyClicks(line(0), "ab");
        line(0)->selectAll();
        // Ctrl+X, Ctrl+V and the non-ASCII key below all leave "ab" as it was.
        QTest::keyClick(line(0), Qt::Key_X, Qt::ControlModifier);  // nothing is cut
        QTest::keyClick(line(0), Qt::Key_End);
        QTest::keyClick(line(0), Qt::Key_V, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Click, line(0), Qt::Key_unknown, QString::fromUtf8("ü"), Qt::NoModifier);
        QCOMPARE(line(0)->text(), QString("ab"));
        // With no context menu, cut and paste cannot be reached with the mouse either.
        QCOMPARE(line(0)->contextMenuPolicy(), Qt::NoContextMenu);
        // A blank and punctuation are accepted, as the stored "abc d!" shows.
        QTest::keyClicks(line(0), "c d!");
        win->commitPendingEdit();
        QCOMPARE(stored(0), Padded("abc d!"));
    }

    void chineseCaption() {
        // The window is built and never shown; its caption is already set by construction.
        win = std::make_unique<editors::MessagesWindow>(*doc, i18n::Chinese, nullptr);
        QCOMPARE(win->windowTitle(), QString("本机信息"));
    }

    void manufacturingRecordIsShownAsHeld() {
        ManufacturingRecord r;
        r.AreaCode = "0595";
        r.SerialNumber.assign("ABCDEFGHIJKLMNOP");  // 16, no terminator
        r.ProductionDate.assignWithNul("2026-12-12");
        r.ManufactureCode.assign("12-1-E-1");
        r.UserCode.assign("001A");
        r.DealerCode.assignWithNul("");
        r.MaintenanceDescription.assignWithNul("Replaced the final stage");
        r.FirmwareVersion = "V6.00";
        r.RadioType = "RQ-7700";
        // The dialog is built straight from a ManufacturingRecord and a band string rather than
        // from a Document.
        editors::IdentityWindow dlg(r, QString(kBand28), i18n::English, nullptr);
        // A field's widget is either a line edit or a plain text edit, and the lambda reads
        // whichever it is.
        auto text = [&](int i) {
            auto* w = dlg.findChild<QWidget*>(QStringLiteral("Text1_%1").arg(i));
            if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
            return qobject_cast<QPlainTextEdit*>(w)->toPlainText();
        };
        QCOMPARE(text(0), QString("0595"));
        // All 16 serial characters appear although the field holds no terminator.
        QCOMPARE(text(1), QString("ABCDEFGHIJKLMNOP"));
        QCOMPARE(text(2), QString("2026-12-12"));
        QCOMPARE(text(4), QString("Replaced the final stage"));
        QCOMPARE(text(5), QString("V6.00"));
        QCOMPARE(text(6), QString("12-1-E-1"));
        QCOMPARE(text(7), QString("001A"));
        // DealerCode holding only a terminator shows as an empty box.
        QCOMPARE(text(8), QString());
        QCOMPARE(text(11), QString());  // a zero-filled field shows empty
        QCOMPARE(dlg.findChild<QComboBox*>("Combo1_0")->currentText(), QString("RQ-7700"));
        // The second list shows the band string passed to the constructor.
        QCOMPARE(dlg.findChild<QComboBox*>("Combo1_1")->currentText(), QString(kBand28));
        QVERIFY(dlg.isModal());
        QCOMPARE(dlg.windowTitle(), QString("Embedded Message"));
        QVERIFY(!dlg.findChild<QPushButton*>("CommandHelp")->isVisible());

        // Switching language in place recaptions the dialog without rebuilding it.
        dlg.applyLanguage(i18n::Chinese);
        QCOMPARE(dlg.windowTitle(), QString("嵌入信息"));
        // Label1_7 has no Chinese caption, so it is blank after the switch.
        QCOMPARE(dlg.findChild<QLabel*>("Label1_7")->text(), QString());
        QCOMPARE(dlg.findChild<QPushButton*>("CommandClose")->text(), QString("关闭(&C)"));
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs every private slot,
// with init and cleanup around each one.
QTEST_MAIN(EmbMsgTest)
#include "test_emb_msg.moc"
