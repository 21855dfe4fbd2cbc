// Reading, writing and the identity-area read through the real main window commands:
// against the built-in simulated radio, and against a simulated radio behind a
// pseudo-terminal for the failures, which then go through the real serial transport.
// First, before any Qt header defines the keyword `emit` that the simulator uses as a name.
#include "link/simulator.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTreeWidget>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QComboBox>
#include <cstring>

#include "app/progress_dialog.h"
#include "app/settings.h"
#include "codeplug/datafile.h"
#include "i18n/captions.h"
#include "link/image.h"
#include "app_fixture.h"
#include "pty_radio.h"
#include "i18n/messages.h"

using namespace rq;
using rq::test::AppFixture;
using rq::test::PtyRadio;

namespace {

QString MsgText(i18n::Msg m, i18n::Language language = i18n::English) {
    return QString::fromStdString(i18n::Text(m, language));
}

// Runs one command that starts an exchange and waits for its end; records every
// percentage the progress window showed.
struct Exchange {
    QList<int> shown;
    QString caption;
    QStringList captions;  // every title the progress window took after the first
    bool modal = false;
    bool ok = false;
    int mode = 0;

    bool run(app::MainWindow& w, const std::function<void()>& command, int timeoutMs = 20000) {
        QSignalSpy done(&w.radio(), &app::RadioCommands::exchangeFinished);
        bool hooked = false;
        auto hook = [&] {
            if (hooked || !w.radio().progressWindow()) return;
            hooked = true;
            caption = w.radio().progressWindow()->windowTitle();
            modal = w.radio().progressWindow()->isModal();
            QObject::connect(w.radio().progressWindow(), &app::ProgressDialog::percentShown,
                             [this](int p) { shown << p; });
            QObject::connect(w.radio().progressWindow(), &QWidget::windowTitleChanged,
                             [this](const QString& t) { captions << t; });
        };
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, hook);
        poll.start(1);
        command();
        hook();
        if (done.isEmpty() && !done.wait(timeoutMs)) return false;
        mode = done.first().at(0).toInt();
        ok = done.first().at(1).toBool();
        return true;
    }
};

}  // namespace

class RadioTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::SetUpApplication(); }

    void readFromTheSimulatedRadio() {
        AppFixture f;
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = "sim";
        f.saveAnswer = f.root() + "/before.dat";
        QVERIFY(w.documents().fileSaveAs());  // so the read visibly renames the document
        const CodeplugRecord before = f.ctx.doc.working;
        QPointer<QWidget> oldGrid = w.child(editors::Editor::Channels);
        f.prompter.texts.clear();

        Exchange x;
        QVERIFY(x.run(w, [&w] { w.findChild<QAction*>("mnuReadFromRadio")->trigger(); }));
        QVERIFY(x.ok);
        QCOMPARE(x.mode, 1);
        QCOMPARE(x.caption, QString("Read data from radio"));
        QVERIFY(x.modal);
        QVERIFY(!x.shown.isEmpty());
        QCOMPARE(x.shown.last(), 100);
        for (int i = 1; i < x.shown.size(); ++i) QVERIFY(x.shown[i] > x.shown[i - 1]);
        QVERIFY(!w.radio().progressWindow());

        QCOMPARE(f.prompter.texts, QStringList({MsgText(i18n::Msg::ReadQuestion), "Read Data Completed."}));
        QVERIFY(!(f.ctx.doc.working == before));
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), QString("new.dat"));
        QVERIFY(f.ctx.doc.untitled);
        QCOMPARE(w.windowTitle(), QString("Omvarde[28.000000 - 29.700000 MHz][File Name:new.dat]"));
        // The channel window was closed and opened anew on the new record.
        QTRY_VERIFY(oldGrid.isNull());
        QVERIFY(w.child(editors::Editor::Channels));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QVERIFY(!w.radio().session());
    }

    void cancelAtTheQuestion() {
        AppFixture f;
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = "sim";
        const CodeplugRecord before = f.ctx.doc.working;
        f.prompter.answers = {ui::Cancel};
        w.radio().readFromRadio();
        QCOMPARE(f.prompter.texts, QStringList({MsgText(i18n::Msg::ReadQuestion)}));
        QCOMPARE(f.prompter.offered.last(), int(ui::Ok | ui::Cancel));
        QVERIFY(!w.radio().progressWindow());
        QVERIFY(!w.radio().session());
        QVERIFY(f.ctx.doc.working == before);

        // The write waits for its 20 ms timer before it asks.
        f.prompter.texts.clear();
        f.prompter.answers = {ui::Cancel};
        w.radio().writeToRadio();
        QVERIFY(f.prompter.texts.isEmpty());
        QVERIFY(w.findChild<QTimer*>("TimerWrite")->isActive());
        QTRY_COMPARE(f.prompter.texts, QStringList({MsgText(i18n::Msg::WriteQuestion)}));
        QVERIFY(!w.radio().session());
    }

    void writeThenReadBack() {
        AppFixture f(2, "[language]\nIsFirstRun=1\n");
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = "sim";
        f.ctx.doc.working.slot(0, 1).RxFreq.assign("29123400");
        f.ctx.doc.working.slot(0, 1).TxFreq.assign("29123400");

        Exchange x;
        QVERIFY(x.run(w, [&w] { w.findChild<QAction*>("mnuWriteToRadio")->trigger(); }));
        QVERIFY(x.ok);
        QCOMPARE(x.mode, 2);
        QCOMPARE(x.caption, QString("向对讲机写入数据"));
        QCOMPARE(x.shown.last(), 100);
        QCOMPARE(f.prompter.texts,
                 QStringList({MsgText(i18n::Msg::WriteQuestion, i18n::Chinese), "写入数据完成。"}));

        // Changed again here, the read brings the written channel back once the change
        // may go.
        f.ctx.doc.working.slot(0, 1).RxFreq.assign("28000000");
        f.prompter.answers = {ui::No};
        Exchange back;
        QVERIFY(back.run(w, [&w] { w.radio().readFromRadio(); }));
        QVERIFY(back.ok);
        bool found = false;
        for (int s = 1; s <= f.ctx.doc.working.GroupChannelCount[0]; ++s)
            found |= f.ctx.doc.working.slot(0, s).RxFreq.raw() == "29123400";
        QVERIFY(found);
        QCOMPARE(f.prompter.texts.last(), QString("读取数据完成。"));
    }

    // Unsaved edits are never replaced by a read without the question first.
    void readAsksToSaveChangesFirst() {
        AppFixture f;
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = "sim";
        f.ctx.doc.working.slot(0, 1).RxFreq.assign("29999000");
        f.ctx.doc.working.EmbeddedMessage.Line1.assignWithNul("EDITED");
        const CodeplugRecord edited = f.ctx.doc.working;

        f.prompter.answers = {ui::Cancel};
        w.findChild<QAction*>("mnuReadFromRadio")->trigger();
        QCOMPARE(f.prompter.texts, QStringList({"File has been modify,save it now?"}));
        QCOMPARE(f.prompter.offered.last(), int(ui::Yes | ui::No | ui::Cancel));
        QVERIFY(!w.radio().session());
        QVERIFY(f.ctx.doc.working == edited);

        // Yes on a never-saved document asks for a name; the read follows the save.
        f.prompter.texts.clear();
        f.prompter.answers = {ui::Yes};
        f.saveAnswer = f.root() + "/edited.dat";
        Exchange x;
        QVERIFY(x.run(w, [&w] { w.findChild<QAction*>("mnuReadFromRadio")->trigger(); }));
        QVERIFY(x.ok);
        QCOMPARE(f.prompter.texts, QStringList({"File has been modify,save it now?",
                                                MsgText(i18n::Msg::ReadQuestion), "Read Data Completed."}));
        Document saved;
        QVERIFY(LoadDataFile(saved, f.saveAnswer.toStdString(), f.ctx.versions).ok());
        QCOMPARE(saved.working.slot(0, 1).RxFreq.raw(), std::string("29999000"));
        QVERIFY(!(f.ctx.doc.working == edited));
    }

    // An option value outside its list, looked at in the options window while another
    // option is changed, reaches the radio as it was.
    void optionOutsideItsListIsWrittenAsHeld() {
        AppFixture f;
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = "sim";
        f.ctx.doc.working.option(CwSideTone) = 512;
        QWidget* options = w.openOrFocus(editors::Editor::Options);
        auto* sideTone = options->findChild<QComboBox*>("Combo1_3");
        QCOMPARE(sideTone->currentText(), QString("? (512)"));
        auto* tot = options->findChild<QComboBox*>("Combo1_0");
        tot->setCurrentIndex(4);
        emit tot->activated(4);
        QCOMPARE(f.ctx.doc.working.option(CwSideTone), int16_t(512));

        Exchange x;
        QVERIFY(x.run(w, [&w] { w.radio().writeToRadio(); }));
        QVERIFY(x.ok);
        const QByteArray memory = test::ReadText(f.ctx.simMemoryPath);
        QCOMPARE(memory.size(), qsizetype(link::kImageSize));
        link::Image image{};
        std::memcpy(image.data(), memory.constData(), image.size());
        CodeplugRecord radio = f.ctx.doc.working;
        link::DecodeImage(image, radio, 0);
        QCOMPARE(radio.option(CwSideTone), int16_t(512));
        QCOMPARE(radio.option(Tot), int16_t(4));
    }

    void identityAreaFromTheTree() {
        AppFixture f;
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = "sim";
        const ManufacturingRecord before = f.ctx.doc.identity;
        auto* tree = w.findChild<QTreeWidget*>("TreeView1");
        QTreeWidgetItem* n9 = tree->topLevelItem(0)->child(3);
        QCOMPARE(n9->data(0, Qt::UserRole).toString(), QString("N9"));
        Exchange x;
        QVERIFY(x.run(w, [&] { emit tree->itemClicked(n9, 0); }));
        QVERIFY(x.ok);
        QCOMPARE(x.mode, 3);
        QVERIFY(x.caption.isEmpty());  // no progress window for this one
        QVERIFY(f.prompter.texts.isEmpty());
        QVERIFY(!(f.ctx.doc.identity == before));
        auto* emg = w.findChild<QDialog*>("FrmEMG");
        QVERIFY(emg);
        QVERIFY(emg->isVisible());
        emg->close();
    }

    void portThatCannotBeOpened() {
        AppFixture f;
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = f.root() + "/no-such-device";
        w.radio().readFromRadio();
        QCOMPARE(f.prompter.texts.size(), 1);
        // The second line names the port, before the system's reason.
        QVERIFY(
            f.prompter.texts[0].startsWith("Cannot Open Communication Port.\n" + f.ctx.settings.comPort + ": "));
        // ... and where another port is chosen, as the menus read.
        QVERIFY(
            f.prompter.texts[0].endsWith("\n\nChoose the port the radio is on under Setup > Communication Port."));
        QVERIFY(!w.radio().session());
        QVERIFY(!w.radio().progressWindow());
    }

    void aReadOnATroubledLineSaysItReadsAgain() {
        // Bytes in place of a reply: the read is checked by a second reading before it is
        // told complete, and the progress window says why it starts again.
        PtyRadio pty;
        if (!pty.ok()) QSKIP("no pseudo-terminal available");
        pty.radio().faults().blocks.push_back({link::BlockFault::Kind::Garbage, 0x0400, 1});
        AppFixture f;
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = pty.path();
        f.prompter.answers = {ui::Ok, ui::Ok};
        Exchange x;
        QVERIFY(x.run(
            w, [&w] { w.radio().readFromRadio(); }, 40000));
        QVERIFY(x.ok);
        QCOMPARE(x.captions, QStringList{"The line lost or added bytes: reading the radio again to check"});
        QVERIFY(x.shown.count(100) >= 2);
        QCOMPARE(f.prompter.texts.last(), MsgText(i18n::Msg::ReadCompleted));
    }

    void failedReadLeavesTheRecord_data() {
        QTest::addColumn<bool>("silentMidway");
        QTest::addColumn<QString>("message");
        QTest::newRow("radio falls silent") << true << "Check Connection. Retry or Cancel?";
        QTest::newRow("another model") << false << "Model type is wrong.\r\nPC:RQ7700\r\nRadio:KM42";
    }
    void failedReadLeavesTheRecord() {
        QFETCH(bool, silentMidway);
        QFETCH(QString, message);
        PtyRadio pty;
        if (!pty.ok()) QSKIP("no pseudo-terminal available");
        if (silentMidway) pty.radio().faults().closeAfterBlocks = 30;
        else pty.radio().identity().model = "KM42";

        AppFixture f;
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = pty.path();
        const Document before = f.ctx.doc;
        const QString title = w.windowTitle();
        QPointer<QWidget> grid = w.child(editors::Editor::Channels);
        f.prompter.answers = {ui::Ok, ui::Cancel};

        Exchange x;
        QVERIFY(x.run(
            w, [&w] { w.radio().readFromRadio(); }, 30000));
        QVERIFY(!x.ok);
        QCOMPARE(f.prompter.texts.size(), silentMidway ? 3 : 2);
        QCOMPARE(f.prompter.texts[1], message);
        if (silentMidway) {
            QVERIFY(!x.shown.isEmpty() && x.shown.last() > 0 && x.shown.last() < 100);
            // After Cancel: what failed, where that leaves the radio, and that nothing was kept.
            // (30 blocks: the 16 of the manufacturing record the read looks at first, then 14.)
            const QString after = f.prompter.texts[2];
            QVERIFY2(after.startsWith("The radio did not answer block 0x0380-0x03BF in 3 tries.\n"),
                     qPrintable(after));
            QVERIFY2(after.endsWith("\nNothing was read: no file was written."), qPrintable(after));
        }
        QVERIFY(f.ctx.doc.working == before.working);
        QVERIFY(f.ctx.doc.saved == before.saved);
        QCOMPARE(f.ctx.doc.fileName, before.fileName);
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(w.child(editors::Editor::Channels), grid.data());
        QVERIFY(!w.radio().progressWindow());
        QVERIFY(!w.radio().session());
    }

    // Cancel in the progress window of a write: asked first; No carries on, Yes stops the
    // write safely and the message after it names the backup that puts the radio back.
    void cancelAWrite() {
        AppFixture f;
        qputenv("RQ7700_BACKUP_DIR", (f.root() + "/backups").toUtf8());
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = "sim";
        QVERIFY(app::BackupBeforeWriting(f.ctx.positionStore));
        f.ctx.doc.working.slot(0, 1).RxFreq.assign("29123400");
        QSignalSpy done(&w.radio(), &app::RadioCommands::exchangeFinished);
        f.prompter.answers = {ui::Ok, ui::No, ui::Yes};
        int asked = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (!w.radio().progressWindow()) return;
            poll.stop();
            connect(w.radio().progressWindow(), &app::ProgressDialog::percentShown, [&](int percent) {
                // Past the backup read (the first half), once to say No, once to say Yes.
                if (percent < 60 + 10 * asked || asked >= 2) return;
                ++asked;
                w.radio().progressWindow()->findChild<QPushButton*>("cmdCancel")->click();
            });
        });
        poll.start(1);
        w.radio().writeToRadio();
        QVERIFY(done.wait(60000));
        qunsetenv("RQ7700_BACKUP_DIR");
        QCOMPARE(done.at(0).at(1).toBool(), false);
        const QString question = QString::fromStdString(i18n::Caption("FrmProgress.StopWrite", i18n::English));
        QVERIFY(question.startsWith("Stop writing? The radio will be left partly written"));
        QCOMPARE(f.prompter.texts.count(question), 2);
        const QString last = f.prompter.texts.last();
        QVERIFY2(last.startsWith("The radio is partly written"), qPrintable(last));
        const QStringList before = QDir(f.root() + "/backups/simulated").entryList({"*-before-write.img"});
        QCOMPARE(before.size(), 1);
        QVERIFY2(last.contains(before.at(0)), qPrintable(last));
        QVERIFY(!f.prompter.texts.contains(MsgText(i18n::Msg::WriteCompleted)));
    }

    // After a read of the radio, a write to it needs no backup read of its own and names
    // the read's backup; turned off in the Setup menu, no write reads first.
    void aWriteAfterAReadKeepsNoSecondBackup() {
        AppFixture f;
        qputenv("RQ7700_BACKUP_DIR", (f.root() + "/backups").toUtf8());
        const QString kept = f.root() + "/backups/simulated";
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = "sim";
        Exchange read;
        QVERIFY(read.run(w, [&w] { w.radio().readFromRadio(); }));
        QVERIFY(read.ok);
        const QStringList reads = QDir(kept).entryList({"*-read.img"});
        QCOMPARE(reads.size(), 1);

        f.ctx.doc.working.slot(0, 1).RxFreq.assign("29123400");
        Exchange write;
        QVERIFY(write.run(
            w, [&w] { w.radio().writeToRadio(); }, 60000));
        QVERIFY(write.ok);
        QVERIFY(QDir(kept).entryList({"*-before-write.img"}).isEmpty());
        QCOMPARE(f.prompter.texts.last(),
                 MsgText(i18n::Msg::WriteCompleted) + "\nBackup: " + QFileInfo(reads.at(0)).completeBaseName());
        // The write is now what the radio holds: the next write names its backup.
        f.ctx.doc.working.slot(0, 1).RxFreq.assign("29123500");
        QVERIFY(write.run(
            w, [&w] { w.radio().writeToRadio(); }, 60000));
        QVERIFY(write.ok);
        QVERIFY(QDir(kept).entryList({"*-before-write.img"}).isEmpty());
        QVERIFY(f.prompter.texts.last().endsWith("-write"));

        QAction* backup = w.findChild<QAction*>("mnuBackupBeforeWrite");
        QVERIFY(backup->isCheckable() && backup->isChecked());
        QCOMPARE(backup->text(), QString("Back Up Radio Before Writing"));
        backup->trigger();
        QVERIFY(!app::BackupBeforeWriting(f.ctx.positionStore));
        qunsetenv("RQ7700_BACKUP_DIR");
    }

    // A club programs radio after radio on one cable: the radio on the line between two
    // writes may be another of the same model and band. Its manufacturing record tells,
    // so the other radio is read and kept before it is written, and the radio that stays
    // is not read again.
    void aSwappedRadioIsReadBeforeItIsWritten() {
        AppFixture f;
        qputenv("RQ7700_BACKUP_DIR", (f.root() + "/backups").toUtf8());
        const QString kept = f.root() + "/backups/simulated";
        app::MainWindow& w = f.window();
        f.ctx.settings.comPort = "sim";
        Exchange read;
        QVERIFY(read.run(w, [&w] { w.radio().readFromRadio(); }));
        QVERIFY(read.ok);

        // The other radio: its own serial number and a channel of its own.
        QFile memory(f.ctx.simMemoryPath);
        QVERIFY(memory.open(QIODevice::ReadWrite));
        QByteArray other = memory.readAll();
        other.replace(0x1F10, 16, "2026010100000777");
        other[0x0012] = char(other[0x0012] ^ 0x01);
        QVERIFY(memory.seek(0) && memory.write(other) == other.size());
        memory.close();

        f.ctx.doc.working.slot(0, 1).RxFreq.assign("29123400");
        Exchange write;
        QVERIFY(write.run(
            w, [&w] { w.radio().writeToRadio(); }, 60000));
        QVERIFY(write.ok);
        const QStringList before = QDir(kept).entryList({"*-before-write.img"});
        QCOMPARE(before.size(), 1);
        QFile backup(kept + "/" + before.at(0));
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QCOMPARE(backup.readAll().left(0x1E00), other.left(0x1E00));
        QCOMPARE(f.prompter.texts.last(), MsgText(i18n::Msg::WriteCompleted));

        // The same radio again: no second read, and the backup named is of this radio.
        f.ctx.doc.working.slot(0, 1).RxFreq.assign("29123500");
        QVERIFY(write.run(
            w, [&w] { w.radio().writeToRadio(); }, 60000));
        QVERIFY(write.ok);
        QCOMPARE(QDir(kept).entryList({"*-before-write.img"}).size(), 1);
        QVERIFY2(f.prompter.texts.last().startsWith(MsgText(i18n::Msg::WriteCompleted) + "\nBackup: "),
                 qPrintable(f.prompter.texts.last()));
        QVERIFY(f.prompter.texts.last().endsWith("-write"));
        qunsetenv("RQ7700_BACKUP_DIR");
    }
};

QTEST_MAIN(RadioTest)
#include "test_radio.moc"
