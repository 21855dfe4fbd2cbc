// New, Open, Save, Save As and Exit with their questions, and the start of another release
// for a data file of another version.
#include <QCloseEvent>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include "app_fixture.h"
#include "codeplug/datafile.h"

using namespace rq;
using rq::test::AppFixture;

namespace {

const QString kSaveQuestion = "File has been modify,save it now?";

// A change as an editor would make it. The message line is a field no window in these
// tests shows, so a window that stores its own view of a channel cannot undo the change.
void Modify(Document& doc, const char* rx = "28500000") {
    doc.working.slot(0, 1).RxFreq.assign(rx);
    doc.working.EmbeddedMessage.Line1.assignWithNul(rx);
}

QString ChannelRx(const Document& doc) { return QString::fromStdString(doc.working.slot(0, 1).RxFreq.raw()); }

// A data file of 18863 bytes holding `record` under `tag`.
void WriteDataFile(const QString& path, CodeplugRecord record, const char* tag = "Z700", int extra = 0) {
    record.Version.assign(tag);
    std::vector<uint8_t> bytes = EncodeDataFile(record);
    bytes.resize(bytes.size() + extra, 0);
    test::WriteText(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

class DocumentCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::SetUpApplication(); }

    void newAsksFirst() {
        AppFixture f;
        app::frmMain& w = f.window();
        // The new-document template of the band holds a recognisable channel.
        CodeplugRecord tmpl = f.ctx.doc.working;
        tmpl.slot(0, 1).RxFreq.assign("29100000");
        WriteDataFile(f.programDir() + "/Init/0_RQ-7700_New.dat", tmpl);
        Modify(f.ctx.doc);
        w.openOrFocus("FrmOptFeatures");

        f.prompter.answers = {ui::Cancel};
        w.findChild<QAction*>("mnuFileNew")->trigger();
        QCOMPARE(f.prompter.texts, QStringList({"All data will be cleared."}));
        QCOMPARE(f.prompter.offered.last(), int(ui::Ok | ui::Cancel));
        QCOMPARE(ChannelRx(f.ctx.doc), QString("28500000"));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);

        f.prompter.answers = {ui::Ok};
        w.findChild<QAction*>("mnuFileNew")->trigger();
        QCOMPARE(ChannelRx(f.ctx.doc), QString("29100000"));
        QVERIFY(!RecordIsModified(f.ctx.doc));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QVERIFY(w.child("frmCommChInfo"));
        QCOMPARE(w.windowTitle(), w.documentTitle());

        // The toolbar's button does not ask.
        Modify(f.ctx.doc);
        f.prompter.texts.clear();
        w.findChild<QToolBar*>("tbToolBar")->actions()[0]->trigger();
        QVERIFY(f.prompter.texts.isEmpty());
        QCOMPARE(ChannelRx(f.ctx.doc), QString("29100000"));
    }

