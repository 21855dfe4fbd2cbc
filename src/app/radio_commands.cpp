#include "app/radio_commands.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QRegularExpression>
#include <QTimer>

#include "app/interchange.h"
#include "app/document_commands.h"
#include "app/main_window.h"
#include "app/undo_commands.h"
#include "app/progress_dialog.h"
#include "codeplug/datafile.h"
#include "editors/editors.h"
#include "i18n/captions.h"
#include "link/qt/backups.h"
#include "ui/prompter.h"

namespace rq::app {

namespace {
// "Setup > Communication Port" as the menus read, without their access keys.
QString ChoosePortHint(i18n::Language language) {
    const auto menu = [language](const char* key) {
        static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)|&"));
        return QString::fromStdString(i18n::Caption(key, language)).remove(accessKey).trimmed();
    };
    return QString::fromStdString(i18n::Caption("Main.ChoosePort", language))
        .arg(menu("mnuSet") + QStringLiteral(" > ") + menu("mnuComm"));
}
}  // namespace

// The link's messages and questions go through the program's one message interface.
class RadioCommands::LinkPrompts final : public linkqt::LinkUi {
public:
    explicit LinkPrompts(RadioCommands* r) : r_(r) {}
    int ask(const QString& text, int buttons, i18n::Icon icon) override {
        QWidget* parent = r_->progress_ ? static_cast<QWidget*>(r_->progress_) : &r_->w_;
        return ui::prompter().show(parent, text, buttons, icon);
    }
    void startRelease(const QString& versionTag) override { r_->w_.documents().startReleaseFor(versionTag); }

private:
    RadioCommands* r_;
};

RadioCommands::RadioCommands(MainWindow& w, AppContext& ctx)
    : QObject(&w), w_(w), ctx_(ctx), linkPrompts_(std::make_unique<LinkPrompts>(this)) {
    // The link's reply timers live with the link session; these keep their names and
    // intervals for the windows that look for them.
    auto* waitTimer = new QTimer(this);
    waitTimer->setObjectName("WaitTimer");
    waitTimer->setInterval(300);
    auto* timerEnd = new QTimer(this);
    timerEnd->setObjectName("TimerEnd");
    timerEnd->setInterval(300);
    timerWrite_ = new QTimer(this);
    timerWrite_->setObjectName("TimerWrite");
    timerWrite_->setInterval(20);
    timerWrite_->setSingleShot(true);
    connect(timerWrite_, &QTimer::timeout, this, &RadioCommands::startWrite);
}

RadioCommands::~RadioCommands() = default;

linkqt::GuardedExchange* RadioCommands::session() const { return session_.data(); }
ProgressDialog* RadioCommands::progressWindow() const { return progress_.data(); }

void RadioCommands::showProgress(ExchangeMode mode) {
    progress_ = new ProgressDialog(mode, ctx_.settings.CurrentLanguage, &w_);
    connect(progress_, &ProgressDialog::stopRequested, this, [this] {
        if (session_) session_->requestStop();
    });
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->show();
}

void RadioCommands::readFromRadio() {
    if (!w_.documents().saveChangesFirst()) return;
    if (session_) return;
    if (!beginExchange(ExchangeMode::Read)) return;
    showProgress(ExchangeMode::Read);
    session_->start();
}

void RadioCommands::writeToRadio() {
    if (session_) return;
    // A value still being typed in an editor belongs in the record that is written.
    w_.commitPendingEdits();
    timerWrite_->start();
}

void RadioCommands::startWrite() {
    timerWrite_->stop();
    if (session_) return;
    if (!beginExchange(ExchangeMode::Write)) return;
    showProgress(ExchangeMode::Write);
    session_->start();
}

void RadioCommands::readIdentityFromRadio() {
    if (session_) return;
    if (!beginExchange(ExchangeMode::IdentityArea)) return;
    session_->start();
}

