#include "link/qt/backups.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include "codeplug/codecs.h"
#include "codeplug/datafile.h"
#include "i18n/captions.h"
#include "i18n/messages.h"

namespace rq::linkqt {

namespace {

const char* const kStamp = "yyyyMMdd-HHmmss-zzz";

QString BlockText(int address) {
    return QString::asprintf("0x%04X-0x%04X", address, address + link::kWriteBlock - 1);
}

// "20261212-233612-123-read.dat" -> its time.
std::optional<QDateTime> StampOf(const QString& fileName) {
    static const QRegularExpression re("^(\\d{8}-\\d{6}-\\d{3})-[A-Za-z-]+(-\\d+)?\\.(img|dat)$");
    const auto m = re.match(fileName);
    if (!m.hasMatch()) return std::nullopt;
    const QDateTime t = QDateTime::fromString(m.captured(1), kStamp);
    if (!t.isValid()) return std::nullopt;
    return t;
}

bool WriteWhole(const QString& path, const void* data, std::size_t n, QString* error) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (WriteFileAtomically(path.toStdString(), std::span<const std::uint8_t>(p, n))) return true;
    if (error) *error = path;
    return false;
}

}  // namespace

QString DefaultBackupFolder() {
    if (const QString env = qEnvironmentVariable("RQ7700_BACKUP_DIR"); !env.isEmpty()) return env;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
    return base + "/rq7700/backups";
}

std::optional<BackupFiles> SaveBackup(const QString& folder, const QString& kind, const link::Image& image,
                                      const Document& doc, const QDateTime& when, QString* error) {
    if (!QDir().mkpath(folder)) {
        if (error) *error = folder;
        return std::nullopt;
    }
    const QString stem = folder + "/" + when.toString(kStamp) + "-" + kind;
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name + ".img") || QFileInfo::exists(name + ".dat"); ++n)
        name = stem + "-" + QString::number(n);
    BackupFiles files{name + ".img", name + ".dat"};

    // Stored as a save would store it, so that it opens like any other data file.
    Document copy = doc;
    PrepareSave(copy);
    const auto bytes = EncodeDataFile(copy.saved);
    if (!WriteWhole(files.image, image.data(), image.size(), error) ||
        !WriteWhole(files.data, bytes.data(), bytes.size(), error)) {
        QFile::remove(files.image);
        QFile::remove(files.data);
        return std::nullopt;
    }
    PruneBackups(folder, when);
    return files;
}

int PruneBackups(const QString& folder, const QDateTime& now) {
    int removed = 0;
    const QDateTime limit = now.addDays(-kBackupDays);
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) {
        const auto t = StampOf(f.fileName());
        if (t && *t < limit && QFile::remove(f.absoluteFilePath())) ++removed;
    }
    return removed;
}

