// Radio backups and verified writes: the backup files, pruning, loading a backup, and the
// guarded exchange on the built-in simulated radio, including a radio that does not keep
// what was written.
// First, before any Qt header defines the keyword `emit` that the simulator uses as a name.
#include "link/simulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "codeplug/datafile.h"
#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "i18n/messages.h"
#include "link/image.h"
#include "link/qt/backups.h"

using namespace rq;
using linkqt::GuardedExchange;
using linkqt::LinkSession;

namespace {

// Answers every question with Ok and logs its text. saw() matches any logged text that contains
// the given part.
class ScriptUi final : public linkqt::LinkUi {
public:
    QStringList log;
    int ask(const QString& text, int, linkqt::Icon) override {
        log << text;
        return linkqt::Ok;
    }
    bool saw(const QString& part) const {
        for (const QString& t : log)
            if (t.contains(part)) return true;
        return false;
    }
};

// The English text of a message, for comparing with what the UI logged.
QString msg(i18n::Msg m) { return QString::fromStdString(i18n::Text(m, i18n::English)); }

Document freshDocument() {
    Document doc;
    BuildDefaultCodeplug(doc, "");
    return doc;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty array, so comparisons against it fail instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One guarded exchange against the built-in radio whose memory is in `memory`.
struct Run {
    Document& doc;
    // `ui` is declared before `x` so that it exists when `x` is built with a reference to it;
    // reordering these members would hand `x` an unconstructed UI.
    ScriptUi ui;
    GuardedExchange x;
    QSignalSpy finished;
    // The configure callback points every session of the exchange at the simulated port and the
    // given memory file. The spy is attached before any exchange starts.
    Run(Document& d, const QString& memory, const QString& backups, bool verify)
        : doc(d),
          x(d, ui, i18n::English, linkqt::GuardOptions{backups, verify},
            [memory](LinkSession& s) {
                s.setPort({"sim", 0, 1});
                s.setSimMemoryPath(memory);
            }),
          finished(&x, &GuardedExchange::finished) {}
    bool go(LinkSession::Operation op) {
        // False when the link does not open or the question is refused. finished may already have
        // been emitted, so the count is checked before waiting up to 60 s.
        if (!x.openLink(op) || !x.confirm()) return false;
        x.start();
        return finished.count() > 0 || finished.wait(60000);
    }
    // Exactly one finished signal, and its first argument is true.
    bool ok() const { return finished.count() == 1 && finished.at(0).at(0).toBool(); }
};

}  // namespace

class TestBackups : public QObject {
    Q_OBJECT

private slots:
    void backupFilesArePairsNamedByTimeAndKind() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("deep/backups");  // made when missing
        Document doc = freshDocument();
        doc.working.EmbeddedMessage.Line1.assignWithNul("KEPT");
        link::Image img = link::BlankImage();
        img[0x20] = 0x42;
        // From 2026-03-05 14:07:09.025 the expected names follow the pattern
        // yyyyMMdd-HHmmss-zzz-kind, ending in .img and .dat.
        const QDateTime when(QDate(2026, 3, 5), QTime(14, 7, 9, 25));
        QString why;
        // On failure the reason goes to `why`; the result is an optional pair of image and data
        // paths.
        const auto files = linkqt::SaveBackup(folder, "read", img, doc, when, &why);
        QVERIFY2(files.has_value(), qPrintable(why));
        QCOMPARE(QFileInfo(files->image).fileName(), QString("20260305-140709-025-read.img"));
        QCOMPARE(QFileInfo(files->data).fileName(), QString("20260305-140709-025-read.dat"));
        QCOMPARE(readAll(files->image).size(), link::kImageSize);
        QCOMPARE(quint8(readAll(files->image).at(0x20)), quint8(0x42));
        QCOMPARE(readAll(files->data).size(), qsizetype(kDataFileSize));
        QVERIFY(readAll(files->data).startsWith("Z700"));

        // The same moment again does not overwrite the first pair.
        const auto again = linkqt::SaveBackup(folder, "read", img, doc, when);
        QVERIFY(again.has_value());
        // The second save at the same moment gets a "-2" suffix instead of replacing the first
        // pair.
        QCOMPARE(QFileInfo(again->data).fileName(), QString("20260305-140709-025-read-2.dat"));