bool RadioCommands::beginExchange(ExchangeMode mode) {
    mode_ = mode;
    // Every read and write is kept in the backups folder; a write reads the radio first.
    linkqt::GuardOptions guard;
    guard.verify = VerifyWrites(ctx_.positionStore);
    guard.backupBeforeWrite = BackupBeforeWriting(ctx_.positionStore);
    guard.learnRecord = true;
    // The radio's present contents may be the ones this run last read from it or wrote to
    // it, kept in that backup. Radios of one model and band get swapped on a cable between
    // writes, so the exchange reads the radio's manufacturing record first and trusts the
    // backup only when that is the kept radio's.
    if (mode == ExchangeMode::Write && keptRadio_ && keptRadio_->record &&
        keptRadio_->port == ctx_.settings.comPort && keptRadio_->model == ctx_.doc.CurrentModelType &&
        keptRadio_->band == ctx_.doc.CurrentBand && QFileInfo::exists(keptRadio_->image)) {
        guard.keptBackup = keptRadio_->image;
        guard.keptRecord = keptRadio_->record;
    }
    auto* s = new linkqt::GuardedExchange(
        ctx_.doc, *linkPrompts_, ctx_.settings.CurrentLanguage, guard,
        [this](linkqt::LinkSession& one) {
            one.setPort({ctx_.settings.comPort, ctx_.settings.Handshaking, ctx_.settings.StopBit});
            // A first run holds a port that may not be there ("COM1"): say where to pick one.
            one.setOpenFailureHint(ChoosePortHint(ctx_.settings.CurrentLanguage));
            if (!ctx_.simMemoryPath.isEmpty()) one.setSimMemoryPath(ctx_.simMemoryPath);
            one.setVersionTest([this](const QString& tag) {
                return ctx_.versions.IsCompatible(kDataVersion, tag.toStdString());
            });
        },
        this);
    const auto op = static_cast<linkqt::LinkSession::Operation>(mode);
    if (!s->openLink(op) || (mode != ExchangeMode::IdentityArea && !s->confirm())) {
        delete s;
        return false;
    }
    connect(s, &linkqt::GuardedExchange::progress, this, [this](int percent) {
        if (progress_ && progress_->isVisible()) progress_->setPercent(percent);
    });
    connect(s, &linkqt::GuardedExchange::searching, this, [this](bool active) {
        if (progress_) progress_->setSearching(active);
    });
    connect(s, &linkqt::GuardedExchange::checking, this, [this] {
        if (progress_) progress_->setChecking();
    });
    connect(s, &linkqt::GuardedExchange::settingsFound, this, [this](const linkqt::PortSettings& found) {
        ctx_.settings.comPort = found.port;
        ctx_.settings.Handshaking = found.handshaking;
        ctx_.settings.StopBit = found.stopBits;
        SaveLinkSettings(ctx_.paths.settingsFile(), ctx_.settings);
        w_.updatePortPanel();
    });
    connect(s, &linkqt::GuardedExchange::aboutToApplyRead, &w_, &MainWindow::closeAllChildren);
    connect(s, &linkqt::GuardedExchange::aboutToApplyRead, &w_, [this] { w_.history().startNew(); });
    connect(s, &linkqt::GuardedExchange::finished, this, &RadioCommands::onExchangeFinished);
    session_ = s;
    return true;
}

void RadioCommands::rememberRadio(ExchangeMode mode, bool ok) {
    if (mode == ExchangeMode::Write && !ok) {
        // What the radio holds now is known to no backup.
        keptRadio_.reset();
        return;
    }
    if (!ok || mode == ExchangeMode::IdentityArea) return;
    const QList<linkqt::BackupFiles> made = session_->backups();
    if (made.isEmpty()) return;
    // A read's backup, or the image a write sent.
    keptRadio_ = KeptRadio{session_->port().port, ctx_.doc.CurrentModelType, ctx_.doc.CurrentBand,
                           made.last().image, session_->radioRecord()};
}

// The link shows "Read Data Completed." / "Write Data Completed." itself once this has
// returned, so the message comes up over the reopened windows.
void RadioCommands::onExchangeFinished(bool ok) {
    const ExchangeMode mode = mode_;
    if (progress_) {
        progress_->allowClose();
        progress_->close();
        progress_->deleteLater();
        progress_ = nullptr;
        // A failure was told in a box over the progress window, and both close on one
        // key; a window manager may then hand the focus to no window at all, which leaves
        // a screen reader silent and the keys going nowhere.
        QTimer::singleShot(200, &w_, [this] {
            if (!QApplication::activeWindow()) w_.activateWindow();
        });
    }
    if (session_) {
        rememberRadio(mode, ok);
        session_->deleteLater();
        session_ = nullptr;
    }
    if (ok && mode == ExchangeMode::Read) {
        // The editors were closed before the image was decoded into the record.
        ctx_.doc.fileName = "new.dat";
        ctx_.doc.untitled = true;
        w_.applyLanguage();
        w_.openOrFocus(editors::Editor::Channels);
        w_.cascade();
    } else if (ok && mode == ExchangeMode::IdentityArea) {
        identityRead_ = true;
        auto* emg = new editors::IdentityWindow(ctx_.doc.identity, QString::fromStdString(ctx_.doc.CurrentBand),
                                                ctx_.settings.CurrentLanguage, &w_);
        emg->setAttribute(Qt::WA_DeleteOnClose);
        emg->open();
    }
    emit exchangeFinished(mode, ok);
}

}  // namespace rq::app
