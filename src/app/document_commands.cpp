#include "app/document_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/main_window.h"
#include "app/recent_files.h"
#include "app/undo_commands.h"
#include "codeplug/datafile.h"
#include "editors/editors.h"
#include "i18n/messages.h"
#include "ui/prompter.h"

namespace rq::app {

using i18n::Msg;

namespace {
// "file error." names neither the file nor the cause: the path and the system's reason
// follow on a second line, as the command line prints them.
QString FileErrorText(const QString& message, const QString& path, const std::string& reason) {
    QString text = message + QLatin1Char('\n') + QDir::toNativeSeparators(path);
    if (!reason.empty()) text += QStringLiteral(": ") + QString::fromLocal8Bit(reason.c_str());
    return text;
}

// Why a data file could not be read, asked of the system after the fact.
std::string ReadFailure(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return std::strerror(ENOENT);
    if (info.isDir()) return std::strerror(EISDIR);
    if (!info.isReadable()) return std::strerror(EACCES);
    return {};
}
}  // namespace

DocumentCommands::DocumentCommands(MainWindow& w, AppContext& ctx) : QObject(&w), w_(w), ctx_(ctx) {
    timerReNew_ = new QTimer(this);
    timerReNew_->setObjectName("TimerReNew");
    timerReNew_->setInterval(200);
    timerReNew_->setSingleShot(true);
    connect(timerReNew_, &QTimer::timeout, this, &DocumentCommands::startNewDocument);
}

void DocumentCommands::startNewDocumentSoon() { timerReNew_->start(); }

void DocumentCommands::startNewDocument() { startUntitledDocument(TemplateKind::NewDocument); }

void DocumentCommands::startInitialDocument() { startUntitledDocument(TemplateKind::Initialise); }

void DocumentCommands::startUntitledDocument(TemplateKind kind) {
    w_.closeAllChildren();
    StartFromTemplate(ctx_.doc, kind, ctx_.paths.dataFolder().toStdString(), Today);
    ctx_.doc.fileName = "new.dat";
    ctx_.doc.untitled = true;
    w_.history().startNew();
    w_.applyLanguage();
    w_.openOrFocus(editors::Editor::Channels);
    w_.showDocumentTitle();
    w_.cascade();
}

bool DocumentCommands::saveChangesFirst() {
    w_.commitPendingEdits();
    if (!RecordIsModified(ctx_.doc)) return true;
    const int answer =
        ui::ask(&w_, w_.message(int(Msg::SaveQuestion)), ui::Yes | ui::No | ui::Cancel, ui::Icon::Warning);
    if (answer == ui::No) return true;
    if (answer != ui::Yes) return false;
    // Yes is the answer to "save it now?": a document with a file of its own goes there
    // without the overwrite question of Save.
    return ctx_.doc.untitled ? fileSaveAs() : saveToCurrentFile();
}

void DocumentCommands::initialSetting() {
    if (!saveChangesFirst()) return;
    w_.closeAllChildren();
    StartFromTemplate(ctx_.doc, TemplateKind::Initialise, ctx_.paths.dataFolder().toStdString(), Today);
    w_.history().startNew();
    w_.openOrFocus(editors::Editor::Channels);
    w_.cascade();
}

void DocumentCommands::onNewDocumentRequested(int bandIndex) {
    // The question comes while the record still has its own band, so that Yes saves it
    // as it is.
    if (!saveChangesFirst()) {
        // The grid's band selector goes back to the band in force.
        editors::ReloadFromDocument(w_.child(editors::Editor::Channels));
        return;
    }
    SetCurrentBand(ctx_.doc, BandTextOf(bandIndex));
    startNewDocumentSoon();
}

void DocumentCommands::fileNew() {
    if (ui::ask(&w_, w_.message(int(Msg::ClearAll)), ui::Ok | ui::Cancel, ui::Icon::Warning) != ui::Ok) return;
    if (!saveChangesFirst()) return;
    startNewDocument();
}

void DocumentCommands::toolbarNew() {
    if (!saveChangesFirst()) return;
    startNewDocument();
}

QString DocumentCommands::fileFilter() const { return w_.message(int(Msg::DataFileLabel)) + " (*.dat)"; }

void DocumentCommands::fileOpen() {
    if (!saveChangesFirst()) return;
    // A data file copied under another name can still be opened; the load checks it.
    const QString filter = fileFilter() + ";;" + w_.caption("AllFilesFilter") + " (*)";
    const QString path = w_.chooseOpenFile(WithoutMnemonic(w_.caption("mnuFileOpen")), filter,
                                           QString::fromStdString(ctx_.doc.fileName));
    if (path.isEmpty()) return;
    loadDataFile(path);
}

void DocumentCommands::openRecent(const QString& path) {
    if (!saveChangesFirst()) return;
    loadDataFile(path);
}

void DocumentCommands::loadDataFile(const QString& path) {
    // The file is checked before anything is closed, so a refused file leaves the
    // windows as they were.
    const LoadResult r = LoadDataFile(ctx_.doc, path.toStdString(), ctx_.versions);
    const i18n::Language lang = ctx_.settings.CurrentLanguage;
    switch (r.status) {
    case LoadResult::Status::Loaded: break;
    case LoadResult::Status::Incompatible:
        if (ui::ask(&w_, QString::fromStdString(r.MessageText(lang)), ui::Yes | ui::No, ui::Icon::Question) ==
            ui::Yes)
            startReleaseFor(QString::fromStdString(r.tag));
        return;
    case LoadResult::Status::FileError:
        ui::inform(&w_, FileErrorText(QString::fromStdString(r.MessageText(lang)), path, ReadFailure(path)),
                   ui::Icon::Critical);
        return;
    default: ui::inform(&w_, QString::fromStdString(r.MessageText(lang)), ui::Icon::Warning); return;
    }
    w_.history().startNew();
    AddRecentFile(ctx_.positionStore, path);
    w_.closeAllChildren();
    w_.openOrFocus(editors::Editor::Channels);
    w_.showDocumentTitle();
    w_.applyLanguage();
    w_.cascade();
    // Said once, over the opened file, instead of a box per damaged cell later on.
    if (const std::string warning = r.WarningText(lang); !warning.empty())
        ui::inform(&w_, QString::fromStdString(warning), ui::Icon::Warning);
}

bool DocumentCommands::saveToCurrentFile() {
    std::error_code error;
    if (!SaveDataFile(ctx_.doc, ctx_.doc.fileName, &error)) {
        ui::inform(&w_,
                   FileErrorText(w_.message(int(Msg::FileError)), QString::fromStdString(ctx_.doc.fileName),
                                 error ? error.message() : std::string()),
                   ui::Icon::Critical);
        return false;
    }
    w_.history().markSaved();
    AddRecentFile(ctx_.positionStore, QString::fromStdString(ctx_.doc.fileName));
    w_.showDocumentTitle();
    return true;
}

bool DocumentCommands::fileSave() {
    w_.commitPendingEdits();
    if (ctx_.doc.untitled) return fileSaveAs();
    const QString name = QFileInfo(QString::fromStdString(ctx_.doc.fileName)).fileName();
    if (ui::ask(&w_, "\"" + name + "\"" + w_.message(int(Msg::OverwriteQuestion)), ui::Ok | ui::Cancel,
                ui::Icon::Question) != ui::Ok)
        return false;
    return saveToCurrentFile();
}

bool DocumentCommands::fileSaveAs() {
    w_.commitPendingEdits();
    const QString chosen = w_.chooseSaveFile(WithoutMnemonic(w_.caption("mnuFileSaveAs")), fileFilter(),
                                             QString::fromStdString(ctx_.doc.fileName));
    if (chosen.isEmpty()) return false;
    const QString path = WithSuffix(chosen, "dat");
    // A dialog that did not add the extension itself has not asked about that file.
    if (path != chosen && QFileInfo::exists(path) &&
        ui::ask(&w_, "\"" + QFileInfo(path).fileName() + "\"" + w_.message(int(Msg::OverwriteQuestion)),
                ui::Ok | ui::Cancel, ui::Icon::Question) != ui::Ok)
        return false;
    const std::string previous = ctx_.doc.fileName;
    ctx_.doc.fileName = path.toStdString();
    if (!saveToCurrentFile()) {
        ctx_.doc.fileName = previous;
        return false;
    }
    return true;
}

void DocumentCommands::startReleaseFor(const QString& tag) {
    const std::string release = ctx_.versions.ReleaseForTag(tag.toStdString());
    // The release names a folder beside this one; anything but a version tag could
    // point the program start somewhere else.
    if (release.empty() || !IsVersionTag(release) || release.find_first_of("/\\.") != std::string::npos) {
        ui::inform(&w_, w_.message(int(Msg::NoSuchRelease)), ui::Icon::Warning);
        return;
    }
    const QString program = ctx_.paths.settingsRoot + "/" + QString::fromStdString(release) + "/" +
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (!QFileInfo(program).isFile() || !w_.startProgram(program)) {
        ui::inform(&w_, w_.caption("ProgramMissing") + "\n" + QDir::toNativeSeparators(program),
                   ui::Icon::Warning);
        return;
    }
    // Leaving the event loop ends the program; a running exchange closes its port as the
    // main window and its session are destroyed.
    w_.endProgram();
}

}  // namespace rq::app
