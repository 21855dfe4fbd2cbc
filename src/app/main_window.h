// The main window: menus, toolbar, navigation tree, status bar, the child-window area,
// the document commands and the commands that talk to the radio.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/app_context.h"
#include "codeplug/defaults.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QFrame;

namespace rq::linkqt {
class LinkSession;
class GuardedExchange;
}

namespace rq::app {

class ProgressDialog;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Places that would show a modal system dialog or leave the process; tests replace
    // them so nothing blocks. A chooser returns the chosen path, or empty when cancelled.
    std::function<QString(const QString& filter, const QString& current)> chooseOpenFile;
    std::function<QString(const QString& filter, const QString& current)> chooseSaveFile;
    std::function<bool(const QString& program)> startProgram;
    std::function<void()> endProgram;

    // The public operations other windows use.
    void applyLanguage();
    void startNewDocumentSoon();
    void startNewDocument();
    void startInitialDocument();
    void readIdentityFromRadio();
    void loadBackground();
    void StartVersionProgram(const QString& tag);

    // Commands.
    void fileNew();
    void toolbarNew();
    void fileOpen();
    // A data file named on the command line ("Open with" in a file manager): loaded as
    // Open loads it, without the file dialog.
    void openFile(const QString& path) { loadDataFile(path); }
    bool fileSave();
    bool fileSaveAs();
    void printList();
    void readFromRadio();
    void writeToRadio();
    void commSettings();
    void initialSetting();
    void about();
    void onActivated();

    // Child windows.
    QWidget* openOrFocus(const QString& name);
    void closeAllChildren();
    void commitPendingEdits();
    QWidget* child(const QString& name) const;
    QMdiArea* mdiArea() const { return mdi_; }

    // Titles in their two forms.
    QString documentTitle() const;
    QString captionTitle() const;

    // Splitter: widens the navigation panel by dx pixels when the result is allowed.
    void dragSplitter(int dx);

    ProgressDialog* progressWindow() const;
    // The exchange that runs (a read, or a write with its backups and verification).
    linkqt::GuardedExchange* session() const;
    AppContext& context() { return ctx_; }

signals:
    // An exchange with the radio ended (after its completion message).
    void exchangeFinished(int mode, bool ok);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class LinkPrompts;

    // New (with the new-document template) and start-up / band change (with the
    // initialise template) differ only in the template they start from.
    void startUntitledDocument(TemplateKind kind);
    // Before a command replaces the record: when it has unsaved changes, asks whether to
    // save them. Yes saves (to the document's own file, or under a chosen name when it has
    // none); No lets them go. False when the user cancelled or the save did not happen:
    // the command then stops.
    bool saveChangesFirst();

    QString caption(const char* key) const;
    QString message(int msg) const;
    void buildMenus();
    void buildToolbar();
    void buildPanel();
    void buildStatusBar();
    void applyCaptions();
    void rebuildTree();
    void updateClock();
    void updatePortPanel();
    void setDocumentTitle();
    void restorePosition();
    void savePosition();
    void fillWindowMenu();
    void onTreeClicked(QTreeWidgetItem* item);
    void onNewDocumentRequested(int bandIndex);
    QString fileFilter() const;
    void startSession();
    bool saveToCurrentFile();
    void loadDataFile(const QString& path);
    void startWrite();
    bool beginExchange(int mode);
    void onExchangeFinished(bool ok);
    void rememberRadio(int mode, bool ok);
    QAction* action(const char* name) const;

    AppContext& ctx_;
    std::map<QString, QAction*> actions_;
    std::map<QString, QMenu*> menus_;
    QToolBar* tbToolBar_ = nullptr;
    QFrame* picture1_ = nullptr;
    QFrame* frame1_ = nullptr;
    QToolBar* toolbar1_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QLabel* label1_ = nullptr;
    QPushButton* commandMove_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QLabel* panels_[5] = {};
    QList<QAction*> windowListActions_;
    QTimer* waitTimer_ = nullptr;
    QTimer* timerEnd_ = nullptr;
    QTimer* timerWrite_ = nullptr;
    QTimer* timerReNew_ = nullptr;
    QTimer* clock_ = nullptr;
    bool dragging_ = false;
    int dragStartX_ = 0;

    int commMode_ = 0;
    QPointer<ProgressDialog> progress_;
    QPointer<linkqt::GuardedExchange> session_;
    bool identityRead_ = false;  // a manufacturing record came from a radio this run
    // What this run last read from a radio or wrote to it, with the backup image that
    // holds it: a write to that radio while nothing else was written needs no backup read.
    struct KeptRadio {
        QString port;
        std::string model;
        std::string band;
        QString image;
    };
    std::optional<KeptRadio> keptRadio_;
    std::unique_ptr<LinkPrompts> linkPrompts_;
};

}  // namespace rq::app
