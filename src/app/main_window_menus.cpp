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

namespace rq::app {

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    auto addMenu = [this, bar](const char* name) {
        QMenu* m = bar->addMenu(name);
        m->setObjectName(name);
        m->setSeparatorsCollapsible(false);
        m->menuAction()->setObjectName(name);
        menus_[name] = m;
        return m;
    };
    auto addItem = [this](QMenu* m, const char* name, auto slot, bool visible = true) {
        QAction* a = m->addAction(name);
        a->setObjectName(name);
        a->setVisible(visible);
        if constexpr (!std::is_same_v<decltype(slot), std::nullptr_t>) connect(a, &QAction::triggered, this, slot);
        actions_[name] = a;
        return a;
    };

    QMenu* file = addMenu("mnuFile");
    addItem(file, "mnuFileNew", [this] { documents_->fileNew(); })->setShortcut(QKeySequence("Ctrl+N"));
    addItem(file, "mnuFileOpen", [this] { documents_->fileOpen(); })->setShortcut(QKeySequence("Ctrl+O"));
    addItem(file, "mnuFileSave", [this] { documents_->fileSave(); })->setShortcut(QKeySequence("Ctrl+S"));
    addItem(file, "mnuFileSaveAs", [this] { documents_->fileSaveAs(); });
    file->addSeparator();
    addItem(file, "mnuFileImportCsv", [this] { ImportChannelsCommand(*this); });
    addItem(file, "mnuFileExportCsv", [this] { ExportChannelsCommand(*this); });
    addItem(file, "mnuFileCompare", [this] { CompareCommand(*this); });
    addItem(file, "mnuFilePrint", nullptr, false);
    file->addSeparator();
    QMenu* recent = file->addMenu("mnuFileRecent");
    recent->setObjectName("mnuFileRecent");
    recent->menuAction()->setObjectName("mnuFileRecent");
    menus_["mnuFileRecent"] = recent;
    connect(recent, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    file->addSeparator();
    // Exit closes the window, so unsaved changes are asked about as for the close box.
    addItem(file, "mnuFileExit", [this] { close(); })->setShortcut(QKeySequence("Ctrl+Q"));

    QMenu* edit = addMenu("mnuEdit");
    edit->addAction(history_->undoAction());
    edit->addAction(history_->redoAction());
    edit->addSeparator();
    addItem(edit, "mnuChannelInfo", [this] { openOrFocus("frmCommChInfo"); });
    edit->addSeparator();
    addItem(edit, "mnuOptFeature", [this] { openOrFocus("FrmOptFeatures"); });
    for (const char* hidden : {"mnuKeyAssign", "mnuScanInfo", "mnuDTMF", "mnuFleetSync", "mnuTestFreq"})
        addItem(edit, hidden, nullptr, false);
    edit->addSeparator();
    edit->addSeparator();
    addItem(edit, "mnuEmbeddedMsg", [this] { openOrFocus("FrmEmbMsg"); });
    addItem(edit, "mnuEMG", [this] { radio_->readIdentityFromRadio(); });

    QMenu* model = addMenu("mnuModel");
    model->menuAction()->setVisible(false);

    QMenu* program = addMenu("mnuProgram");
    addItem(program, "mnuReadFromRadio", [this] { radio_->readFromRadio(); });
    addItem(program, "mnuWriteToRadio", [this] { radio_->writeToRadio(); });
    addItem(program, "mnuTestMode", nullptr, false);
    addItem(program, "mnuBatchWrite", [this] { OpenBatchWindow(*this); });

    QMenu* set = addMenu("mnuSet");
    addItem(set, "mnuComm", &MainWindow::commSettings);
    addItem(set, "MnuInitial", [this] { documents_->initialSetting(); });
    set->addSeparator();
    QAction* verify = addItem(set, "mnuVerifyWrite", [this] {
        SetVerifyWrites(ctx_.positionStore, action("mnuVerifyWrite")->isChecked());
    });
    verify->setCheckable(true);
    verify->setChecked(VerifyWrites(ctx_.positionStore));
    QAction* backup = addItem(set, "mnuBackupBeforeWrite", [this] {
        SetBackupBeforeWriting(ctx_.positionStore, action("mnuBackupBeforeWrite")->isChecked());
    });
    backup->setCheckable(true);
    backup->setChecked(BackupBeforeWriting(ctx_.positionStore));
    buildLanguageMenu(set);

    QMenu* tools = addMenu("mnuTools");
    addItem(tools, "mnuRadioInfo", nullptr, false);
    addItem(tools, "mnuLanguageSetup", nullptr, false);
    tools->menuAction()->setVisible(false);

    QMenu* view = addMenu("mnuView");
    QAction* tree = addItem(view, "mnuTreeView", [this] {
        picture1_->setVisible(!picture1_->isVisible());
        action("mnuTreeView")->setChecked(picture1_->isVisible());
    });
    view->addSeparator();
    QAction* toolbar =
        addItem(view, "mnuViewToolbar", [this] { tbToolBar_->setVisible(action("mnuViewToolbar")->isChecked()); });
    QAction* status = addItem(view, "mnuViewStatusBar",
                              [this] { statusBar()->setVisible(action("mnuViewStatusBar")->isChecked()); });
    for (QAction* a : {tree, toolbar, status}) {
        a->setCheckable(true);
        a->setChecked(true);
    }

    QMenu* window = addMenu("mnuWindow");
    addItem(window, "mnuWindowCascade", [this] { cascade(); });
    addItem(
        window, "mnuWindowTile", [this] { mdi_->tileSubWindows(); }, false);
    addItem(window, "mnuWindowArrange", nullptr, false);
    window->addSeparator();
    addItem(window, "mnuCloseAll", &MainWindow::closeAllChildren);
    window->addSeparator();
    connect(window, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);

    QMenu* help = addMenu("mnuHelp");
    addItem(help, "mnuHelpContents", nullptr, false);
    help->addSeparator();
    addItem(help, "mnuHelpAbout", &MainWindow::about)->setShortcut(QKeySequence(Qt::Key_F1));

    // The print list has no menu item of its own (only the toolbar button), so its
    // shortcut belongs to the window.
    auto* print = new QAction(this);
    print->setObjectName("PrintShortcut");
    print->setShortcut(QKeySequence("Ctrl+P"));
    print->setShortcutContext(Qt::WindowShortcut);
    connect(print, &QAction::triggered, this, &MainWindow::printList);
    addAction(print);
}

void MainWindow::fillRecentMenu() {
    QMenu* recent = menus_["mnuFileRecent"];
    recent->clear();
    int n = 0;
    for (const QString& path : RecentFiles(ctx_.positionStore)) {
        QAction* a = recent->addAction(QString("&%1 %2").arg(++n).arg(QDir::toNativeSeparators(path)));
        a->setData(path);
        connect(a, &QAction::triggered, this, [this, path] { documents_->openRecent(path); });
    }
    recent->setEnabled(true);
}

void MainWindow::buildLanguageMenu(QMenu* setup) {
    setup->addSeparator();
    QMenu* menu = setup->addMenu("mnuLanguage");
    menu->setObjectName("mnuLanguage");
    menu->menuAction()->setObjectName("mnuLanguage");
    menus_["mnuLanguage"] = menu;
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    const std::pair<const char*, i18n::Language> choices[] = {{"mnuLanguageEnglish", i18n::English},
                                                              {"mnuLanguageChinese", i18n::Chinese}};
    for (const auto& [name, language] : choices) {
        QAction* a = menu->addAction(name);
        a->setObjectName(name);
        a->setCheckable(true);
        a->setActionGroup(group);
        connect(a, &QAction::triggered, this, [this, language = language] { chooseLanguage(language); });
        actions_[name] = a;
    }
}

void MainWindow::buildToolbar() {
    tbToolBar_ = addToolBar(QString());
    tbToolBar_->setObjectName("tbToolBar");
    // However the toolbar was hidden, View > Toolbar's check mark says so.
    connect(tbToolBar_, &QToolBar::visibilityChanged, this,
            [this](bool visible) { action("mnuViewToolbar")->setChecked(visible); });
    tbToolBar_->setMovable(false);
    tbToolBar_->setIconSize(QSize(24, 24));
    struct Button {
        const char* key;
        const char* image;
        QStyle::StandardPixmap icon;
        std::function<void()> run;
    };
    const Button buttons[] = {
        {"新建", "New", QStyle::SP_FileIcon, [this] { documents_->toolbarNew(); }},
        {"打开", "Open", QStyle::SP_DialogOpenButton, [this] { documents_->fileOpen(); }},
        {"保存", "Save", QStyle::SP_DialogSaveButton, [this] { documents_->fileSave(); }},
        {nullptr, nullptr, {}, {}},
        {"打印", "Print", QStyle::SP_FileDialogDetailedView, [this] { printList(); }},
        {nullptr, nullptr, {}, {}},
        {"ReadRadio", "Read", QStyle::SP_ArrowDown, [this] { radio_->readFromRadio(); }},
        {"CommSet", "Comm", QStyle::SP_DriveNetIcon, [this] { commSettings(); }},
        {"WriteRadio", "Write", QStyle::SP_ArrowUp, [this] { radio_->writeToRadio(); }},
        {nullptr, nullptr, {}, {}},
        {"MWriteRadio", "MWrite", QStyle::SP_BrowserReload, [this] { OpenBatchWindow(*this); }},
        {nullptr, nullptr, {}, {}},
        {"About", "Help", QStyle::SP_MessageBoxQuestion, [this] { about(); }},
    };
    int index = 0;
    for (const Button& b : buttons) {
        ++index;
        QAction* a = nullptr;
        if (!b.key) {
            a = tbToolBar_->addSeparator();
        } else {
            a = tbToolBar_->addAction(style()->standardIcon(b.icon), QString());
            a->setObjectName(b.key);
            a->setProperty("key", QString::fromUtf8(b.key));
            a->setProperty("image", b.image);
            if (b.run) connect(a, &QAction::triggered, this, b.run);
        }
        a->setProperty("index", index);
    }
}

// The right-click menu of the toolbar and the status bar: the View menu's own items, so
// both places show and change the same state.
QMenu* MainWindow::createPopupMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName("ToolbarPopup");
    for (const char* name : {"mnuViewToolbar", "mnuViewStatusBar"}) menu->addAction(action(name));
    return menu;
}

}  // namespace rq::app
