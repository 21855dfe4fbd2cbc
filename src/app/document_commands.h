// The main window's commands that replace, load or save the document: New, Open, Save,
// Save As, Initial Setting, a band change in the channel window, a data file of another
// release, and the question about unsaved changes that comes before each of them.
#pragma once

#include <QObject>
#include <QString>

#include "codeplug/defaults.h"

class QTimer;

namespace rq::app {

struct AppContext;
class MainWindow;

class DocumentCommands final : public QObject {
    Q_OBJECT
public:
    DocumentCommands(MainWindow& w, AppContext& ctx);

    // File > New asks first whether to clear everything; the toolbar's New does not.
    void fileNew();
    void toolbarNew();
    void fileOpen();
    // A data file named on the command line ("Open with" in a file manager): loaded as
    // Open loads it, without the file dialog.
    void openFile(const QString& path) { loadDataFile(path); }
    // A file from File > Recent Files or dropped on the window: the unsaved-changes
    // question, then loaded as Open loads it.
    void openRecent(const QString& path);
    bool fileSave();
    bool fileSaveAs();
    void initialSetting();

    // An untitled document from the new-document template, now or just after the
    // running handler has returned; from the initialise template at start-up.
    void startNewDocument();
    void startNewDocumentSoon();
    void startInitialDocument();
    // The channel window's band selector chose band `bandIndex`.
    void onNewDocumentRequested(int bandIndex);

    // Before a command replaces the record: when it has unsaved changes, asks whether to
    // save them. Yes saves (to the document's own file, or under a chosen name when it has
    // none); No lets them go. False when the user cancelled or the save did not happen:
    // the command then stops.
    bool saveChangesFirst();

    // Starts the release of the program that reads data of version tag `tag` and ends
    // this one.
    void startReleaseFor(const QString& tag);

private:
    // New (with the new-document template) and start-up / band change (with the
    // initialise template) differ only in the template they start from.
    void startUntitledDocument(TemplateKind kind);
    void loadDataFile(const QString& path);
    bool saveToCurrentFile();
    QString fileFilter() const;

    MainWindow& w_;
    AppContext& ctx_;
    QTimer* timerReNew_ = nullptr;
};

}  // namespace rq::app