QStringList ListBackups(const QString& folder) {
    // Newest first: by the time in the name, then by the number a same-moment pair got.
    static const QRegularExpression counter("-(\\d+)\\.dat$");
    std::vector<std::pair<QString, QString>> found;
    for (const QFileInfo& f : QDir(folder).entryInfoList({"*.dat"}, QDir::Files)) {
        const auto t = StampOf(f.fileName());
        if (!t) continue;
        const auto m = counter.match(f.fileName());
        const int n = m.hasMatch() ? m.captured(1).toInt() : 1;
        found.emplace_back(t->toString(kStamp) + QString("-%1").arg(n, 6, 10, QChar('0')), f.absoluteFilePath());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList out;
    for (const auto& f : found) out << f.second;
    return out;
}

namespace {

// The radio image of a kept backup (its .img), when it is whole.
std::optional<link::Image> KeptImage(const QString& backup) {
    QString stem = backup;
    if (stem.endsWith(".dat") || stem.endsWith(".img")) stem.chop(4);
    const auto bytes = ReadFileBytes((stem + ".img").toStdString());
    if (!bytes || bytes->size() != static_cast<std::size_t>(link::kImageSize)) return std::nullopt;
    link::Image image{};
    std::copy(bytes->begin(), bytes->end(), image.begin());
    return image;
}

}  // namespace

bool LoadBackup(const QString& backup, Document& doc, QString* error, bool preferImage) {
    QString stem = backup;
    if (stem.endsWith(".dat") || stem.endsWith(".img")) stem.chop(4);
    const QString data = stem + ".dat", image = stem + ".img";
    if (!preferImage && QFileInfo::exists(data)) {
        const auto bytes = ReadFileBytes(data.toStdString());
        const auto rec = bytes ? DecodeDataFile(*bytes) : std::nullopt;
        if (!rec) {
            if (error) *error = data;
            return false;
        }
        doc.saved = *rec;
        AfterLoad(doc);
        doc.fileName = data.toStdString();
        doc.untitled = false;
        return true;
    }
    if (!LoadBackupImage(image.toStdString(), doc)) {
        if (error) *error = QFileInfo::exists(image) ? image : backup;
        return false;
    }
    return true;
}

bool LoadBackupImage(const std::string& path, Document& doc, link::Image* kept) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes || bytes->size() != static_cast<std::size_t>(link::kImageSize)) return false;
    link::Image img{};
    std::copy(bytes->begin(), bytes->end(), img.begin());
    // The identity copy keeps the radio's reply; its byte 7 is the band code.
    const int band = img[link::kIdentityCopy + 7] == 1 ? 1 : 0;
    link::DecodeImage(img, doc, band);
    doc.fileName = path;
    doc.untitled = false;
    if (kept) *kept = img;
    return true;
}

// The record encoded over what the radio holds (as read or last written), or over a blank
// image when that is not known.
std::optional<link::Image> ImageToSend(const CodeplugRecord& record, const std::optional<link::Image>& base) {
    link::Image image = base ? *base : link::BlankImage();
    if (link::EncodeImage(record, image)) return std::nullopt;
    return image;
}

std::vector<int> DifferingBlocks(const link::Image& sent, const link::Image& readBack) {
    std::vector<int> out;
    for (int a = link::kWriteFirst; a < link::kTransferEnd; a += link::kWriteBlock)
        if (!std::equal(sent.begin() + a, sent.begin() + a + link::kWriteBlock, readBack.begin() + a))
            out.push_back(a);
    return out;
}

bool TellsRadiosApart(const RadioRecord& record) {
    link::Image image = link::BlankImage();
    std::copy(record.begin(), record.end(), image.begin() + link::kIdentityArea);
    ManufacturingRecord decoded;
    link::DecodeIdentityArea(image, decoded);
    return !CutText(decoded.SerialNumber.raw()).empty();
}

// ------------------------------------------------------------------------------------

// Passes everything to the client's LinkUi except the completion messages of the inner
// exchanges: the guarded exchange says itself when the whole of it is complete.
class GuardedExchange::QuietUi final : public LinkUi {
public:
    QuietUi(LinkUi& ui, i18n::Language language) : ui_(ui), language_(language) {}
    int ask(const QString& text, int buttons, Icon icon) override {
        if (buttons == Ok &&
            (text == completed(i18n::Msg::ReadCompleted) || text == completed(i18n::Msg::WriteCompleted)))
            return Ok;
        return ui_.ask(text, buttons, icon);
    }
    void startRelease(const QString& tag) override { ui_.startRelease(tag); }

private:
    QString completed(i18n::Msg m) const { return QString::fromStdString(i18n::Text(m, language_)); }
    LinkUi& ui_;
    i18n::Language language_;
};

// For the manufacturing-record read that comes before the real exchange: it is only a
// look at which radio is there, so it asks nobody anything (a radio that does not answer
// it is read whole, and the real exchange says what is wrong with the line).
class GuardedExchange::SilentUi final : public LinkUi {
public:
    int ask(const QString&, int buttons, Icon) override {
        if (buttons & Cancel) return Cancel;
        if (buttons & No) return No;
        return Ok;
    }
};

