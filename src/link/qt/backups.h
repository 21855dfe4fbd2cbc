// Radio backups and verified writes.
//
// Every successful read and every write leaves a timestamped pair in the backups folder:
// the raw 8192-byte radio image ("*.img") and the codeplug decoded from it as a data file
// ("*.dat"). Before a write the radio is read first and what it held is kept, so a write
// can never destroy the only copy of the radio's memory; the image about to be sent is
// kept too. Backups older than a year are pruned whenever a new one is made.
//
// A verified write reads the radio back after writing and compares the written range
// byte for byte with what was sent; any block that differs is reported as an error.
//
// GuardedExchange runs all of this with the same client interface as LinkSession, so the
// main window and the command line drive it exactly as they drive a single session.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "codeplug/document.h"
#include "link/image.h"
#include "link/qt/link_session.h"
#include "i18n/language.h"

namespace rq::linkqt {

// RQ7700_BACKUP_DIR when set; else "rq7700/backups" in the user's data folder
// (e.g. ~/.local/share/rq7700/backups).
QString DefaultBackupFolder();

inline constexpr int kBackupDays = 365;

struct BackupFiles {
    QString image;  // the raw radio image
    QString data;   // the data file
};

// Writes "yyyyMMdd-HHmmss-zzz-KIND.img" and ".dat" into `folder` (created when missing),
// then prunes what is older than a year. No value, with `error` set, when either file
// cannot be written; a half-made pair is removed.
std::optional<BackupFiles> SaveBackup(const QString& folder, const QString& kind, const link::Image& image,
                                      const Document& doc, const QDateTime& when, QString* error = nullptr);

// Removes backup files whose name says they were made more than kBackupDays before
// `now`. Files that do not look like backups are left alone. Returns how many went.
int PruneBackups(const QString& folder, const QDateTime& now);

// The backups of a folder, newest first, by their data file path.
QStringList ListBackups(const QString& folder);

// Loads a backup into `doc` for writing back: BACKUP is its data file, its image file or
// the name without extension. The data file is preferred; an image alone is decoded with
// the band code its identity copy holds (`preferImage`: the image even when the data file
// is there). False with `error` set when neither can be used.
bool LoadBackup(const QString& backup, Document& doc, QString* error = nullptr, bool preferImage = false);
// The kept radio image at `path` (its 8192 bytes, by the name as given, whatever bytes it
// holds) decoded into `doc` with the band code its identity copy holds; `kept` gets the
// image. False when the file is not a whole image.
bool LoadBackupImage(const std::string& path, Document& doc, link::Image* kept = nullptr);

// The image a write sends for `record`: a blank image with the record encoded into it.
// No value when the record does not fit the image.
std::optional<link::Image> ImageToSend(const CodeplugRecord& record);

// Start addresses of the 16-byte write blocks of the written range (0x0010-0x1DDF) whose
// bytes differ between what was sent and what was read back.
std::vector<int> DifferingBlocks(const link::Image& sent, const link::Image& readBack);

// The subfolder of the backups folder that keeps the simulated radio's backups, so that
// they are never taken for a real radio's.
inline constexpr const char* kSimulatedBackups = "simulated";

// The radio's manufacturing record, 0x1F00-0x1FFF: serial number, production and
// service dates. What tells one radio from another of the same model and band.
using RadioRecord = std::array<uint8_t, 256>;
// Whether `record` can tell its radio apart: it holds a serial number.
bool TellsRadiosApart(const RadioRecord& record);

struct GuardOptions {
    QString backupFolder;  // empty: DefaultBackupFolder()
    bool verify = false;   // read back after a write and compare
    // Read and keep the radio's memory before a write. Off: the write goes at once and
    // nothing can put back what the radio held (production lines writing one file to
    // many radios).
    bool backupBeforeWrite = true;
    // The radio's present contents are already kept in this backup (its .img): the read
    // before the write is skipped and this backup is the one named to the user.
    QString keptBackup;
    // The manufacturing record of the radio keptBackup is of. Radios get swapped on a
    // cable between writes, so the backup read is skipped only after the radio's own
    // record, read first in one short exchange, equals this one (serial number and dates
    // alike, and a serial number there at all); otherwise the whole radio is read and kept
    // as without keptBackup. Without it keptBackup is never trusted for a backed-up write.
    std::optional<RadioRecord> keptRecord;
    // Also read the radio's manufacturing record first in a read and in a backed-up write,
    // so that the client can know this radio again (radioRecord()).
    bool learnRecord = false;
    // Restore of a kept radio image: these bytes go out as they are instead of the
    // working record encoded (the identity check still applies).
    std::optional<link::Image> exactImage;
};

// One read, write or identity read with backups and, when asked, verification. The client
// calls openLink, confirm, start and waits for finished exactly as with LinkSession.
// `configure` sets up every session it makes (port, simulated radio, version test,
// time-out); settings found by a port search carry over to the sessions that follow.
//
// A write runs three or four exchanges on the same port: read (kept as "before-write"),
// the write itself (the image sent kept as "write"), and with verify a read-back. If the
// first read or its backup fails, nothing is written. Progress runs 0-100 once over all
// of them. The completion message "Write Data Completed." comes only once the write, and
// its verification when asked, succeeded; a verification failure is shown as an error
// naming each block that differs, and finished(false) follows.
class GuardedExchange : public QObject {
    Q_OBJECT
public:
    using Configure = std::function<void(LinkSession&)>;

