// The main window: menus, toolbar, navigation tree, status bar and the child-window
// area. What its commands do to the document and with the radio is in DocumentCommands
// and RadioCommands, which it owns.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "app/app_context.h"
#include "app/menu_items.h"
#include "editors/editors.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QFrame;

namespace rq::app {

class DocumentCommands;
class DocumentHistory;
class RadioCommands;

// The extension of a file dialog filter's first entry: "dat" for "Data File (*.dat)".
QString FirstSuffixOf(const QString& filter);
// `path` with ".suffix" added when its file name has no extension of its own.
QString WithSuffix(const QString& path, const QString& suffix);
// A caption as plain text: "&Open" gives "Open", "打开(&O)" gives "打开".
QString WithoutMnemonic(QString text);

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Places that would show a modal system dialog or leave the process; tests replace
    // them so nothing blocks. A chooser returns the chosen path, or empty when cancelled;
    // its title says what the file is for, in the interface language. `filter` holds one
    // or more "Label (*.ext)" entries separated by ";;", and the save dialog adds the first
    // entry's extension to a name typed without one.
    std::function<QString(const QString& title, const QString& filter, const QString& current)> chooseOpenFile;
    std::function<QString(const QString& title, const QString& filter, const QString& current)> chooseSaveFile;
    std::function<bool(const QString& program)> startProgram;
    std::function<void()> endProgram;

    DocumentCommands& documents() { return *documents_; }
    RadioCommands& radio() { return *radio_; }
    DocumentHistory& history() { return *history_; }

    // Captions, menus, tree and background in the interface language in force.
    void applyLanguage();
    // Setup > Language: stores the choice in the settings file and shows it at once.
    void chooseLanguage(i18n::Language language);
    void loadBackground();
    void showDocumentTitle();
    void updatePortPanel();
    // A short confirmation in the status bar's first panel, gone after a while.
    void showStatus(const QString& text);

    // Commands of the window itself.
    void printList();
    void commSettings();
    void about();
    void onActivated();

    // Child windows.
    QWidget* openOrFocus(editors::Editor editor);
    void closeAllChildren();
    void commitPendingEdits();
    QWidget* child(editors::Editor editor) const;
    QMdiArea* mdiArea() const { return mdi_; }

    // Titles in their two forms.
    QString documentTitle() const;
    QString captionTitle() const;

    // Splitter: widens the navigation panel by dx pixels when the result is allowed.
    void dragSplitter(int dx);

    // Cascades the child windows, each no larger than the child area.
    void cascade();
    // The first size, when none is stored: room for the channel grid and the options
    // window as they ask to be, never less than the traditional first size, and all of it
    // within `available` (the screen less its panels).
    void fitToScreen(const QRect& available);
    // Makes the window no larger than `available` and moves it inside, its window-manager
    // frame included.
    void keepOnScreen(const QRect& available);
    // Shrinks child windows that reach past the child area, so a small screen shows as
    // many rows as fit and a scroll bar, rather than a window cut off at the edge.
    void fitChildrenToArea();

    AppContext& context() { return ctx_; }
    QString caption(const char* key) const;
    QString message(int msg) const;

    QMenu* createPopupMenu() override;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A data file dropped on the window is opened, a channel list imported.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // The stored window position is in twips, as the settings files of earlier releases
    // hold it.
    static constexpr int kTwipsPerPixel = 15;
    // The navigation panel is never narrower than this, nor wider than the window.
    static constexpr int kMinPanelWidth = 20;
    // The navigation panel's first width.
    static constexpr int kPanelWidth = 200;

    void buildMenus();
    void buildFileMenu();
    void buildEditMenu();
    void buildRadioMenus();
    void buildViewMenus();
    void buildHelpMenu();
    QMenu* addMenu(Menu id);
    // A menu item running `slot` (nullptr: an item with no command yet).
    template <typename Slot>
    QAction* addItem(QMenu* menu, MenuItem id, Slot slot, bool visible = true);
    void buildLanguageMenu(QMenu* setup);
    // The language in force on the whole window: captions, Qt's own texts, and the child
    // windows opened anew on the same document, the edit in progress kept.
    void showLanguage();
    void buildToolbar();
    void buildPanel();
    void buildStatusBar();
    void applyCaptions();
    void rebuildTree();
    void updateClock();
    void restorePosition();
    void savePosition();
    void fillWindowMenu();
    void fillRecentMenu();
    void onTreeClicked(QTreeWidgetItem* item);
    QAction* action(MenuItem item) const;

    AppContext& ctx_;
    // Children of the window (QObject parent), so they go with it.
    DocumentCommands* documents_;
    RadioCommands* radio_;
    DocumentHistory* history_;
    std::map<MenuItem, QAction*> actions_;
    std::map<Menu, QMenu*> menus_;
    // The toolbar buttons and the menu item each takes its caption from.
    std::vector<std::pair<QAction*, MenuItem>> toolbarButtons_;
    QAction* hidePanel_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QFrame* panel_ = nullptr;
    QFrame* panelFrame_ = nullptr;
    QToolBar* panelToolbar_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QLabel* rootLabel_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QLabel* panels_[5] = {};
    QList<QAction*> windowListActions_;
    QTimer* clock_ = nullptr;
    // No size was stored: the first size comes from the windows' needs and the screen.
    bool firstRun_ = false;
    bool shownOnce_ = false;
};

}  // namespace rq::app