    void openWithUnsavedChanges() {
        AppFixture f;
        app::frmMain& w = f.window();
        const QString other = f.root() + "/other.dat";
        CodeplugRecord rec = f.ctx.doc.working;
        rec.slot(0, 1).RxFreq.assign("29600000");
        WriteDataFile(other, rec);
        Modify(f.ctx.doc);

        // Cancel: nothing happens, not even the dialog.
        f.prompter.answers = {ui::Cancel};
        f.openAnswer = other;
        w.fileOpen();
        QCOMPARE(f.prompter.texts, QStringList({kSaveQuestion}));
        QCOMPARE(f.prompter.offered.last(), int(ui::Yes | ui::No | ui::Cancel));
        QVERIFY(f.dialogs.isEmpty());
        QCOMPARE(ChannelRx(f.ctx.doc), QString("28500000"));

        // Yes on a never-saved document: it is saved under a chosen name first.
        f.prompter.answers = {ui::Yes};
        f.saveAnswer = f.root() + "/mine.dat";
        f.openAnswer.clear();  // then the open dialog is cancelled
        w.fileOpen();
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
        w.fileOpen();
        QCOMPARE(ChannelRx(f.ctx.doc), QString("29600000"));
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), other);
        QVERIFY(!RecordIsModified(f.ctx.doc));
        QVERIFY(w.child("frmCommChInfo"));
        QCOMPARE(w.windowTitle(), QString("Omvarde[28.000000 - 29.700000 MHz][File Name:other.dat]"));
    }

    void openRefusesBadFiles_data() {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<int>("extra");
        QTest::addColumn<QString>("message");
        QTest::newRow("too long") << QByteArray("Z700") << 1
                                  << "Fail to start the software. This version does not exist.";
        QTest::newRow("not a tag") << QByteArray("X700") << 0 << "Unknown version Of DataFile!";
    }
    void openRefusesBadFiles() {
        QFETCH(QByteArray, tag);
        QFETCH(int, extra);
        QFETCH(QString, message);
        AppFixture f;
        app::frmMain& w = f.window();
        w.openOrFocus("FrmEmbMsg");
        const Document before = f.ctx.doc;
        WriteDataFile(f.root() + "/bad.dat", f.ctx.doc.working, tag.constData(), extra);
        f.openAnswer = f.root() + "/bad.dat";
        w.fileOpen();
        QCOMPARE(f.prompter.texts, QStringList({message}));
        QVERIFY(f.ctx.doc.working == before.working);
        QCOMPARE(f.ctx.doc.fileName, before.fileName);
        QVERIFY(f.ctx.doc.untitled);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);

        // A file that cannot be read at all.
        f.prompter.texts.clear();
        f.openAnswer = f.root() + "/missing.dat";
        w.fileOpen();
        QCOMPARE(f.prompter.texts, QStringList({"file error."}));
    }

    void incompatibleFileStartsTheOtherRelease() {
        AppFixture f;
        test::WriteText(f.root() + "/Version.ini",
                        "[Version]\nCurrentVersion=Z700\nSoftVersionCount=2\nFirmVersionCount=2\n"
                        "[Soft]\nVersion0=Z700\nVersion1=V600\n[Firm]\nFirm0=Z700Z700\nFirm1=V600V600\n");
        f.ctx.versions = LoadVersionTable(f.root().toStdString());
        app::frmMain& w = f.window();
        WriteDataFile(f.root() + "/old.dat", f.ctx.doc.working, "V600");
        f.openAnswer = f.root() + "/old.dat";

        // No release program there: said so, and the program keeps running.
        f.prompter.answers = {ui::Yes};
        w.fileOpen();
        QCOMPARE(f.prompter.texts.size(), 2);
        QVERIFY(f.prompter.texts[0].startsWith("incompatible version."));
        QVERIFY(f.prompter.texts[0].contains("DataFile version is V6.00"));
        const QString program =
            f.root() + "/V600/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY(f.prompter.texts[1].contains(QDir::toNativeSeparators(program)));
        QVERIFY(f.started.isEmpty());
        QCOMPARE(f.ended, 0);

        // With the program in place it is started and this one ends.
        test::WriteText(program, "#!/bin/sh\n");
        f.prompter.texts.clear();
        f.prompter.answers = {ui::Yes};
        w.fileOpen();
        QCOMPARE(f.started, QStringList({program}));
        QCOMPARE(f.ended, 1);

        // No: nothing starts, nothing changes.
        f.prompter.answers = {ui::No};
        w.fileOpen();
        QCOMPARE(f.started.size(), 1);
        QVERIFY(f.ctx.doc.untitled);
    }

    void releaseTagsCannotLeaveTheReleaseFolders() {
        AppFixture f;
        test::WriteText(f.root() + "/Version.ini",
                        "[Version]\nSoftVersionCount=1\nFirmVersionCount=2\n[Soft]\nVersion0=Z700\n"
                        "[Firm]\nFirm0=Z700Z700\nFirm1=../xV600\n");
        f.ctx.versions = LoadVersionTable(f.root().toStdString());
        app::frmMain& w = f.window();
        w.StartVersionProgram("V600");
        QCOMPARE(f.prompter.texts, QStringList({"Fail to start the software. This version does not exist."}));
        QVERIFY(f.started.isEmpty());
        w.StartVersionProgram("V500");
        QCOMPARE(f.prompter.texts.size(), 2);
        QCOMPARE(f.ended, 0);
    }

    void saveAndSaveAs() {
        AppFixture f(1, "[language]\nIsFirstRun=0\nCurrentLanguage=1\n");
        app::frmMain& w = f.window();

        // Untitled: Save behaves as Save As; a cancelled dialog changes nothing.
        Modify(f.ctx.doc);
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
        QCOMPARE(w.windowTitle(), QString("RQ-7700[28.000000 - 29.700000 MHz][File Name:a.dat]"));

        // Titled: the overwrite question with the bare quoted name; Cancel writes nothing.
        Modify(f.ctx.doc, "29000000");
        const QByteArray onDisk = test::ReadText(path);
        f.prompter.answers = {ui::Cancel};
        QVERIFY(!w.fileSave());
        QCOMPARE(f.prompter.texts, QStringList({"\"a.dat\"file will be Overwrite,Continue?"}));
        QCOMPARE(f.prompter.offered.last(), int(ui::Ok | ui::Cancel));
        QCOMPARE(test::ReadText(path), onDisk);
        f.prompter.answers = {ui::Ok};
        QVERIFY(w.fileSave());
        QVERIFY(test::ReadText(path) != onDisk);
        QVERIFY(!RecordIsModified(f.ctx.doc));

        // Save As offers the current name and takes the new one.
        f.dialogs.clear();
        f.saveAnswer = f.root() + "/b.dat";
        w.findChild<QAction*>("mnuFileSaveAs")->trigger();
        QCOMPARE(f.dialogs, QStringList({"save:Data File (*.dat):" + path}));
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), f.root() + "/b.dat");

        // A save that fails keeps the document unsaved under its old name.
        Modify(f.ctx.doc, "28200000");
        f.prompter.texts.clear();
        f.saveAnswer = f.root() + "/no/such/folder/c.dat";
        QVERIFY(!w.fileSaveAs());
        QCOMPARE(f.prompter.texts, QStringList({"file error."}));
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), f.root() + "/b.dat");
        QVERIFY(RecordIsModified(f.ctx.doc));
    }

    void saveQuestionInChinese() {
        AppFixture f(2, "[language]\nIsFirstRun=1\n");
        app::frmMain& w = f.window();
        f.saveAnswer = f.root() + "/c.dat";
        QVERIFY(w.fileSave());
        f.prompter.answers = {ui::Cancel};
        w.fileSave();
        QCOMPARE(f.prompter.texts, QStringList({"\"c.dat\"文件将被覆盖，是否继续？"}));
        f.prompter.texts.clear();
        f.prompter.answers = {ui::Cancel};
        w.fileNew();
        QCOMPARE(f.prompter.texts, QStringList({"所有数据将被清空。"}));
    }

    void exitAsksWhenModified() {
        AppFixture f;
        app::frmMain& w = f.window();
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
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(f.dialogs.size(), 1);

        f.prompter.answers = {ui::Yes};
        f.saveAnswer = f.root() + "/exit.dat";
        QVERIFY(w.close());
        QVERIFY(QFile::exists(f.root() + "/exit.dat"));

        w.show();
        Modify(f.ctx.doc, "28900000");
        f.prompter.answers = {ui::No};
        QVERIFY(w.close());
        QCOMPARE(test::ReadText(f.root() + "/exit.dat").size(), qsizetype(kDataFileSize));
    }

    void bandChangeInTheGridMakesANewDocument() {
        AppFixture f;
        app::frmMain& w = f.window();
        CodeplugRecord tmpl = f.ctx.doc.working;
        tmpl.slot(0, 1).RxFreq.assign("25000000");
        tmpl.ModelInfo.BandIndex = 1;
        WriteDataFile(f.programDir() + "/Init/1_RQ-7700_New.dat", tmpl);
        QWidget* grid = w.child("frmCommChInfo");
        auto* band = grid->findChild<QComboBox*>("Combo2");
        QVERIFY(band);
        const int wide = band->findText(kBand24);
        QVERIFY(wide >= 0);
        f.prompter.answers = {ui::Ok};
        band->setCurrentIndex(wide);
        emit band->activated(wide);
        QCOMPARE(f.prompter.texts, QStringList({"All data will be cleared."}));
        // The new document follows 200 ms later, once the grid's handler has returned.
        QVERIFY(w.findChild<QTimer*>("TimerReNew")->isActive());
        QTRY_COMPARE(f.ctx.doc.CurrentBand, std::string(kBand24));
        QTRY_COMPARE(ChannelRx(f.ctx.doc), QString("25000000"));
        QCOMPARE(w.windowTitle(), QString("RQ-7700[24.715000 - 30.105000 MHz][File Name:new.dat]"));
        QVERIFY(w.child("frmCommChInfo"));
    }

    void initialSettingKeepsTitleAndName() {
        AppFixture f;
        app::frmMain& w = f.window();
        CodeplugRecord tmpl = f.ctx.doc.working;
        tmpl.slot(0, 1).RxFreq.assign("29300000");
        WriteDataFile(f.programDir() + "/Init/0_RQ-7700.dat", tmpl);
        f.saveAnswer = f.root() + "/kept.dat";
        QVERIFY(w.fileSaveAs());
        const QString title = w.windowTitle();
        w.openOrFocus("FrmOptFeatures");
        w.findChild<QAction*>("MnuInitial")->trigger();
        QCOMPARE(ChannelRx(f.ctx.doc), QString("29300000"));
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(QString::fromStdString(f.ctx.doc.fileName), f.root() + "/kept.dat");
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    }
};

QTEST_MAIN(DocumentCommandsTest)
#include "test_document_commands.moc"