        // The data file of a backup loads back into a document that can be written.
        Document back;
        QVERIFY(linkqt::LoadBackup(files->data, back));
        QCOMPARE(back.working.EmbeddedMessage.Line1, doc.working.EmbeddedMessage.Line1);
        // chopped(4) removes ".dat".
        QVERIFY(linkqt::LoadBackup(files->data.chopped(4), back));  // name without extension
        QCOMPARE(linkqt::ListBackups(folder).first(), again->data);

        // A folder that cannot be made: no backup, and the reason names it.
        QVERIFY(!linkqt::SaveBackup(files->data + "/x", "read", img, doc, when, &why));
        QVERIFY(why.contains(files->data));
    }

    void pruningRemovesWhatIsOlderThanAYear() {
        QTemporaryDir dir;
        // Now is 2026-12-12 12:00. The two 20251212-115959 files are a year and a second old and
        // go. The 20251212-120001 file is a second inside the year and stays. The 2020 .txt file
        // and the name without a timestamp are left alone, giving a count of 2.
        const QDateTime now(QDate(2026, 12, 12), QTime(12, 0));
        for (const char* name :
             {"20251212-115959-000-read.img", "20251212-115959-000-read.dat", "20251212-120001-000-write.dat",
              "20261201-080000-000-before-write.img", "20200101-000000-000-notes.txt", "my-own-file.dat"})
            QVERIFY(writeAll(dir.filePath(name), "x"));
        QCOMPARE(linkqt::PruneBackups(dir.path(), now), 2);
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left, (QStringList{"20200101-000000-000-notes.txt", "20251212-120001-000-write.dat",
                                    "20261201-080000-000-before-write.img", "my-own-file.dat"}));
    }

    void differingBlocksCoverTheWrittenRangeOnly() {
        // Blocks are 16 bytes, named by their start address, and only 0x0010 to 0x1DDF counts.
        // 0x0010 and 0x001F share block 0x0010, and 0x1DDF is in block 0x1DD0. 0x0000, 0x1DE0 and
        // 0x1F00 lie outside the range and are ignored.
        const link::Image a = link::BlankImage();
        link::Image b = a;
        b[0x0000] ^= 1;  // before the written range
        b[0x0010] ^= 1;
        b[0x001F] ^= 1;  // same block
        b[0x1DDF] ^= 1;  // last written byte
        b[0x1DE0] ^= 1;  // after it
        b[0x1F00] ^= 1;  // identity area
        QCOMPARE(linkqt::DifferingBlocks(a, b), (std::vector<int>{0x0010, 0x1DD0}));
        QVERIFY(linkqt::DifferingBlocks(a, a).empty());
    }

    void aVerifiedWriteKeepsTheRadiosMemoryFirst() {
        QTemporaryDir dir;
        const QString memory = dir.filePath("radio.bin");
        const QString backups = dir.filePath("backups");
        // A first read makes the radio's memory file and a "read" backup.
        Document doc = freshDocument();
        {
            // verify is off for this read; the memory file does not exist yet.
            Run r(doc, memory, backups, false);
            QSignalSpy applied(&r.x, &GuardedExchange::aboutToApplyRead);
            QVERIFY(r.go(LinkSession::Read));
            QVERIFY(r.ok());
            QCOMPARE(applied.count(), 1);
            QCOMPARE(r.x.backups().size(), 1);
            QVERIFY(r.x.backups().at(0).image.endsWith("-read.img"));
            // Only the first 0x1E00 bytes are compared between the backup and the radio's memory.
            QCOMPARE(readAll(r.x.backups().at(0).image).left(0x1E00), readAll(memory).left(0x1E00));
            QVERIFY(r.ui.saw(msg(i18n::Msg::ReadCompleted)));  // a plain read says so itself
        }
        const QByteArray factory = readAll(memory);
        QCOMPARE(factory.size(), link::kImageSize);

        Document other = freshDocument();
        other.working.EmbeddedMessage.Line2.assignWithNul("CHANGED");
        // With verify on, the write is followed by a read-back that must match it.
        Run w(other, memory, backups, true);
        QSignalSpy progress(&w.x, &GuardedExchange::progress);
        QVERIFY(w.go(LinkSession::Write));
        QVERIFY2(w.ok(), qPrintable(w.ui.log.join(" | ")));
        QVERIFY(w.x.differingBlocks().empty());
        QCOMPARE(w.ui.log.last(),
                 msg(i18n::Msg::WriteCompleted) + "\nVerified: the radio holds exactly what was written.");
        // count() counts exact matches. WriteCompleted alone never appears; it only comes joined
        // to the verification line.
        QCOMPARE(w.ui.log.count(msg(i18n::Msg::WriteCompleted)), 0);  // never before verification
        QVERIFY(!w.ui.saw(msg(i18n::Msg::ReadCompleted)));
        // Progress runs once from 0 to 100 over the three exchanges.
        int last = 0;
        for (const auto& p : progress) {
            // A value may drop back to 0, but otherwise never goes down; the highest value seen
            // must reach 100.
            QVERIFY(p.at(0).toInt() >= last || p.at(0).toInt() == 0);
            last = std::max(last, p.at(0).toInt());
        }
        QCOMPARE(last, 100);

        // The radio's memory before the write comes first, then what was written.
        QCOMPARE(w.x.backups().size(), 2);
        QVERIFY(w.x.backups().at(0).image.endsWith("-before-write.img"));
        QVERIFY(w.x.backups().at(1).image.endsWith("-write.img"));
        const QByteArray before = readAll(w.x.backups().at(0).image);
        QCOMPARE(before.left(0x1E00), factory.left(0x1E00));
        QCOMPARE(readAll(w.x.backups().at(1).image).left(0x1E00), readAll(memory).left(0x1E00));
        // The changed message line must have reached the radio.
        QVERIFY(readAll(memory).left(0x1E00) != factory.left(0x1E00));
    }

    void aRadioThatDoesNotKeepTheDataFailsVerification() {
        QTemporaryDir dir;
        const QString memory = dir.filePath("radio.bin");
        Document doc = freshDocument();
        Run w(doc, memory, dir.filePath("backups"), true);
        // Between the write and the read-back, two bytes of the radio's memory change.
        connect(&w.x, &GuardedExchange::stepDone, this, [&](const QString& step) {
            if (step != "write") return;
            QByteArray m = readAll(memory);
            m[0x0105] = char(m[0x0105] ^ 0x10);
            m[0x1C00] = char(m[0x1C00] ^ 0x01);
            QVERIFY(writeAll(memory, m));
        });
        QVERIFY(w.go(LinkSession::Write));
        QCOMPARE(w.finished.at(0).at(0).toBool(), false);
        QCOMPARE(w.x.differingBlocks(), (std::vector<int>{0x0100, 0x1C00}));
        QCOMPARE(
            w.ui.log.last(),
            QString(
                "Verification failed: blocks that differ from what was written:\n0x0100-0x010F\n0x1C00-0x1C0F"));
        QVERIFY(!w.ui.saw(msg(i18n::Msg::WriteCompleted)));
    }

    void nothingIsWrittenWhenTheBackupCannotBeMade() {
        QTemporaryDir dir;
        const QString memory = dir.filePath("radio.bin");
        Document doc = freshDocument();
        {
            Run r(doc, memory, dir.filePath("backups"), false);
            QVERIFY(r.go(LinkSession::Read));
        }
        const QByteArray factory = readAll(memory);
        // A regular file named "file" means "file/backups" cannot be made as a folder. The write
        // must then stop before touching the radio, leaving the memory byte for byte as it was.
        QVERIFY(writeAll(dir.filePath("file"), "x"));
        Document other = freshDocument();
        other.working.EmbeddedMessage.Line2.assignWithNul("CHANGED");
        Run w(other, memory, dir.filePath("file/backups"), false);
        QVERIFY(w.go(LinkSession::Write));
        QCOMPARE(w.finished.at(0).at(0).toBool(), false);
        QVERIFY(w.ui.saw("The backup could not be saved:"));
        QVERIFY(w.ui.saw("nothing was written"));
        QCOMPARE(readAll(memory), factory);
    }

    // A stop between the backup read and the write leaves the radio untouched; a stop in
    // the middle of the write ends it with the radio partly written, and says which backup
    // puts it back and how.
    void aStoppedWriteSaysWhereTheRadioStands() {
        struct Case {
            const char* name;
            // Two ways to stop: at stepDone, after the backup read and before the write; or at the
            // first progress report of 70 or more, during the write.
            int stopAtPercent;  // -1: when the backup read is done
            bool partly;
        };
        for (const Case& c : {Case{"between the steps", -1, false}, Case{"mid-write", 70, true}}) {
            QTemporaryDir dir;
            const QString memory = dir.filePath("radio.bin");
            Document doc = freshDocument();
            {
                Run r(doc, memory, dir.filePath("backups"), false);
                QVERIFY(r.go(LinkSession::Read));
            }
            const QByteArray factory = readAll(memory);
            Document other = freshDocument();
            other.working.EmbeddedMessage.Line2.assignWithNul("CHANGED");
            Run w(other, memory, dir.filePath("backups"), false);
            // requestStop may be called at every later signal too; the outcome is checked once at
            // the end.
            if (c.stopAtPercent < 0)
                connect(&w.x, &GuardedExchange::stepDone, this, [&](const QString&) { w.x.requestStop(); });
            else
                connect(&w.x, &GuardedExchange::progress, this, [&](int p) {
                    if (p >= c.stopAtPercent) w.x.requestStop();
                });
            QVERIFY(w.go(LinkSession::Write));
            QCOMPARE(w.finished.count(), 1);
            QVERIFY2(!w.ok(), c.name);
            QVERIFY2(w.x.stopped(), c.name);
            QCOMPARE(w.x.partlyWritten(), c.partly);
            QVERIFY2(!w.ui.saw(msg(i18n::Msg::WriteCompleted)), c.name);
            const QString before = w.x.backups().at(0).image;
            QVERIFY(before.endsWith("-before-write.img"));
            QCOMPARE(w.x.beforeWriteBackup(), before);
            if (c.partly) {
                QVERIFY2(readAll(memory) != factory, c.name);
                QVERIFY2(w.ui.log.last().startsWith("The radio is partly written"), qPrintable(w.ui.log.last()));
                // The message gives the restore command with the before-write image path in native
                // separators and the simulated port.
                QVERIFY2(w.ui.log.last().contains("rq7700-cli restore " + QDir::toNativeSeparators(before) +
                                                  " --port sim"),
                         qPrintable(w.ui.log.last()));
            } else {
                QCOMPARE(readAll(memory), factory);
                QCOMPARE(w.ui.log.last(), QString("Stopped before anything was written: the radio is unchanged."));
            }
        }
    }

    // With the radio's present contents already kept, the write goes without a read and
    // names the earlier backup.
    void aKeptBackupSparesTheReadAndIsNamed() {
        QTemporaryDir dir;
        const QString memory = dir.filePath("radio.bin");
        const QString backups = dir.filePath("backups");
        Document doc = freshDocument();
        QString kept;
        {
            Run r(doc, memory, backups, false);
            QVERIFY(r.go(LinkSession::Read));
            kept = r.x.backups().at(0).image;
        }
        doc.working.EmbeddedMessage.Line2.assignWithNul("CHANGED");
        ScriptUi ui;
        linkqt::GuardOptions options{backups, false};
        // With a kept backup the read before the write is skipped, so only one step runs and only
        // the write backup is made.
        options.keptBackup = kept;
        GuardedExchange x(doc, ui, i18n::English, options, [memory](LinkSession& s) {
            s.setPort({"sim", 0, 1});
            s.setSimMemoryPath(memory);
        });
        QSignalSpy steps(&x, &GuardedExchange::stepDone);
        QSignalSpy finished(&x, &GuardedExchange::finished);
        QVERIFY(x.openLink(LinkSession::Write) && x.confirm());
        x.start();
        QVERIFY(finished.count() > 0 || finished.wait(60000));
        QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(ui.log.join(" | ")));
        QCOMPARE(steps.count(), 1);  // the write only
        QCOMPARE(x.backups().size(), 1);
        QVERIFY(x.backups().at(0).image.endsWith("-write.img"));
        QCOMPARE(x.beforeWriteBackup(), kept);
        QCOMPARE(ui.log.last(),
                 msg(i18n::Msg::WriteCompleted) + "\nBackup: " + QFileInfo(kept).completeBaseName());
        // mid(0x10, 0x1DD0) covers 0x0010 to 0x1DDF, the same written range as in
        // differingBlocksCoverTheWrittenRangeOnly.
        QCOMPARE(readAll(x.backups().at(0).image).mid(0x10, 0x1DD0), readAll(memory).mid(0x10, 0x1DD0));
    }

    // Radios get swapped on one cable between writes. The kept backup spares the read only
    // for the radio whose manufacturing record came with it; any other radio, and a radio
    // whose record holds no serial number to tell it by, is read whole and kept first.
    void aKeptBackupIsTrustedOnlyForItsOwnRadio() {
        struct Case {
            const char* name;
            const char* serialBefore;  // nullptr: the factory's
            const char* serialAfter;   // nullptr: the radio is not swapped
            bool spared;
        } cases[] = {
            {"the same radio", nullptr, nullptr, true},
            {"another radio", nullptr, "2026010100000099", false},
            {"radios without serial numbers", "", "", false},
        };
        // Writes a 16-byte field at 0x1F10 that is filled with 0xFF, then overwritten from its
        // start with the serial's characters; "" leaves it all 0xFF.
        const auto putSerial = [](QByteArray& memory, const char* serial) {
            QByteArray field(16, char(0xFF));
            field.replace(0, int(qstrlen(serial)), serial);
            memory.replace(0x1F10, 16, field);
        };
        for (const Case& c : cases) {
            QTemporaryDir dir;
            const QString memory = dir.filePath("radio.bin");
            const QString backups = dir.filePath("backups");
            // Each case starts from the factory image, optionally with its own serial.
            QVERIFY(writeAll(memory,
                             QByteArray(reinterpret_cast<const char*>(link::RadioSimulator::FactoryImage().data()),
                                        link::kImageSize)));
            QByteArray radio = readAll(memory);
            if (c.serialBefore) putSerial(radio, c.serialBefore);
            QVERIFY(writeAll(memory, radio));
            const auto configure = [memory](LinkSession& s) {
                s.setPort({"sim", 0, 1});
                s.setSimMemoryPath(memory);
            };
            Document doc = freshDocument();
            linkqt::GuardOptions learn{backups, false};
            // learnRecord makes the read keep the radio's 256-byte record from 0x1F00, checked
            // against the memory file below.
            learn.learnRecord = true;
            ScriptUi readUi;
            GuardedExchange read(doc, readUi, i18n::English, learn, configure);
            QSignalSpy readDone(&read, &GuardedExchange::finished);
            QVERIFY(read.openLink(LinkSession::Read) && read.confirm());
            read.start();
            QVERIFY(readDone.count() > 0 || readDone.wait(60000));
            QVERIFY2(readDone.at(0).at(0).toBool(), c.name);
            QVERIFY2(read.radioRecord().has_value(), c.name);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(read.radioRecord()->data()), 256),
                     radio.mid(0x1F00));
            const QString kept = read.backups().at(0).image;

            if (c.serialAfter) {
                // Another radio of the same model and band on the same port: other channels too.
                putSerial(radio, c.serialAfter);
                // Flipping bit 0x01 at 0x0012 makes the swapped radio's contents differ, so the
                // before-write backup can be shown to hold this radio's data.
                radio[0x0012] = char(radio[0x0012] ^ 0x01);
                QVERIFY(writeAll(memory, radio));
            }
            doc.working.EmbeddedMessage.Line2.assignWithNul("CHANGED");
            linkqt::GuardOptions options = learn;
            options.keptBackup = kept;
            // The record learnt by the read goes along with the kept backup; the write compares it
            // with the radio it finds.
            options.keptRecord = read.radioRecord();
            ScriptUi ui;
            GuardedExchange x(doc, ui, i18n::English, options, configure);
            QSignalSpy steps(&x, &GuardedExchange::stepDone);
            QSignalSpy finished(&x, &GuardedExchange::finished);
            QVERIFY(x.openLink(LinkSession::Write) && x.confirm());
            x.start();
            QVERIFY(finished.count() > 0 || finished.wait(60000));
            QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(ui.log.join(" | ")));
            QCOMPARE(x.keptBackupUsed(), c.spared);
            QCOMPARE(x.radioRecord().has_value(), true);
            if (c.spared) {
                QCOMPARE(steps.count(), 1);
                QCOMPARE(x.beforeWriteBackup(), kept);
                QCOMPARE(ui.log.last(),
                         msg(i18n::Msg::WriteCompleted) + "\nBackup: " + QFileInfo(kept).completeBaseName());
            } else {
                // A fresh backup read, then the write.
                QCOMPARE(steps.count(), 2);
                const QString before = x.beforeWriteBackup();
                QVERIFY2(before.endsWith("-before-write.img"), qPrintable(before));
                // What this radio held, not what the other one did.
                QCOMPARE(readAll(before).left(0x1E00), radio.left(0x1E00));
                QCOMPARE(ui.log.last(), msg(i18n::Msg::WriteCompleted));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestBackups)
#include "test_backups.moc"