GuardedExchange::GuardedExchange(Document& doc, LinkUi& ui, i18n::Language language, GuardOptions options,
                                 Configure configure, QObject* parent)
    : QObject(parent),
      doc_(doc),
      ui_(ui),
      language_(static_cast<i18n::Language>(language)),
      options_(std::move(options)),
      configure_(std::move(configure)),
      quiet_(std::make_unique<QuietUi>(ui, language_)),
      silent_(std::make_unique<SilentUi>()) {
    if (options_.backupFolder.isEmpty()) options_.backupFolder = DefaultBackupFolder();
}

// The sessions are children: each ends its own exchange as it goes.
GuardedExchange::~GuardedExchange() = default;

LinkSession* GuardedExchange::makeSession(Document& target, LinkUi& ui) {
    auto* s = new LinkSession(target, ui, language_, this);
    if (configure_) configure_(*s);
    if (found_) s->setPort(*found_);
    connect(s, &LinkSession::progress, this, [this](int p) {
        const int n = stepCount();
        emit progress(n > 1 ? (stepIndex_ * 100 + p) / n : p);
    });
    connect(s, &LinkSession::searching, this, &GuardedExchange::searching);
    connect(s, &LinkSession::checking, this, &GuardedExchange::checking);
    connect(s, &LinkSession::settingsFound, this, [this](const PortSettings& p) {
        found_ = p;
        emit settingsFound(p);
    });
    const bool intoDocument = &target == &doc_;
    connect(s, &LinkSession::aboutToApplyRead, this, [this, intoDocument] {
        if (intoDocument) emit aboutToApplyRead();
    });
    connect(s, &LinkSession::finished, this, [this, s](bool ok) {
        if (s == session_) stepFinished(ok);
    });
    return s;
}

bool GuardedExchange::readsFirst() const {
    if (!options_.backupBeforeWrite) return false;
    // Not asked to check the radio: a kept backup is taken at its word.
    if (!options_.keptBackup.isEmpty() && !options_.keptRecord && !options_.learnRecord) return false;
    return !sameRadio_;
}

bool GuardedExchange::wantsRecord() const {
    if (op_ == LinkSession::Read) return options_.learnRecord;
    if (op_ != LinkSession::Write || !options_.backupBeforeWrite || options_.exactImage) return false;
    return options_.learnRecord || (!options_.keptBackup.isEmpty() && options_.keptRecord);
}

int GuardedExchange::stepCount() const {
    if (op_ != LinkSession::Write) return 1;
    return (readsFirst() ? 1 : 0) + 1 + (options_.verify ? 1 : 0);
}

PortSettings GuardedExchange::port() const {
    if (found_) return *found_;
    return main_ ? main_->port() : PortSettings{};
}

QString GuardedExchange::beforeWriteBackup() const {
    if (!beforeWrite_.isEmpty()) return beforeWrite_;
    return readsFirst() || !options_.backupBeforeWrite ? QString() : options_.keptBackup;
}

bool GuardedExchange::openLink(LinkSession::Operation op) {
    op_ = op;
    // A write's own completion message waits for the backup and verification steps.
    main_ = makeSession(doc_, op == LinkSession::Write ? static_cast<LinkUi&>(*quiet_) : ui_);
    if (op == LinkSession::Write && options_.exactImage) main_->setWriteImage(*options_.exactImage);
    session_ = main_;
    folder_ = options_.backupFolder;
    if (IsSimPort(main_->port().port)) folder_ += QStringLiteral("/") + kSimulatedBackups;
    return main_->openLink(op);
}

bool GuardedExchange::confirm() { return main_ && main_->confirm(); }

