// New, Open, Save, Save As and Exit with their questions, and the start of another release
// for a data file of another version.
#include <QCloseEvent>
#include <QComboBox>
#include <QMdiArea>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTableView>
#include <QToolBar>
#include <deque>

#include "app_fixture.h"
#include "codeplug/channels.h"
#include "codeplug/datafile.h"
#include "codeplug/defaults.h"

using namespace rq;
using rq::test::AppFixture;

namespace {

// Compared verbatim, spelling included, against the text the save question shows.
const QString kSaveQuestion = "File has been modify,save it now?";

// A change as an editor would make it. The message line is a field no window in these
// tests shows, so a window that stores its own view of a channel cannot undo the change.
void Modify(Document& doc, const char* rx = "28500000") {
    // 28.5 MHz, stored in hertz as "28500000". The message line gets the same text, with its
    // terminating NUL.
    doc.working.slot(0, 1).RxFreq.assign(rx);
    doc.working.EmbeddedMessage.Line1.assignWithNul(rx);
}

// Returns the raw stored string, for example "28500000" for 28.5 MHz.
QString ChannelRx(const Document& doc) { return QString::fromStdString(doc.working.slot(0, 1).RxFreq.raw()); }

// A data file of 18863 bytes holding `record` under `tag`.
void WriteDataFile(const QString& path, CodeplugRecord record, const char* tag = "Z700", int extra = 0) {
    // The record is taken by value, so changing its Version tag leaves the caller's record alone.
    record.Version.assign(tag);
    std::vector<uint8_t> bytes = EncodeDataFile(record);
    // A negative `extra` shortens the file: -18831 leaves 32 of the 18863 bytes. A positive one
    // pads with zeros: +1 gives 18864.
    bytes.resize(bytes.size() + extra, 0);
    test::WriteText(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

// Every slot drives the real main window through actions, keys and the fixture's stubbed dialogs.
// Questions are answered from the prompter's queue.
class DocumentCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::SetUpApplication(); }

    // The menu's New asks whether to clear, then, for a changed document, whether to save. Cancel
    // at either question leaves everything as it was.
    void newAsksFirst() {
        AppFixture f;
        app::MainWindow& w = f.window();
        // The new-document template of the band holds a recognisable channel.
        CodeplugRecord tmpl = f.ctx.doc.working;
        tmpl.slot(0, 1).RxFreq.assign("29100000");
        WriteDataFile(f.programDir() + "/Init/0_RQ-7700_New.dat", tmpl);
        Modify(f.ctx.doc);
        // A second window is opened, so the count of two shows a cancelled New closed nothing. A
        // completed New leaves only the channel grid.
        w.openOrFocus(editors::Editor::Options);

        // Cancel at either question: nothing changes.
        for (const std::deque<int>& answers : {std::deque<int>{ui::Cancel}, std::deque<int>{ui::Ok, ui::Cancel}}) {
            f.prompter.texts.clear();
            f.prompter.answers = answers;
            w.findChild<QAction*>("mnuFileNew")->trigger();
            QCOMPARE(f.prompter.texts.size(), int(answers.size()));
            QCOMPARE(ChannelRx(f.ctx.doc), QString("28500000"));
            QVERIFY(RecordIsModified(f.ctx.doc));
            QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
        }
        // `texts` was cleared each round, so it holds the second round. `offered` was not cleared
        // and holds all three questions.
        QCOMPARE(f.prompter.texts, QStringList({"All data will be cleared.", kSaveQuestion}));
        QCOMPARE(f.prompter.offered, QList<int>({int(ui::Ok | ui::Cancel), int(ui::Ok | ui::Cancel),
                                                 int(ui::Yes | ui::No | ui::Cancel)}));

        // Ok clears, and No drops the changes without saving. The template is loaded and the
        // document counts as unchanged.
        f.prompter.answers = {ui::Ok, ui::No};
        w.findChild<QAction*>("mnuFileNew")->trigger();
        QCOMPARE(ChannelRx(f.ctx.doc), QString("29100000"));
        QVERIFY(!RecordIsModified(f.ctx.doc));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QVERIFY(w.child(editors::Editor::Channels));
        QCOMPARE(w.windowTitle(), w.documentTitle());

        // Unchanged, the menu asks only whether to clear, the toolbar nothing at all.
        f.prompter.texts.clear();
        f.prompter.answers = {ui::Ok};
        w.findChild<QAction*>("mnuFileNew")->trigger();
        QCOMPARE(f.prompter.texts, QStringList({"All data will be cleared."}));
        // The first toolbar action is New. Unlike the menu item, it never asks whether to clear.
        QAction* toolbarNew = w.findChild<QToolBar*>("tbToolBar")->actions()[0];
        f.prompter.texts.clear();
        toolbarNew->trigger();
        QVERIFY(f.prompter.texts.isEmpty());

        // Changed, the toolbar button asks whether to save.
        Modify(f.ctx.doc);
        f.prompter.answers = {ui::Cancel};
        toolbarNew->trigger();
        QCOMPARE(f.prompter.texts, QStringList({kSaveQuestion}));
        QCOMPARE(ChannelRx(f.ctx.doc), QString("28500000"));
        f.prompter.answers = {ui::No};
        toolbarNew->trigger();
        QCOMPARE(ChannelRx(f.ctx.doc), QString("29100000"));
    }

    // Started with a data file, the user types a channel into the grid and presses the
    // toolbar's New. After No, the record is the built-in one of the file's band, with or
    // without templates beside the program, and saved it equals what "rq7700-cli new"
    // writes for that band in every byte but the date of the serial number.
    void newFromTheToolbarAfterAnEdit_data() {
        // Bands 0 and 1, each with the templates copied beside the program and without them.
        QTest::addColumn<int>("band");
        QTest::addColumn<bool>("templates");
        QTest::newRow("band 0, no templates") << 0 << false;
        QTest::newRow("band 1, no templates") << 1 << false;
        QTest::newRow("band 0, shipped templates") << 0 << true;
        QTest::newRow("band 1, shipped templates") << 1 << true;
    }
    // Needs the command-line tool from the build folder named by RQ_BUILD_DIR; skipped when it is
    // not built.
    void newFromTheToolbarAfterAnEdit() {
        QFETCH(int, band);
        QFETCH(bool, templates);
        const QString bin = qEnvironmentVariable("RQ_BUILD_DIR") + "/bin";
        if (!QFileInfo(bin + "/rq7700-cli").isExecutable()) QSKIP("rq7700-cli is not built");
        AppFixture f;
        if (templates) {
            QVERIFY(QDir().mkpath(f.programDir() + "/Init"));
            // Copies all four shipped templates, the new-document and the initial-setting ones for
            // both bands.
            for (const char* name : {"0_RQ-7700_New.dat", "0_RQ-7700.dat", "1_RQ-7700_New.dat", "1_RQ-7700.dat"})
                QVERIFY2(QFile::copy(bin + "/Init/" + name, f.programDir() + "/Init/" + name), name);
        }
        // A file of the band with channels 1-3 in group A and changed options.
        CodeplugRecord rec = f.ctx.doc.working;
        // Three channels, a changed option and a message line. If any of them survived New, the
        // saved file would differ from the tool's.
        rec.ModelInfo.BandIndex = static_cast<int16_t>(band);
        rec.GroupChannelCount[0] = 3;
        for (int s = 2; s <= 3; ++s) {
            rec.slot(0, s) = rec.slot(0, 1);
            rec.slot(0, s).ChannelNo = static_cast<int16_t>(s);
        }
        rec.option(Tot) = 7;
        rec.EmbeddedMessage.Line1.assignWithNul("MY RADIO");
        const QString path = f.root() + "/mine.dat";
        WriteDataFile(path, rec);
        app::MainWindow& w = f.window();
        // openFile loads the path directly, with no open dialog.
        w.documents().openFile(path);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(f.ctx.doc.CurrentBand, BandTextOf(band));

        // Channel 5's RX typed into the grid.
        QWidget* gridWindow = w.child(editors::Editor::Channels);
        auto* grid = gridWindow->findChild<QTableView*>("MSFlexGrid1");
        QVERIFY(grid);
        // Row 4 is channel 5. "29.5" and Return commit it, adding a fourth channel to group A.
        const QRect cell = grid->visualRect(grid->model()->index(4, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box);
        QTest::keyClicks(box, "29.5");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(f.ctx.doc.working.GroupChannelCount[0], int16_t(4));

        // One No answers the only question, the save question. The toolbar's New skips the clear
        // question.
        f.prompter.answers = {ui::No};
        w.findChild<QToolBar*>("tbToolBar")->actions()[0]->trigger();
        QCOMPARE(f.prompter.texts, QStringList({kSaveQuestion}));
        QVERIFY(!RecordIsModified(f.ctx.doc));
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), QString("new.dat"));
        QCOMPARE(f.ctx.doc.CurrentBand, BandTextOf(band));
        grid = w.child(editors::Editor::Channels)->findChild<QTableView*>("MSFlexGrid1");
        // Channel 1 of the new record has RX and TX 28.015 MHz. Rows 2, 3 and 5 are empty, so
        // nothing of the opened file remains.
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("28.015000"));
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QString("28.015000"));
        for (int row : {1, 2, 4}) QCOMPARE(grid->model()->index(row, 1).data().toString(), QString());
        // The file itself was not touched.
        QCOMPARE(test::ReadText(path).size(), qsizetype(kDataFileSize));

        f.saveAnswer = f.root() + "/fresh.dat";
        // The document is untitled, so fileSave asks for a name; the stub answers "fresh.dat".
        QVERIFY(w.documents().fileSave());
        const QString cliFile = f.root() + "/cli.dat";
        QProcess cli;
        cli.start(bin + "/rq7700-cli", {"new", cliFile, "--band", QString::number(band)});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        QByteArray ours = test::ReadText(f.root() + "/fresh.dat");
        QByteArray theirs = test::ReadText(cliFile);
        QCOMPARE(ours.size(), qsizetype(kDataFileSize));
        QCOMPARE(theirs.size(), qsizetype(kDataFileSize));
        constexpr int kSerialAt = 18028;  // ModelInfo.SerialNumber: a date
        // The 8 serial-number bytes are blanked in both copies, so only differences elsewhere can
        // fail the comparison.
        ours.replace(kSerialAt, 8, "00000000");
        theirs.replace(kSerialAt, 8, "00000000");
        QCOMPARE(ours, theirs);
        // Just saved, so closing asks nothing and succeeds.
        QVERIFY(w.close());
    }

    // A template that is missing or cannot be read whole gives the built-in record of the
    // band, not the record the user had.
    void missingOrDamagedTemplate() {
        AppFixture f;
        app::MainWindow& w = f.window();
        // The expected record is built from a copy of the fixture's document with app::Today, as
        // the program builds its own.
        Document builtIn = f.ctx.doc;
        BuildBuiltInCodeplug(builtIn, app::Today);
        // Toolbar New reads band 0's "_New" template, which does not exist here. Initial Setting
        // reads this plain one, which is far too short. The loop covers both cases.
        test::WriteText(f.programDir() + "/Init/0_RQ-7700.dat", "Z700 too short");
        for (QAction* command :
             {w.findChild<QToolBar*>("tbToolBar")->actions()[0], w.findChild<QAction*>("MnuInitial")}) {
            Modify(f.ctx.doc);
            // A second, unrelated change, so equality below shows the whole record was replaced.
            f.ctx.doc.working.GroupChannelCount[3] = 0;
            f.prompter.answers = {ui::No};
            command->trigger();
            QVERIFY(f.ctx.doc.working == builtIn.working);
            // saved equals working too, so the fresh record counts as unchanged.
            QVERIFY(f.ctx.doc.saved == builtIn.working);
        }
    }

    // Each shipped template must equal the built-in record of its band. Only the serial number, a
    // date, is copied over first.
    void shippedTemplatesAreTheBuiltInRecords() {
        const QString bin = qEnvironmentVariable("RQ_BUILD_DIR") + "/bin";
        if (!QFileInfo(bin + "/rq7700").isExecutable()) QSKIP("rq7700 is not built");
        for (int band : {0, 1}) {
            for (const char* kind : {"_RQ-7700_New.dat", "_RQ-7700.dat"}) {
                const QString path = bin + "/Init/" + QString::number(band) + kind;
                Document fromFile;
                QVERIFY2(LoadTemplateFile(fromFile, path.toStdString()), qPrintable(path));
                Document builtIn;
                SetCurrentBand(builtIn, BandTextOf(band));
                BuildBuiltInCodeplug(builtIn, app::Today);
                QCOMPARE(fromFile.CurrentBand, builtIn.CurrentBand);
                fromFile.working.ModelInfo.SerialNumber = builtIn.working.ModelInfo.SerialNumber;
                QVERIFY2(fromFile.working == builtIn.working, qPrintable(path));
            }
        }
    }

    // Open with unsaved changes asks the three-way save question before showing the open dialog.
    void openWithUnsavedChanges() {
        AppFixture f;
        app::MainWindow& w = f.window();
        const QString other = f.root() + "/other.dat";
        CodeplugRecord rec = f.ctx.doc.working;
        rec.slot(0, 1).RxFreq.assign("29600000");
        WriteDataFile(other, rec);
        Modify(f.ctx.doc);

        // Cancel: nothing happens, not even the dialog.
        f.prompter.answers = {ui::Cancel};
        f.openAnswer = other;
        w.documents().fileOpen();
        QCOMPARE(f.prompter.texts, QStringList({kSaveQuestion}));
        QCOMPARE(f.prompter.offered.last(), int(ui::Yes | ui::No | ui::Cancel));
        // Cancel stops before the open dialog is shown.
        QVERIFY(f.dialogs.isEmpty());
        QCOMPARE(ChannelRx(f.ctx.doc), QString("28500000"));

        // Yes on a never-saved document: it is saved under a chosen name first.
        f.prompter.answers = {ui::Yes};
        f.saveAnswer = f.root() + "/mine.dat";
        f.openAnswer.clear();  // then the open dialog is cancelled
        w.documents().fileOpen();
        // Yes on an untitled document shows the save dialog, offering "new.dat", and then the open
        // dialog.
        QCOMPARE(f.dialogs.size(), 2);
        QVERIFY(f.dialogs[0].startsWith("save:Data File (*.dat):new.dat"));
        QVERIFY(f.dialogs[1].startsWith("open:Data File (*.dat)"));
        QVERIFY(QFile::exists(f.root() + "/mine.dat"));
        QCOMPARE(QFileInfo(f.root() + "/mine.dat").size(), qint64(kDataFileSize));
        // The cancelled open dialog left document and name alone.
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), f.root() + "/mine.dat");
        QVERIFY(!f.ctx.doc.untitled);
        QCOMPARE(ChannelRx(f.ctx.doc), QString("28500000"));

        // No: the changes are dropped and the file opened.
        Modify(f.ctx.doc, "28700000");
        f.prompter.answers = {ui::No};
        f.openAnswer = other;
        w.documents().fileOpen();
        QCOMPARE(ChannelRx(f.ctx.doc), QString("29600000"));
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), other);
        QVERIFY(!RecordIsModified(f.ctx.doc));
        QVERIFY(w.child(editors::Editor::Channels));
        // The title shows the band's frequency range and the bare file name, without its folder.
        QCOMPARE(w.windowTitle(), QString("Omvarde[28.000000 - 29.700000 MHz][File Name:other.dat]"));
    }

    // Each row gives the tag written, the byte count added or removed, and the one message
    // expected.
    void openRefusesBadFiles_data() {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<int>("extra");
        QTest::addColumn<QString>("message");
        QTest::newRow("too long")
            << QByteArray("Z700") << 1
            << "\"bad.dat\" is not a data file: it is 18864 bytes long, a data file 18863 bytes.";
        QTest::newRow("cut short")
            << QByteArray("Z700") << -18831
            << "\"bad.dat\" is too short to be a data file: it is 32 bytes long, a data file "
               "18863 bytes.";
        // A tag the version table does not know is refused before anything is loaded.
        QTest::newRow("not a tag") << QByteArray("X700") << 0 << "Unknown version Of DataFile!";
    }
    void openRefusesBadFiles() {
        QFETCH(QByteArray, tag);
        QFETCH(int, extra);
        QFETCH(QString, message);
        AppFixture f;
        app::MainWindow& w = f.window();
        // A second window open, so a refused file can be shown to close none of them.
        w.openOrFocus(editors::Editor::Messages);
        const Document before = f.ctx.doc;
        WriteDataFile(f.root() + "/bad.dat", f.ctx.doc.working, tag.constData(), extra);
        f.openAnswer = f.root() + "/bad.dat";
        w.documents().fileOpen();
        QCOMPARE(f.prompter.texts, QStringList({message}));
        QVERIFY(f.ctx.doc.working == before.working);
        QCOMPARE(f.ctx.doc.fileName, before.fileName);
        // A refused file leaves record, name and untitled state as they were.
        QVERIFY(f.ctx.doc.untitled);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);

        // A file that cannot be read at all.
        f.prompter.texts.clear();
        f.openAnswer = f.root() + "/missing.dat";
        // The message for an unreadable file holds the full path and the system's reason.
        w.documents().fileOpen();
        // ... names the file and says why.
        QCOMPARE(f.prompter.texts,
                 QStringList({"file error.\n" + f.root() + "/missing.dat: No such file or directory"}));
    }

    void incompatibleFileStartsTheOtherRelease() {
        AppFixture f;
        // The version table lists V600 as a second software release.
        test::WriteText(f.root() + "/Version.ini",
                        "[Version]\nCurrentVersion=Z700\nSoftVersionCount=2\nFirmVersionCount=2\n"
                        "[Soft]\nVersion0=Z700\nVersion1=V600\n[Firm]\nFirm0=Z700Z700\nFirm1=V600V600\n");
        // Reloaded, because the fixture read the versions before this file existed.
        f.ctx.versions = LoadVersionTable(f.root().toStdString());
        app::MainWindow& w = f.window();
        WriteDataFile(f.root() + "/old.dat", f.ctx.doc.working, "V600");
        f.openAnswer = f.root() + "/old.dat";

        // No release program there: said so, and the program keeps running.
        f.prompter.answers = {ui::Yes};
        w.documents().fileOpen();
        QCOMPARE(f.prompter.texts.size(), 2);
        QVERIFY(f.prompter.texts[0].startsWith("incompatible version."));
        QVERIFY(f.prompter.texts[0].contains("DataFile version is V6.00"));
        // The other release is looked for as root/V600/ with this program's own file name.
        const QString program =
            f.root() + "/V600/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY(f.prompter.texts[1].contains(QDir::toNativeSeparators(program)));
        QVERIFY(f.started.isEmpty());
        QCOMPARE(f.ended, 0);

        // With the program in place it is started and this one ends.
        test::WriteText(program, "#!/bin/sh\n");
        f.prompter.texts.clear();
        f.prompter.answers = {ui::Yes};
        w.documents().fileOpen();
        QCOMPARE(f.started, QStringList({program}));
        // Starting the other release ends this program once.
        QCOMPARE(f.ended, 1);

        // No: nothing starts, nothing changes.
        f.prompter.answers = {ui::No};
        w.documents().fileOpen();
        QCOMPARE(f.started.size(), 1);
        QVERIFY(f.ctx.doc.untitled);
    }

    void releaseTagsCannotLeaveTheReleaseFolders() {
        AppFixture f;
        test::WriteText(f.root() + "/Version.ini",
                        "[Version]\nSoftVersionCount=1\nFirmVersionCount=2\n[Soft]\nVersion0=Z700\n"
                        "[Firm]\nFirm0=Z700Z700\nFirm1=../xV600\n");
        f.ctx.versions = LoadVersionTable(f.root().toStdString());
        app::MainWindow& w = f.window();
        // V600 appears only inside a firmware entry that holds a parent-folder part. It is not a
        // listed software version, so it is refused with "does not exist".
        w.documents().startReleaseFor("V600");
        QCOMPARE(f.prompter.texts, QStringList({"Fail to start the software. This version does not exist."}));
        QVERIFY(f.started.isEmpty());
        w.documents().startReleaseFor("V500");
        // V500 is not listed either and is refused with a second message. This program never ends.
        QCOMPARE(f.prompter.texts.size(), 2);
        QCOMPARE(f.ended, 0);
    }

    void saveAndSaveAs() {
        // CurrentLanguage 1 with IsFirstRun 0 selects English whatever the system language.
        AppFixture f(1, "[language]\nIsFirstRun=0\nCurrentLanguage=1\n");
        app::MainWindow& w = f.window();

        // Untitled: Save behaves as Save As; a cancelled dialog changes nothing.
        Modify(f.ctx.doc);
        // Untitled, Save shows the save dialog. The stub's empty answer counts as cancelled: no
        // message, and the document stays unchanged and untitled.
        w.findChild<QAction*>("mnuFileSave")->trigger();
        QCOMPARE(f.dialogs.size(), 1);
        QVERIFY(f.prompter.texts.isEmpty());
        QVERIFY(f.ctx.doc.untitled);
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), QString("new.dat"));
        QVERIFY(RecordIsModified(f.ctx.doc));

        const QString path = f.root() + "/a.dat";
        f.saveAnswer = path;
        w.findChild<QAction*>("mnuFileSave")->trigger();
        QVERIFY(!f.ctx.doc.untitled);
        QVERIFY(!RecordIsModified(f.ctx.doc));
        QCOMPARE(QFileInfo(path).size(), qint64(kDataFileSize));
        // The title shows only the file name, "a.dat", not its folder.
        QCOMPARE(w.windowTitle(), QString("RQ-7700[28.000000 - 29.700000 MHz][File Name:a.dat]"));

        // Titled: the overwrite question with the bare quoted name; Cancel writes nothing.
        Modify(f.ctx.doc, "29000000");
        const QByteArray onDisk = test::ReadText(path);
        f.prompter.answers = {ui::Cancel};
        // A titled save asks about overwriting, with Ok and Cancel. Cancel makes fileSave return
        // false and leaves the file's bytes as they were.
        QVERIFY(!w.documents().fileSave());
        QCOMPARE(f.prompter.texts, QStringList({"\"a.dat\"file will be Overwrite,Continue?"}));
        QCOMPARE(f.prompter.offered.last(), int(ui::Ok | ui::Cancel));
        QCOMPARE(test::ReadText(path), onDisk);
        f.prompter.answers = {ui::Ok};
        QVERIFY(w.documents().fileSave());
        QVERIFY(test::ReadText(path) != onDisk);
        QVERIFY(!RecordIsModified(f.ctx.doc));

        // Save As offers the current name and takes the new one.
        f.dialogs.clear();
        f.saveAnswer = f.root() + "/b.dat";
        w.findChild<QAction*>("mnuFileSaveAs")->trigger();
        // Save As offers the current full path, not just "new.dat".
        QCOMPARE(f.dialogs, QStringList({"save:Data File (*.dat):" + path}));
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), f.root() + "/b.dat");

        // A save that fails keeps the document unsaved under its old name.
        Modify(f.ctx.doc, "28200000");
        f.prompter.texts.clear();
        // The folder does not exist, so the write fails.
        f.saveAnswer = f.root() + "/no/such/folder/c.dat";
        QVERIFY(!w.documents().fileSaveAs());
        QCOMPARE(f.prompter.texts.size(), 1);
        QVERIFY2(f.prompter.texts[0].startsWith("file error.\n" + f.root() + "/no/such/folder/c.dat: "),
                 qPrintable(f.prompter.texts[0]));
        // The message must go on past the colon, so a reason follows the path.
        QVERIFY(f.prompter.texts[0].size() >
                QString("file error.\n" + f.root() + "/no/such/folder/c.dat: ").size());
        // A failed save keeps the old name and the unsaved change.
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), f.root() + "/b.dat");
        QVERIFY(RecordIsModified(f.ctx.doc));
    }

    // A name typed without an extension gets ".dat"; a name with one keeps it. A file the
    // added extension would overwrite is asked about, as the dialog never saw that name.
    void saveAsAddsTheExtension_data() {
        // A trailing dot becomes "radio.dat". The dot in "my.files" is a folder's and does not
        // count as an extension.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare name") << "radio"
                                   << "radio.dat";
        QTest::newRow("trailing dot") << "radio."
                                      << "radio.dat";
        QTest::newRow("own extension") << "radio.bak"
                                       << "radio.bak";
        QTest::newRow("dat already") << "radio.dat"
                                     << "radio.dat";
        QTest::newRow("dotted folder") << "my.files/radio"
                                       << "my.files/radio.dat";
    }
    void saveAsAddsTheExtension() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        AppFixture f;
        app::MainWindow& w = f.window();
        QDir(f.root()).mkpath("my.files");
        f.saveAnswer = f.root() + "/" + typed;
        QVERIFY(w.documents().fileSaveAs());
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), f.root() + "/" + written);
        QCOMPARE(QFileInfo(f.root() + "/" + written).size(), qint64(kDataFileSize));
        // No file with the typed name is left behind unless it is the name written.
        QCOMPARE(QFileInfo::exists(f.root() + "/" + typed), typed == written);
        QVERIFY(f.prompter.texts.isEmpty());
        // The dialog was offered the untitled name "new.dat".
        QCOMPARE(f.dialogs, QStringList({"save:Data File (*.dat):new.dat"}));
    }

    void saveAsAsksBeforeOverwritingTheNameWithTheExtension() {
        AppFixture f;
        app::MainWindow& w = f.window();
        const QString existing = f.root() + "/radio.dat";
        // Four bytes that must survive a cancelled overwrite. After Ok, the file has the full
        // data-file size.
        test::WriteText(existing, "kept");
        Modify(f.ctx.doc);
        f.saveAnswer = f.root() + "/radio";
        f.prompter.answers = {ui::Cancel};
        // Cancel here leaves the document untitled and makes fileSaveAs return false.
        QVERIFY(!w.documents().fileSaveAs());
        QCOMPARE(f.prompter.texts, QStringList({"\"radio.dat\"file will be Overwrite,Continue?"}));
        QCOMPARE(test::ReadText(existing), QByteArray("kept"));
        QVERIFY(f.ctx.doc.untitled);
        f.prompter.answers = {ui::Ok};
        QVERIFY(w.documents().fileSaveAs());
        QCOMPARE(QFileInfo(existing).size(), qint64(kDataFileSize));
        QVERIFY(!RecordIsModified(f.ctx.doc));
    }

    void openOffersDataFilesAndAllFiles() {
        // The system language is 1 each time; CurrentLanguage picks the language, 1 for English
        // and 2 for Chinese.
        for (int language : {1, 2}) {
            AppFixture f(1, "[language]\nIsFirstRun=0\nCurrentLanguage=" + QByteArray::number(language) + "\n");
            app::MainWindow& w = f.window();
            w.documents().fileOpen();
            QCOMPARE(f.dialogs.size(), 1);
            // section keeps "open" and the filter and drops the offered name after the second
            // colon.
            QCOMPARE(f.dialogs[0].section(':', 0, 1), language == 1
                                                          ? QString("open:Data File (*.dat);;All files (*)")
                                                          : QString("open:数据文件 (*.dat);;所有文件 (*)"));
            QCOMPARE(f.titles, QStringList({language == 1 ? QString("Open") : QString("打开")}));
        }
    }

    // The keys people expect, and the ones the menus already had. Each one is pressed in
    // the running window: Ctrl+S saves even while a frequency is being typed in the grid,
    // and Ctrl+Q goes through the same question as the close box.
    void keyboardShortcuts() {
        AppFixture f;
        app::MainWindow& w = f.window();
        // Each menu action's shortcut, compared as key sequences.
        const std::pair<const char*, QKeySequence> keys[] = {{"mnuFileNew", QKeySequence("Ctrl+N")},
                                                             {"mnuFileOpen", QKeySequence("Ctrl+O")},
                                                             {"mnuFileSave", QKeySequence("Ctrl+S")},
                                                             {"mnuFileExit", QKeySequence("Ctrl+Q")},
                                                             {"mnuHelpAbout", QKeySequence(Qt::Key_F1)}};
        for (const auto& [name, key] : keys) QCOMPARE(w.findChild<QAction*>(name)->shortcut(), key);
        // Print's Ctrl+P sits on its own action, not a menu item in this list.
        QCOMPARE(w.findChild<QAction*>("PrintShortcut")->shortcut(), QKeySequence("Ctrl+P"));

        const QString path = f.root() + "/keys.dat";
        f.saveAnswer = path;
        // Saved first, so Ctrl+S below is a titled save: one overwrite question and no dialog.
        QVERIFY(w.documents().fileSaveAs());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* grid = w.child(editors::Editor::Channels)->findChild<QTableView*>("MSFlexGrid1");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(4, 1)).center());
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box);
        QTest::keyClicks(box, "29.5");
        f.prompter.answers = {ui::Ok};
        // Pressed while the editor is open. The value is committed before saving, so the file
        // reread below holds 29500000.
        QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.prompter.texts, QStringList({"\"keys.dat\"file will be Overwrite,Continue?"}));
        QVERIFY(!RecordIsModified(f.ctx.doc));
        Document reread;
        QVERIFY(LoadDataFile(reread, path.toStdString(), f.ctx.versions).ok());
        // Slots count from 1, so a positive result means channel 5 was found in group A.
        const int slot = ChannelStore(reread.working, reread.band).FindSlot(0, 5);
        QVERIFY(slot > 0);
        QCOMPARE(QString::fromStdString(reread.working.slot(0, slot).RxFreq.raw()), QString("29500000"));

        Modify(f.ctx.doc);
        f.prompter.texts.clear();
        f.prompter.answers = {ui::Cancel};
        // Ctrl+Q asks the same save question as the close box; Cancel keeps the window open.
        QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(f.prompter.texts, QStringList({kSaveQuestion}));
        QVERIFY(w.isVisible());

        // The open dialog is the fixture's stub, so no modal dialog blocks here.
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(f.dialogs.last().left(5), QString("open:"));
        QTest::keyClick(&w, Qt::Key_F1);
        // F1 and Ctrl+P open real modal windows, found through the active modal widget.
        QWidget* about = QApplication::activeModalWidget();
        QVERIFY(about);
        QCOMPARE(about->objectName(), QString("FrmAbout2"));
        about->close();
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
        QWidget* print = QApplication::activeModalWidget();
        QVERIFY(print);
        QCOMPARE(print->objectName(), QString("FrmPrintList"));
        print->close();
        // No discards the change, so close succeeds.
        f.prompter.answers = {ui::No};
        QVERIFY(w.close());
    }

    void saveQuestionInChinese() {
        // System language 2 on a first run gives Chinese texts for the questions.
        AppFixture f(2, "[language]\nIsFirstRun=1\n");
        app::MainWindow& w = f.window();
        f.saveAnswer = f.root() + "/c.dat";
        // The first save is untitled, so it goes through the dialog's "c.dat". The second is
        // titled and asks about overwriting.
        QVERIFY(w.documents().fileSave());
        f.prompter.answers = {ui::Cancel};
        w.documents().fileSave();
        QCOMPARE(f.prompter.texts, QStringList({"\"c.dat\"文件将被覆盖，是否继续？"}));
        f.prompter.texts.clear();
        f.prompter.answers = {ui::Cancel};
        // fileNew on an unchanged document asks only the clear question.
        w.documents().fileNew();
        QCOMPARE(f.prompter.texts, QStringList({"所有数据将被清空。"}));
    }

    void exitAsksWhenModified() {
        AppFixture f;
        app::MainWindow& w = f.window();
        w.show();
        // Unchanged: closes without a question.
        QVERIFY(w.close());
        QVERIFY(f.prompter.texts.isEmpty());

        w.show();
        Modify(f.ctx.doc);
        f.prompter.answers = {ui::Cancel};
        w.findChild<QAction*>("mnuFileExit")->trigger();
        QCOMPARE(f.prompter.texts, QStringList({kSaveQuestion}));
        QVERIFY(w.isVisible());

        // Yes on an untitled document asks for a name; cancelling that keeps running.
        f.prompter.answers = {ui::Yes};
        // Yes on an untitled document shows the save dialog. Its empty answer cancels both the
        // save and the close.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(f.dialogs.size(), 1);

        f.prompter.answers = {ui::Yes};
        f.saveAnswer = f.root() + "/exit.dat";
        // With a name given, the document is saved and the window closes.
        QVERIFY(w.close());
        QVERIFY(QFile::exists(f.root() + "/exit.dat"));

        // The same window is shown again; the fixture keeps it after close.
        w.show();
        Modify(f.ctx.doc, "28900000");
        const QByteArray onDisk = test::ReadText(f.root() + "/exit.dat");
        // No closes without writing; the file keeps its earlier bytes.
        f.prompter.answers = {ui::No};
        QVERIFY(w.close());
        QCOMPARE(test::ReadText(f.root() + "/exit.dat"), onDisk);

        // Yes for a document with a file of its own saves there: no dialog and no second
        // question about overwriting it.
        w.show();
        f.prompter.texts.clear();
        f.dialogs.clear();
        // Yes on a titled document writes to its own file.
        f.prompter.answers = {ui::Yes};
        QVERIFY(w.close());
        QCOMPARE(f.prompter.texts, QStringList({kSaveQuestion}));
        QVERIFY(f.dialogs.isEmpty());
        QVERIFY(test::ReadText(f.root() + "/exit.dat") != onDisk);
        QVERIFY(!RecordIsModified(f.ctx.doc));
    }

    // Yes at the save question writes the document's own file: no save dialog and no overwrite
    // question, only the open dialog.
    void openSavesToTheOwnFileOnYes() {
        AppFixture f;
        app::MainWindow& w = f.window();
        f.saveAnswer = f.root() + "/own.dat";
        QVERIFY(w.documents().fileSaveAs());
        const QString other = f.root() + "/other.dat";
        WriteDataFile(other, f.ctx.doc.working);
        Modify(f.ctx.doc, "29400000");
        f.dialogs.clear();
        f.prompter.answers = {ui::Yes};
        f.openAnswer = other;
        w.documents().fileOpen();
        QCOMPARE(f.prompter.texts, QStringList({kSaveQuestion}));
        QCOMPARE(f.dialogs.size(), 1);
        QVERIFY(f.dialogs[0].startsWith("open:"));
        Document own;
        // The own file holds the change made before opening the other file.
        QVERIFY(LoadDataFile(own, (f.root() + "/own.dat").toStdString(), f.ctx.versions).ok());
        QCOMPARE(QString::fromStdString(own.working.slot(0, 1).RxFreq.raw()), QString("29400000"));
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), other);
    }

    // A file whose group B emergency channel is one the group does not have: opening it
    // and looking at its windows change nothing, so Exit asks nothing. The channel stays
    // stored until the user picks another or edits the group's channels.
    void staleEmergencyChannelIsShownAndKept() {
        // A file with a stale emergency channel and an option outside its list, opened with no
        // edits.
        AppFixture f;
        CodeplugRecord rec = f.ctx.doc.working;
        rec.emergencyChannel(1) = 8;   // channel 9; group B holds channel 1 only
        rec.option(CwSideTone) = 512;  // and an option value outside its list
        const QString path = f.root() + "/stale.dat";
        WriteDataFile(path, rec);
        app::MainWindow& w = f.window();
        w.show();
        // Opening reports the out-of-list option once. The stale emergency channel is not
        // reported.
        w.documents().openFile(path);
        // The option outside its list is said once, on opening.
        QCOMPARE(f.prompter.texts,
                 QStringList({"This file holds 1 value no radio can store: option CW Side Tone (512). "
                              "It is shown as '?' and must be chosen before writing."}));
        f.prompter.texts.clear();
        QVERIFY(!RecordIsModified(f.ctx.doc));
        QWidget* grid = w.child(editors::Editor::Channels);
        auto* groups = grid->findChild<QComboBox*>("Combo6");
        groups->setCurrentIndex(1);
        // activated is emitted by hand because setCurrentIndex alone does not emit it. The grid
        // reacts to activated.
        emit groups->activated(1);
        auto* emergency = grid->findChild<QComboBox*>("Combo1_1");
        QVERIFY(emergency->isVisible());
        // The stale channel is shown as "? (9)" and is not replaced.
        QCOMPARE(emergency->currentText(), QString("? (9)"));
        // Opening and refocusing every window must not rewrite the stored value nor mark the
        // record changed.
        w.openOrFocus(editors::Editor::Options);
        w.openOrFocus(editors::Editor::Messages);
        w.openOrFocus(editors::Editor::Channels);
        QCOMPARE(f.ctx.doc.working.emergencyChannel(1), int16_t(8));
        QVERIFY(!RecordIsModified(f.ctx.doc));

        // Picking channel 1 stores it; the entry of channel 9 still stands for 9.
        emergency->setCurrentIndex(0);
        // Index 0 stores channel 1 as 0. The next entry still stores 8, channel 9.
        emit emergency->activated(0);
        QCOMPARE(f.ctx.doc.working.emergencyChannel(1), int16_t(0));
        emergency->setCurrentIndex(1);
        emit emergency->activated(1);
        QCOMPARE(f.ctx.doc.working.emergencyChannel(1), int16_t(8));

        // Back at 8, the record equals the saved one again, so close asks nothing.
        QVERIFY(w.close());
        QVERIFY(f.prompter.texts.isEmpty());
    }

    // Changing the band in the grid asks the clear question and then makes a new document of the
    // new band.
    void bandChangeInTheGridMakesANewDocument() {
        AppFixture f;
        app::MainWindow& w = f.window();
        CodeplugRecord tmpl = f.ctx.doc.working;
        tmpl.slot(0, 1).RxFreq.assign("25000000");
        tmpl.ModelInfo.BandIndex = 1;
        // Band 1's new-document template, recognisable by "25000000".
        WriteDataFile(f.programDir() + "/Init/1_RQ-7700_New.dat", tmpl);
        QWidget* grid = w.child(editors::Editor::Channels);
        auto* band = grid->findChild<QComboBox*>("Combo2");
        QVERIFY(band);
        const int wide = band->findText(kBand24);
        QVERIFY(wide >= 0);
        f.prompter.answers = {ui::Ok};
        band->setCurrentIndex(wide);
        // activated is emitted by hand, as setCurrentIndex alone does not emit it.
        emit band->activated(wide);
        QCOMPARE(f.prompter.texts, QStringList({"All data will be cleared."}));
        // The new document follows 200 ms later, once the grid's handler has returned.
        QVERIFY(w.findChild<QTimer*>("TimerReNew")->isActive());
        // Waits for the timer to fire and load band 1's template.
        QTRY_COMPARE(f.ctx.doc.CurrentBand, std::string(kBand24));
        QTRY_COMPARE(ChannelRx(f.ctx.doc), QString("25000000"));
        // The title shows band 24's range and "new.dat".
        QCOMPARE(w.windowTitle(), QString("RQ-7700[24.715000 - 30.105000 MHz][File Name:new.dat]"));
        QVERIFY(w.child(editors::Editor::Channels));
    }

    // With a titled, changed document, the band change goes through the save question too.
    void bandChangeWithUnsavedChanges() {
        AppFixture f;
        app::MainWindow& w = f.window();
        f.saveAnswer = f.root() + "/narrow.dat";
        QVERIFY(w.documents().fileSaveAs());
        Modify(f.ctx.doc, "29200000");
        auto* band = w.child(editors::Editor::Channels)->findChild<QComboBox*>("Combo2");
        const int wide = band->findText(kBand24);

        // Cancel at the save question: band, record and selector stay.
        f.prompter.answers = {ui::Ok, ui::Cancel};
        band->setCurrentIndex(wide);
        emit band->activated(wide);
        QCOMPARE(f.prompter.texts, QStringList({"All data will be cleared.", kSaveQuestion}));
        QCOMPARE(f.ctx.doc.CurrentBand, std::string(kBand28));
        QCOMPARE(band->currentText(), QString(kBand28));
        // The timer did not start, so no new document is pending.
        QVERIFY(!w.findChild<QTimer*>("TimerReNew")->isActive());
        QCOMPARE(ChannelRx(f.ctx.doc), QString("29200000"));

        // Yes: saved, with its own band, to its own file; then the new document.
        f.prompter.texts.clear();
        // Yes saves to "narrow.dat" with the old band before the new document is made.
        f.prompter.answers = {ui::Ok, ui::Yes};
        band->setCurrentIndex(wide);
        emit band->activated(wide);
        QCOMPARE(f.prompter.texts, QStringList({"All data will be cleared.", kSaveQuestion}));
        Document saved;
        QVERIFY(LoadDataFile(saved, f.saveAnswer.toStdString(), f.ctx.versions).ok());
        // The saved file keeps band 28 and the change.
        QCOMPARE(saved.CurrentBand, std::string(kBand28));
        QCOMPARE(QString::fromStdString(saved.working.slot(0, 1).RxFreq.raw()), QString("29200000"));
        QTRY_COMPARE(QString::fromStdString(f.ctx.doc.fileName), QString("new.dat"));
        QCOMPARE(f.ctx.doc.CurrentBand, std::string(kBand24));
        // No band 24 template was written here, so the new document is the built-in one, channel 1
        // at 28.015 MHz.
        QCOMPARE(ChannelRx(f.ctx.doc), QString("28015000"));
        QVERIFY(!RecordIsModified(f.ctx.doc));
    }

    // Initial Setting replaces the record from band 0's plain template but keeps the file name and
    // title.
    void initialSettingKeepsTitleAndName() {
        AppFixture f;
        app::MainWindow& w = f.window();
        CodeplugRecord tmpl = f.ctx.doc.working;
        tmpl.slot(0, 1).RxFreq.assign("29300000");
        WriteDataFile(f.programDir() + "/Init/0_RQ-7700.dat", tmpl);
        f.saveAnswer = f.root() + "/kept.dat";
        QVERIFY(w.documents().fileSaveAs());
        const QString title = w.windowTitle();
        // A second window, so the count shows Cancel closed nothing and No left only the grid.
        w.openOrFocus(editors::Editor::Options);
        Modify(f.ctx.doc);
        f.prompter.answers = {ui::Cancel};
        w.findChild<QAction*>("MnuInitial")->trigger();
        QCOMPARE(f.prompter.texts, QStringList({kSaveQuestion}));
        QCOMPARE(ChannelRx(f.ctx.doc), QString("28500000"));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);

        // No drops the change. The template's "29300000" is loaded, while title and name stay.
        f.prompter.answers = {ui::No};
        w.findChild<QAction*>("MnuInitial")->trigger();
        QCOMPARE(ChannelRx(f.ctx.doc), QString("29300000"));
        QVERIFY(!RecordIsModified(f.ctx.doc));
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), f.root() + "/kept.dat");
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    }
};

// Runs every private slot with an application object; the moc include serves the Q_OBJECT class in
// this .cpp.
QTEST_MAIN(DocumentCommandsTest)
#include "test_document_commands.moc"
