// The menus and the toolbar of the main window; each item runs a command of the window
// or of its document and radio commands.
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QFrame>
#include <QMdiArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <functional>

#include "app/batch_window.h"
#include "app/document_commands.h"
#include "app/interchange.h"
#include "app/main_window.h"
#include "app/radio_commands.h"
#include "app/recent_files.h"
#include "app/undo_commands.h"
#include "ui/accessible_name.h"

namespace rq::app {

// Titles the menu with its object name and keeps it in menus_ under its id, which is where any
// later lookup of a menu finds it.
QMenu* MainWindow::addMenu(Menu id) {
    const char* name = ObjectName(id);
    QMenu* m = menuBar()->addMenu(name);
    m->setObjectName(name);
    // Without this, Qt merges a run of separators into one and drops those at a menu's edges; the
    // Edit menu's back-to-back separators and the gaps left around hidden items rely on them
    // staying.
    m->setSeparatorsCollapsible(false);
    // The menu bar entry carries the same name as the menu, so either can be found by it.
    m->menuAction()->setObjectName(name);
    menus_[id] = m;
    return m;
}

// Slot may be a lambda, a MainWindow member function or nullptr. For nullptr, `if constexpr` skips
// the connect entirely, so the item still exists and sits in actions_ but runs nothing.
template <typename Slot>
QAction* MainWindow::addItem(QMenu* m, MenuItem id, Slot slot, bool visible) {
    const char* name = ObjectName(id);
    QAction* a = m->addAction(name);
    a->setObjectName(name);
    a->setVisible(visible);
    if constexpr (!std::is_same_v<Slot, std::nullptr_t>) connect(a, &QAction::triggered, this, slot);
    // action() looks items up here. A second item with the same id would replace the first in the
    // map while both stayed in the menu.
    actions_[id] = a;
    return a;
}

// The call order is the menu bar's order from left to right. The announcement loop below must come
// after all five calls, because it walks actions_ and reads which items were made checkable.
void MainWindow::buildMenus() {
    buildFileMenu();
    buildEditMenu();
    buildRadioMenus();
    buildViewMenus();
    buildHelpMenu();
    // A check mark set or cleared from the keyboard is gone with the menu before a screen
    // reader could say it; the new state is told once the menu has closed. (A language
    // is heard in the captions that change.)
    for (const auto& [id, a] : actions_) {
        // From the shown builders this leaves Verify Write, Backup Before Write and the three View
        // items.
        if (!a->isCheckable() || id == MenuItem::LanguageEnglish || id == MenuItem::LanguageChinese) continue;
        // Qt calls slots in the order they were connected, and this runs after the item's own
        // slot. isChecked() therefore gives the settled state: for Tree View, the state its slot
        // set from the panel's real visibility.
        connect(a, &QAction::triggered, this, [this, a = a] {
            ui::Announce(WithoutMnemonic(a->text()) + ", " +
                         caption(a->isChecked() ? "State.Checked" : "State.Unchecked"));
        });
    }
}

void MainWindow::buildFileMenu() {
    QMenu* file = addMenu(Menu::File);
    addItem(file, MenuItem::FileNew, [this] { documents_->fileNew(); })->setShortcut(QKeySequence("Ctrl+N"));
    addItem(file, MenuItem::FileOpen, [this] { documents_->fileOpen(); })->setShortcut(QKeySequence("Ctrl+O"));
    addItem(file, MenuItem::FileSave, [this] { documents_->fileSave(); })->setShortcut(QKeySequence("Ctrl+S"));
    addItem(file, MenuItem::FileSaveAs, [this] { documents_->fileSaveAs(); });
    file->addSeparator();
    addItem(file, MenuItem::ImportChannels, [this] { ImportChannelsCommand(*this); });
    addItem(file, MenuItem::ExportChannels, [this] { ExportChannelsCommand(*this); });
    addItem(file, MenuItem::Compare, [this] { CompareCommand(*this); });
    // Hidden and with no command; printing is reached through the toolbar button and the window's
    // Ctrl+P.
    addItem(file, MenuItem::Print, nullptr, false);
    file->addSeparator();
    // The Recent submenu starts empty and is refilled on each opening, so it shows the list as
    // stored at that moment.
    QMenu* recent = file->addMenu(ObjectName(Menu::Recent));
    recent->setObjectName(ObjectName(Menu::Recent));
    recent->menuAction()->setObjectName(ObjectName(Menu::Recent));
    menus_[Menu::Recent] = recent;
    connect(recent, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    file->addSeparator();
    // Exit closes the window, so unsaved changes are asked about as for the close box.
    addItem(file, MenuItem::Exit, [this] { close(); })->setShortcut(QKeySequence("Ctrl+Q"));
}

void MainWindow::buildEditMenu() {
    QMenu* edit = addMenu(Menu::Edit);
    // These actions belong to the history and bypass addItem. They are not in actions_, so
    // action() cannot find them and the announcement loop skips them.
    edit->addAction(history_->undoAction());
    edit->addAction(history_->redoAction());
    edit->addSeparator();
    addItem(edit, MenuItem::ChannelInformation, [this] { openOrFocus(editors::Editor::Channels); });
    edit->addSeparator();
    addItem(edit, MenuItem::OptionFeatures, [this] { openOrFocus(editors::Editor::Options); });
    // Hidden, commandless items that exist only so each id has an entry in actions_.
    for (MenuItem hidden : {MenuItem::KeyAssignment, MenuItem::ScanInformation, MenuItem::Dtmf,
                            MenuItem::FleetSync, MenuItem::TestFrequency})
        addItem(edit, hidden, nullptr, false);
    edit->addSeparator();
    edit->addSeparator();
    addItem(edit, MenuItem::EmbeddedMessage, [this] { openOrFocus(editors::Editor::Messages); });
    addItem(edit, MenuItem::ReadIdentity, [this] { radio_->readIdentityFromRadio(); });
}

// Model (hidden), Program and Setup: what goes to and comes from the radio, and how.
void MainWindow::buildRadioMenus() {
    // The Model menu is built and kept in menus_ but never shown.
    QMenu* model = addMenu(Menu::Model);
    model->menuAction()->setVisible(false);

    QMenu* program = addMenu(Menu::Program);
    addItem(program, MenuItem::ReadFromRadio, [this] { radio_->readFromRadio(); });
    addItem(program, MenuItem::WriteToRadio, [this] { radio_->writeToRadio(); });
    addItem(program, MenuItem::TestMode, nullptr, false);
    addItem(program, MenuItem::BatchWrite, [this] { OpenBatchWindow(*this); });

    QMenu* set = addMenu(Menu::Setup);
    addItem(set, MenuItem::PortSettings, &MainWindow::commSettings);
    addItem(set, MenuItem::InitialSetting, [this] { documents_->initialSetting(); });
    set->addSeparator();
    // By the time triggered fires, Qt has already flipped the check mark, so the new state is what
    // gets stored.
    QAction* verify = addItem(set, MenuItem::VerifyWrite, [this] {
        SetVerifyWrites(ctx_.positionStore, action(MenuItem::VerifyWrite)->isChecked());
    });
    verify->setCheckable(true);
    // The initial state is read from the position store. setChecked does not emit triggered, so
    // building the menu writes nothing back.
    verify->setChecked(VerifyWrites(ctx_.positionStore));
    QAction* backup = addItem(set, MenuItem::BackupBeforeWrite, [this] {
        SetBackupBeforeWriting(ctx_.positionStore, action(MenuItem::BackupBeforeWrite)->isChecked());
    });
    backup->setCheckable(true);
    backup->setChecked(BackupBeforeWriting(ctx_.positionStore));
    buildLanguageMenu(set);

    QMenu* tools = addMenu(Menu::Tools);
    addItem(tools, MenuItem::RadioInformation, nullptr, false);
    addItem(tools, MenuItem::LanguageSetup, nullptr, false);
    tools->menuAction()->setVisible(false);
}

void MainWindow::buildViewMenus() {
    QMenu* view = addMenu(Menu::View);
    // The toggle goes by the panel's actual visibility rather than the check mark, then corrects
    // the mark. The two stay in step even if the panel was hidden some other way.
    QAction* tree = addItem(view, MenuItem::TreeView, [this] {
        panel_->setVisible(!panel_->isVisible());
        action(MenuItem::TreeView)->setChecked(panel_->isVisible());
    });
    view->addSeparator();
    // Unlike Tree View, the toolbar and status bar follow the check mark that Qt has just flipped.
    QAction* toolbar = addItem(view, MenuItem::ViewToolbar,
                               [this] { toolbar_->setVisible(action(MenuItem::ViewToolbar)->isChecked()); });
    QAction* status = addItem(view, MenuItem::ViewStatusBar,
                              [this] { statusBar()->setVisible(action(MenuItem::ViewStatusBar)->isChecked()); });
    // All three start checked. The toolbar's mark is afterwards kept true by visibilityChanged in
    // buildToolbar.
    for (QAction* a : {tree, toolbar, status}) {
        a->setCheckable(true);
        a->setChecked(true);
    }

    QMenu* window = addMenu(Menu::Window);
    addItem(window, MenuItem::WindowCascade, [this] { cascade(); });
    // Tiling is connected but hidden, so it can be triggered only through its action.
    addItem(
        window, MenuItem::WindowTile, [this] { mdi_->tileSubWindows(); }, false);
    addItem(window, MenuItem::WindowArrange, nullptr, false);
    window->addSeparator();
    addItem(window, MenuItem::CloseAll, &MainWindow::closeAllChildren);
    window->addSeparator();
    // The list of open child windows is rebuilt on every opening, after the second separator.
    connect(window, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);
}

void MainWindow::buildHelpMenu() {
    QMenu* help = addMenu(Menu::Help);
    addItem(help, MenuItem::HelpContents, nullptr, false);
    help->addSeparator();
    addItem(help, MenuItem::HelpAbout, &MainWindow::about)->setShortcut(QKeySequence(Qt::Key_F1));

    // The print list has no menu item of its own (only the toolbar button), so its
    // shortcut belongs to the window.
    auto* print = new QAction(this);
    print->setObjectName("PrintShortcut");
    print->setShortcut(QKeySequence("Ctrl+P"));
    print->setShortcutContext(Qt::WindowShortcut);
    connect(print, &QAction::triggered, this, &MainWindow::printList);
    addAction(print);
}

// clear() deletes the actions made last time. Each path gets a 1-based number as its mnemonic, so
// "C:/r/a.dat" as the first entry shows as "&1 C:\r\a.dat" on Windows, while setData and
// openRecent keep the stored form.
void MainWindow::fillRecentMenu() {
    QMenu* recent = menus_[Menu::Recent];
    recent->clear();
    int n = 0;
    for (const QString& path : RecentFiles(ctx_.positionStore)) {
        QAction* a = recent->addAction(QString("&%1 %2").arg(++n).arg(QDir::toNativeSeparators(path)));
        a->setData(path);
        // The path is captured by value, so each action keeps its own copy once the loop moves on.
        connect(a, &QAction::triggered, this, [this, path] { documents_->openRecent(path); });
    }
    // The submenu is enabled even when the stored list is empty.
    recent->setEnabled(true);
}

void MainWindow::buildLanguageMenu(QMenu* setup) {
    setup->addSeparator();
    QMenu* menu = setup->addMenu(ObjectName(Menu::Language));
    menu->setObjectName(ObjectName(Menu::Language));
    menu->menuAction()->setObjectName(ObjectName(Menu::Language));
    menus_[Menu::Language] = menu;
    // The exclusive group clears the other language's mark whenever one is checked.
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    const std::pair<MenuItem, i18n::Language> choices[] = {{MenuItem::LanguageEnglish, i18n::English},
                                                           {MenuItem::LanguageChinese, i18n::Chinese}};
    for (const auto& [id, language] : choices) {
        QAction* a = menu->addAction(ObjectName(id));
        a->setObjectName(ObjectName(id));
        a->setCheckable(true);
        a->setActionGroup(group);
        // A C++17 lambda cannot capture a structured binding, hence the init-capture; the same
        // holds for `a = a` in buildMenus.
        connect(a, &QAction::triggered, this, [this, language = language] { chooseLanguage(language); });
        actions_[id] = a;
    }
}

void MainWindow::buildToolbar() {
    toolbar_ = addToolBar(QString());
    toolbar_->setObjectName("tbToolBar");
    // However the toolbar was hidden, View > Toolbar's check mark says so.
    connect(toolbar_, &QToolBar::visibilityChanged, this,
            [this](bool visible) { action(MenuItem::ViewToolbar)->setChecked(visible); });
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(24, 24));
    struct Button {
        const char* key;
        const char* image;
        QStyle::StandardPixmap icon;
        // The menu item whose caption the button announces and shows as its tip.
        MenuItem item;
        std::function<void()> run;
    };
    // Entries with a null key are separators. Each button takes its caption and tip from the menu
    // item it names, not from its key.
    const Button buttons[] = {
        {"新建", "New", QStyle::SP_FileIcon, MenuItem::FileNew, [this] { documents_->toolbarNew(); }},
        {"打开", "Open", QStyle::SP_DialogOpenButton, MenuItem::FileOpen, [this] { documents_->fileOpen(); }},
        {"保存", "Save", QStyle::SP_DialogSaveButton, MenuItem::FileSave, [this] { documents_->fileSave(); }},
        {nullptr, nullptr, {}, {}, {}},
        {"打印", "Print", QStyle::SP_FileDialogDetailedView, MenuItem::Print, [this] { printList(); }},
        {nullptr, nullptr, {}, {}, {}},
        {"ReadRadio", "Read", QStyle::SP_ArrowDown, MenuItem::ReadFromRadio, [this] { radio_->readFromRadio(); }},
        {"CommSet", "Comm", QStyle::SP_DriveNetIcon, MenuItem::PortSettings, [this] { commSettings(); }},
        {"WriteRadio", "Write", QStyle::SP_ArrowUp, MenuItem::WriteToRadio, [this] { radio_->writeToRadio(); }},
        {nullptr, nullptr, {}, {}, {}},
        {"MWriteRadio", "MWrite", QStyle::SP_BrowserReload, MenuItem::BatchWrite,
         [this] { OpenBatchWindow(*this); }},
        {nullptr, nullptr, {}, {}, {}},
        {"About", "Help", QStyle::SP_MessageBoxQuestion, MenuItem::HelpAbout, [this] { about(); }},
    };
    // The index counts separators too, starting at 1. The buttons therefore get 1, 2, 3, 5, 7, 8,
    // 9, 11 and 13.
    int index = 0;
    for (const Button& b : buttons) {
        ++index;
        QAction* a = nullptr;
        if (!b.key) {
            a = toolbar_->addSeparator();
        } else {
            // Each button gets a style icon and empty text; toolbarButtons_ records which menu
            // item later supplies its caption.
            a = toolbar_->addAction(style()->standardIcon(b.icon), QString());
            a->setObjectName(b.key);
            a->setProperty("key", QString::fromUtf8(b.key));
            a->setProperty("image", b.image);
            if (b.run) connect(a, &QAction::triggered, this, b.run);
            toolbarButtons_.emplace_back(a, b.item);
        }
        a->setProperty("index", index);
    }
}

// The right-click menu of the toolbar and the status bar: the View menu's own items, so
// both places show and change the same state.
QMenu* MainWindow::createPopupMenu() {
    // The popup holds the View menu's own actions rather than copies, so a change made here moves
    // the same check marks and visibility.
    auto* menu = new QMenu(this);
    menu->setObjectName("ToolbarPopup");
    for (MenuItem item : {MenuItem::ViewToolbar, MenuItem::ViewStatusBar}) menu->addAction(action(item));
    return menu;
}

}  // namespace rq::app