void GuardedExchange::start() {
    if (!main_ || running_) return;
    running_ = true;
    stopRequested_ = stopped_ = partlyWritten_ = false;
    refusal_ = LinkSession::Refusal::None;
    failureReason_.clear();
    endFrameText_.clear();
    beforeWrite_.clear();
    differing_.clear();
    writeBase_.reset();
    record_.reset();
    sameRadio_ = false;
    if (op_ == LinkSession::Read && wantsRecord()) {
        // The record's read opens the port itself.
        main_->abort();
        runStep(Step::Record);
        return;
    }
    if (op_ != LinkSession::Write) {
        step_ = Step::Single;
        stepIndex_ = 0;
        main_->start();
        return;
    }
    // A read followed by a write leaves the radio as it was: the record goes over what the
    // radio holds, so bytes it does not describe (leftovers in unused slots, a message
    // line's tail, a radio's own form of a fine offset) go back unchanged. Before the backup
    // read that is the kept backup, when there is one; the read replaces it below.
    if (!options_.exactImage && !options_.keptBackup.isEmpty()) writeBase_ = KeptImage(options_.keptBackup);
    if (writeBase_) main_->setWriteBase(*writeBase_);
    const auto image = options_.exactImage ? options_.exactImage : ImageToSend(doc_.working, writeBase_);
    if (!image) {
        // The session refuses it with its own message.
        step_ = Step::Write;
        main_->start();
        return;
    }
    sent_ = *image;
    if (wantsRecord()) {
        main_->abort();
        runStep(Step::Record);
        return;
    }
    if (!readsFirst()) {
        // Without a read the radio's identity reply is only known once the write has
        // put it in; the image is kept after the write, as it went out.
        runStep(Step::Write);
        return;
    }
    // The first read opens the port itself.
    main_->abort();
    runStep(Step::ReadBefore);
}

void GuardedExchange::runStep(Step step) {
    if (!running_) return;
    if (stopRequested_ && step == Step::Verify) {
        // The write is complete; only its check was stopped.
        stopped_ = true;
        finish(false);
        tell(QString::fromStdString(i18n::Text(i18n::Msg::WriteCompleted, language_)) + "\n" +
                 QString::fromStdString(i18n::Caption("Link.VerifyStopped", language_)),
             Icon::Warning);
        return;
    }
    const bool afterAnother =
        step == Step::Verify || (step == Step::Write && readsFirst()) || (step != Step::Record && record_);
    step_ = step;
    stepIndex_ = step == Step::ReadBefore || step == Step::Record || step == Step::Single ? 0
                 : step == Step::Write                                                    ? (readsFirst() ? 1 : 0)
                                                                                          : stepCount() - 1;
    LinkSession* s = nullptr;
    LinkSession::Operation op = LinkSession::Read;
    if (step == Step::Write || step == Step::Single) {
        s = main_;
        op = op_;
        if (found_) s->setPort(*found_);
    } else {
        scratch_ = doc_;
        s = makeSession(scratch_, step == Step::Record ? static_cast<LinkUi&>(*silent_) : *quiet_);
        if (step == Step::Record) op = LinkSession::IdentityArea;
    }
    session_ = s;
    if (!s->openLink(op)) {
        // The port message has been shown.
        if (step == Step::Verify)
            tell(QString::fromStdString(i18n::Caption("Backup.VerifyUnread", language_)), Icon::Critical);
        finish(false);
        return;
    }
    // Many radios restart when an end frame takes them out of programming mode and do
    // not hear the next handshake for a second or two.
    s->setFollowsExchange(afterAnother);
    s->start();
}

QString GuardedExchange::partlyWrittenText() const {
    const auto caption = [this](const char* key) { return QString::fromStdString(i18n::Caption(key, language_)); };
    QString text = caption("Link.PartlyWritten");
    const QString backup = beforeWriteBackup();
    if (backup.isEmpty()) return text + "\n" + caption("Link.NoBackup");
    QString path = QDir::toNativeSeparators(backup);
    const QString shown = path.contains(QLatin1Char(' ')) ? "\"" + path + "\"" : path;
    QString portName = port().port;
    if (portName.contains(QLatin1Char(' '))) portName = "\"" + portName + "\"";
    return text + "\n" + caption("Link.BackupKept") + "\n  " + path + "\n" + caption("Link.RestoreWith") +
           "\n  rq7700-cli restore " + shown + " --port " + portName;
}

QString GuardedExchange::caption(const char* key) const {
    return QString::fromStdString(i18n::Caption(key, language_));
}