    GuardedExchange(Document& doc, LinkUi& ui, i18n::Language language, GuardOptions options, Configure configure,
                    QObject* parent = nullptr);
    ~GuardedExchange() override;

    bool openLink(LinkSession::Operation op);
    bool confirm();
    void start();
    void abort();
    // Ends the exchange safely: the running step ends with the radio taken out of
    // programming mode, no further step starts, and the user is told where things stand
    // (for a write: partly written, the backup and how to put it back).
    void requestStop();
    bool isRunning() const;
    // After the exchange: it ended through requestStop(); the radio was left partly
    // written.
    bool stopped() const { return stopped_; }
    bool partlyWritten() const { return partlyWritten_; }
    // Why the radio was refused (model, band, version), when it was.
    LinkSession::Refusal refusal() const { return refusal_; }
    // The radio's model and version tag as its last identity reply gave them; empty when
    // none came in.
    QString radioModel() const { return radioModel_; }
    QString radioVersion() const { return radioVersion_; }
    // What failed on the line, one line (see LinkSession::failureReason); empty when
    // nothing did.
    QString failureReason() const { return failureReason_; }
    // The manufacturing record read from the radio in this exchange, when it was read.
    std::optional<RadioRecord> radioRecord() const { return record_; }
    // The before-write read was skipped because the radio is the one keptBackup is of.
    bool keptBackupUsed() const { return sameRadio_; }
    // The image backup holding what the radio held before this write (made now or kept
    // earlier); empty when there is none.
    QString beforeWriteBackup() const;
    // The folder this exchange's backups go to (the simulated radio has its own).
    QString backupFolder() const { return folder_; }
    // The port the exchange used (the one a search found, if it did).
    PortSettings port() const;

    // After the exchange: the backups made, and the blocks a verification found different.
    QList<BackupFiles> backups() const { return backups_; }
    std::vector<int> differingBlocks() const { return differing_; }

signals:
    void progress(int percent);
    void searching(bool active);
    void checking();
    void settingsFound(const rq::linkqt::PortSettings& settings);
    void aboutToApplyRead();
    void finished(bool ok);
    // Between two exchanges of a write: "before-write" done, "write" done. For tests and
    // for a caption that says which step runs.
    void stepDone(const QString& step);

private:
    class QuietUi;
    class SilentUi;
    enum class Step { None, Record, ReadBefore, Write, Verify, Single };

    LinkSession* makeSession(Document& target, LinkUi& ui);
    bool wantsRecord() const;
    void recordRead(bool ok);
    void runStep(Step step);
    void stepFinished(bool ok);
    void takeOutcome(const LinkSession& s, bool ok);
    // The end of each step: the next step, or the exchange's message and its end.
    void singleFinished(LinkSession* s, bool ok);
    void readBeforeFinished(LinkSession* s, bool ok);
    void writeFinished(bool ok);
    void verifyFinished(LinkSession* s, bool ok);
    void finish(bool ok);
    void tell(const QString& text, Icon icon);
    bool keep(const QString& kind, const link::Image& image, const Document& doc);
    int stepCount() const;
    bool readsFirst() const;
    void endStopped();
    QString partlyWrittenText() const;
    // What failed and where that left the radio, each on a line of its own, ending in a
    // line break; empty when the step did not fail on the line.
    QString failureLines() const;
    QString caption(const char* key) const;

    Document& doc_;
    LinkUi& ui_;
    i18n::Language language_;
    GuardOptions options_;
    Configure configure_;
    std::unique_ptr<QuietUi> quiet_;
    std::unique_ptr<SilentUi> silent_;
    LinkSession::Operation op_ = LinkSession::Read;
    Step step_ = Step::None;
    int stepIndex_ = 0;
    bool running_ = false;
    std::optional<PortSettings> found_;
    QPointer<LinkSession> session_;  // the session of the step that runs
    LinkSession* main_ = nullptr;    // the session openLink made (reused for the write)
    Document scratch_;               // what the extra reads decode into
    link::Image sent_{};
    std::optional<link::Image> writeBase_;  // what the radio holds, when known
    QList<BackupFiles> backups_;
    std::vector<int> differing_;
    QString folder_;
    QString beforeWrite_;  // image of the before-write backup made by this exchange
    bool stopRequested_ = false;
    bool stopped_ = false;
    bool partlyWritten_ = false;
    LinkSession::Refusal refusal_ = LinkSession::Refusal::None;
    QString radioModel_;
    QString radioVersion_;
    QString failureReason_;
    QString endFrameText_;
    std::optional<RadioRecord> record_;  // the manufacturing record read in this exchange
    bool sameRadio_ = false;             // it is the one keptBackup is of
};

}  // namespace rq::linkqt