QString GuardedExchange::failureLines() const {
    QString lines;
    for (const QString& l : {failureReason_, endFrameText_})
        if (!l.isEmpty()) lines += l + "\n";
    return lines;
}

void GuardedExchange::stepFinished(bool ok) {
    LinkSession* s = session_;
    if (s) takeOutcome(*s, ok);
    switch (step_) {
    case Step::Record: recordRead(ok); return;
    case Step::Single: singleFinished(s, ok); return;
    case Step::ReadBefore: readBeforeFinished(s, ok); return;
    case Step::Write: writeFinished(ok); return;
    case Step::Verify: verifyFinished(s, ok); return;
    case Step::None: return;
    }
}

// What the step's session found out that the later steps and the messages need.
void GuardedExchange::takeOutcome(const LinkSession& s, bool ok) {
    if (!ok) {
        failureReason_ = s.failureReason();
        endFrameText_ = s.endFrameText();
    }
    if (s.stopped()) stopped_ = true;
    if (s.refused()) refusal_ = s.refusal();
    if (!s.radioModel().isEmpty()) {
        radioModel_ = s.radioModel();
        radioVersion_ = s.radioVersion();
    }
    if (step_ == Step::Write && !ok && s.partlyWritten()) partlyWritten_ = true;
}

void GuardedExchange::singleFinished(LinkSession* s, bool ok) {
    if (ok && op_ == LinkSession::Read) keep("read", s->image(), doc_);
    if (stopped_) tell(caption("Link.ReadStopped"), Icon::Warning);
    else if (!ok && !failureReason_.isEmpty())
        tell((failureLines() + (op_ == LinkSession::Read ? caption("Link.ReadNothing") : QString())).trimmed(),
             Icon::Critical);
    finish(ok);
}

void GuardedExchange::readBeforeFinished(LinkSession* s, bool ok) {
    if (!ok) {
        // A refusal of the radio has been said; nothing else went wrong.
        if (stopped_ || stopRequested_) endStopped();
        else if (!s->refused()) tell(failureLines() + caption("Backup.NotKept"), Icon::Critical);
        finish(false);
        return;
    }
    // The record goes over the memory just read. A record's write sends the radio's
    // identity reply back at 0x1D90; the copy just read is the best knowledge of it
    // before the write asks again. A kept image goes back as it is.
    if (!options_.exactImage) {
        writeBase_ = s->image();
        main_->setWriteBase(*writeBase_);
        if (const auto over = ImageToSend(doc_.working, writeBase_)) sent_ = *over;
        std::copy(s->image().begin() + link::kIdentityCopy, s->image().begin() + link::kIdentityCopy + 14,
                  sent_.begin() + link::kIdentityCopy);
    }
    if (!keep("before-write", s->image(), scratch_)) {
        tell(caption("Backup.NotKept"), Icon::Critical);
        finish(false);
        return;
    }
    beforeWrite_ = backups_.last().image;
    if (!keep("write", sent_, doc_)) {
        tell(caption("Backup.NotKept"), Icon::Critical);
        finish(false);
        return;
    }
    s->deleteLater();
    emit stepDone("before-write");
    if (stopRequested_) {
        endStopped();
        finish(false);
        return;
    }
    // Let the finished read return before the next one opens the port.
    QTimer::singleShot(0, this, [this] { runStep(Step::Write); });
}

void GuardedExchange::writeFinished(bool ok) {
    if (!ok) {
        if (partlyWritten_) tell(failureLines() + partlyWrittenText(), Icon::Critical);
        else if (stopped_) endStopped();
        else if (!failureReason_.isEmpty()) tell(failureLines() + caption("Link.WriteNothing"), Icon::Critical);
        finish(false);
        return;
    }
    sent_ = main_->image();  // exactly what went out
    if (!readsFirst()) keep("write", sent_, doc_);
    emit stepDone("write");
    if (!options_.verify) {
        QString text = QString::fromStdString(i18n::Text(i18n::Msg::WriteCompleted, language_));
        if (!beforeWriteBackup().isEmpty() && beforeWriteBackup() == options_.keptBackup)
            text += "\n" + caption("Link.BackupLine") + " " + QFileInfo(options_.keptBackup).completeBaseName();
        finish(true);
        tell(text, Icon::Information);
        return;
    }
    QTimer::singleShot(0, this, [this] { runStep(Step::Verify); });
}

void GuardedExchange::verifyFinished(LinkSession* s, bool ok) {
    const QString completed = QString::fromStdString(i18n::Text(i18n::Msg::WriteCompleted, language_));
    if (!ok) {
        finish(false);
        if (stopped_) tell(completed + "\n" + caption("Link.VerifyStopped"), Icon::Warning);
        else tell(failureLines() + caption("Backup.VerifyUnread"), Icon::Critical);
        return;
    }
    differing_ = DifferingBlocks(sent_, s->image());
    s->deleteLater();
    if (differing_.empty()) {
        finish(true);
        tell(completed + "\n" + caption("Backup.Verified"), Icon::Information);
        return;
    }
    QString text = caption("Backup.VerifyDiffers");
    for (int a : differing_) text += "\n" + BlockText(a);
    finish(false);
    tell(text, Icon::Critical);
}

// The manufacturing record is in: which radio this is decides whether the kept backup
// holds its memory. A record that could not be read leaves that unknown, and an unknown
// radio is read whole before anything is written to it.
void GuardedExchange::recordRead(bool ok) {
    LinkSession* s = session_;
    if (ok && s) {
        RadioRecord r{};
        std::copy(s->image().begin() + link::kIdentityArea, s->image().end(), r.begin());
        record_ = r;
    }
    // Nothing was said about this look; the real exchange says what is wrong, if anything.
    failureReason_.clear();
    endFrameText_.clear();
    sameRadio_ = op_ == LinkSession::Write && record_ && options_.keptRecord && !options_.keptBackup.isEmpty() &&
                 TellsRadiosApart(*record_) && *record_ == *options_.keptRecord;
    if (s) s->deleteLater();
    if (stopped_ || stopRequested_) {
        endStopped();
        finish(false);
        return;
    }
    const Step next = op_ != LinkSession::Write ? Step::Single : readsFirst() ? Step::ReadBefore : Step::Write;
    QTimer::singleShot(0, this, [this, next] { runStep(next); });
}

void GuardedExchange::endStopped() {
    stopped_ = true;
    const char* key = op_ == LinkSession::Write ? "Link.StoppedUnchanged" : "Link.ReadStopped";
    tell(QString::fromStdString(i18n::Caption(key, language_)), Icon::Warning);
}

void GuardedExchange::finish(bool ok) {
    if (!running_) return;
    running_ = false;
    step_ = Step::None;
    emit finished(ok);
}

void GuardedExchange::tell(const QString& text, Icon icon) { ui_.ask(text, Ok, icon); }

bool GuardedExchange::keep(const QString& kind, const link::Image& image, const Document& doc) {
    QString why;
    const auto files = SaveBackup(folder_, kind, image, doc, QDateTime::currentDateTime(), &why);
    if (!files) {
        tell(QString::fromStdString(i18n::Caption("Backup.Failed", language_)) + "\n" +
                 QDir::toNativeSeparators(why),
             Icon::Critical);
        return false;
    }
    backups_ << *files;
    return true;
}

void GuardedExchange::abort() {
    const bool wasRunning = running_;
    if (session_) session_->abort();
    // Between two steps no session runs: end here.
    if (wasRunning && running_ && !(session_ && session_->isRunning())) finish(false);
}

void GuardedExchange::requestStop() {
    if (!running_ || stopRequested_) return;
    stopRequested_ = true;
    if (session_ && session_->isRunning()) {
        session_->requestStop();
        return;
    }
    // Between two steps nothing is in flight and the radio is out of programming mode.
    // After the write the check that would follow is stopped where it starts.
    if (step_ == Step::Write || step_ == Step::Verify) return;
    endStopped();
    finish(false);
}

bool GuardedExchange::isRunning() const { return running_; }

}  // namespace rq::linkqt
