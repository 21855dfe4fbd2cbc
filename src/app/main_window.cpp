#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/port_dialog.h"
#include "app/interchange.h"
#include "app/print_list_dialog.h"
#include "app/progress_dialog.h"
#include "codeplug/datafile.h"
#include "codeplug/defaults.h"
#include "i18n/captions.h"
#include "i18n/messages.h"
#include "ui/about.h"
#include "ui/prompter.h"
#include "ui/toolkit_language.h"

#include "editors/editors.h"
#include "link/qt/backups.h"
#include "link/qt/link_session.h"

namespace rq::app {

namespace {

constexpr int kTwipsPerPixel = 15;

using i18n::Msg;

// Mnemonic markers mean nothing in a tree or a tooltip.
QString withoutMnemonic(QString text) {
    text.replace("&&", QString(QChar(0x1)));
    text.remove('&');
    text.replace(QChar(0x1), "&");
    return text;
}

}  // namespace

// The link's messages and questions go through the program's one message interface.
class MainWindow::LinkPrompts final : public linkqt::LinkUi {
public:
    explicit LinkPrompts(MainWindow* w) : w_(w) {}
    int ask(const QString& text, int buttons, linkqt::LinkIcon icon) override {
        ui::Icon i = ui::Icon::None;
        switch (icon) {
        case linkqt::LinkIcon::None: i = ui::Icon::None; break;
        case linkqt::LinkIcon::Information: i = ui::Icon::Information; break;
        case linkqt::LinkIcon::Warning: i = ui::Icon::Warning; break;
        case linkqt::LinkIcon::Critical: i = ui::Icon::Critical; break;
        case linkqt::LinkIcon::Question: i = ui::Icon::Question; break;
        }
        QWidget* parent = w_->progress_ ? static_cast<QWidget*>(w_->progress_) : w_;
        return ui::prompter().show(parent, text, buttons, i);
    }
    void startRelease(const QString& versionTag) override { w_->StartVersionProgram(versionTag); }

private:
    MainWindow* w_;
};

MainWindow::MainWindow(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
    setObjectName("frmMain");
    setWindowIcon(QIcon(ui::ProgramIcon(32)));
    linkPrompts_ = std::make_unique<LinkPrompts>(this);

    chooseOpenFile = [this](const QString& filter, const QString& current) {
        return QFileDialog::getOpenFileName(this, QString(), QFileInfo(current).absolutePath(), filter);
    };
    chooseSaveFile = [this](const QString& filter, const QString& current) {
        return QFileDialog::getSaveFileName(this, QString(), current, filter);
    };
    startProgram = [](const QString& program) { return QProcess::startDetached(program, {}); };
    endProgram = [] { QCoreApplication::exit(0); };

    buildMenus();
    buildToolbar();
    buildPanel();
    buildStatusBar();

    // The link's reply timers live with the link session; these keep their names and
    // intervals for the windows that look for them.
    waitTimer_ = new QTimer(this);
    waitTimer_->setObjectName("WaitTimer");
    waitTimer_->setInterval(300);
    timerEnd_ = new QTimer(this);
    timerEnd_->setObjectName("TimerEnd");
    timerEnd_->setInterval(300);
    timerWrite_ = new QTimer(this);
    timerWrite_->setObjectName("TimerWrite");
    timerWrite_->setInterval(20);
    timerWrite_->setSingleShot(true);
    connect(timerWrite_, &QTimer::timeout, this, &MainWindow::startWrite);
    timerReNew_ = new QTimer(this);
    timerReNew_->setObjectName("TimerReNew");
    timerReNew_->setInterval(200);
    timerReNew_->setSingleShot(true);
    connect(timerReNew_, &QTimer::timeout, this, &MainWindow::startNewDocument);

    // Load: position, the hidden items (hidden as they are built), captions, tree and the
    // first document.
    dragging_ = false;
    restorePosition();
    applyCaptions();
    rebuildTree();
    startInitialDocument();
}

MainWindow::~MainWindow() = default;

linkqt::GuardedExchange* MainWindow::session() const { return session_.data(); }
ProgressDialog* MainWindow::progressWindow() const { return progress_.data(); }

QString MainWindow::caption(const char* key) const {
    return QString::fromStdString(i18n::Caption(key, ctx_.settings.CurrentLanguage));
}

QString MainWindow::message(int msg) const {
    return QString::fromStdString(i18n::Text(static_cast<Msg>(msg), ctx_.settings.CurrentLanguage));
}

QAction* MainWindow::action(const char* name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

// ----------------------------------------------------------------------------- building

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
        if constexpr (!std::is_same_v<decltype(slot), std::nullptr_t>)
            connect(a, &QAction::triggered, this, slot);
        actions_[name] = a;
        return a;
    };

    QMenu* file = addMenu("mnuFile");
    addItem(file, "mnuFileNew", &MainWindow::fileNew)->setShortcut(QKeySequence("Ctrl+N"));
    addItem(file, "mnuFileOpen", &MainWindow::fileOpen)->setShortcut(QKeySequence("Ctrl+O"));
    addItem(file, "mnuFileSave", [this] { fileSave(); });
    addItem(file, "mnuFileSaveAs", [this] { fileSaveAs(); });
    file->addSeparator();
    addItem(file, "mnuFileImportCsv", [this] { ImportChannelsCommand(*this); });
    addItem(file, "mnuFileExportCsv", [this] { ExportChannelsCommand(*this); });
    addItem(file, "mnuFileCompare", [this] { CompareCommand(*this); });
    addItem(file, "mnuFilePrint", nullptr, false);
    file->addSeparator();
    file->addSeparator();
    addItem(file, "mnuFileExit", [this] { close(); });

    QMenu* edit = addMenu("mnuEdit");
    addItem(edit, "mnuChannelInfo", [this] { openOrFocus("frmCommChInfo"); });
    edit->addSeparator();
    addItem(edit, "mnuOptFeature", [this] { openOrFocus("FrmOptFeatures"); });
    for (const char* hidden : {"mnuKeyAssign", "mnuScanInfo", "mnuDTMF", "mnuFleetSync", "mnuTestFreq"})
        addItem(edit, hidden, nullptr, false);
    edit->addSeparator();
    edit->addSeparator();
    addItem(edit, "mnuEmbeddedMsg", [this] { openOrFocus("FrmEmbMsg"); });
    addItem(edit, "mnuEMG", &MainWindow::readIdentityFromRadio);

    QMenu* model = addMenu("mnuModel");
    model->menuAction()->setVisible(false);

    QMenu* program = addMenu("mnuProgram");
    addItem(program, "mnuReadFromRadio", &MainWindow::readFromRadio);
    addItem(program, "mnuWriteToRadio", &MainWindow::writeToRadio);
    addItem(program, "mnuTestMode", nullptr, false);
    addItem(program, "mnuBatchWrite", nullptr, false);

    QMenu* set = addMenu("mnuSet");
    addItem(set, "mnuComm", &MainWindow::commSettings);
    addItem(set, "MnuInitial", &MainWindow::initialSetting);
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

    QMenu* tools = addMenu("mnuTools");
    addItem(tools, "mnuRadioInfo", nullptr, false);
    addItem(tools, "mnuLanguageSetup", nullptr, false);
    tools->menuAction()->setVisible(false);

    QMenu* view = addMenu("mnuView");
    QAction* tree = addItem(view, "mnuTreeView", [this] {
        picture1_->setVisible(!picture1_->isVisible());
        action("mnuTreeView")->setChecked(picture1_->isVisible());
        commandMove_->setVisible(picture1_->isVisible());
    });
    view->addSeparator();
    QAction* toolbar = addItem(view, "mnuViewToolbar", [this] {
        tbToolBar_->setVisible(action("mnuViewToolbar")->isChecked());
    });
    QAction* status = addItem(view, "mnuViewStatusBar", [this] {
        statusBar()->setVisible(action("mnuViewStatusBar")->isChecked());
    });
    for (QAction* a : {tree, toolbar, status}) {
        a->setCheckable(true);
        a->setChecked(true);
    }

    QMenu* window = addMenu("mnuWindow");
    addItem(window, "mnuWindowCascade", [this] { mdi_->cascadeSubWindows(); });
    addItem(window, "mnuWindowTile", [this] { mdi_->tileSubWindows(); }, false);
    addItem(window, "mnuWindowArrange", nullptr, false);
    window->addSeparator();
    addItem(window, "mnuCloseAll", &MainWindow::closeAllChildren);
    window->addSeparator();
    connect(window, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);

    QMenu* help = addMenu("mnuHelp");
    addItem(help, "mnuHelpContents", nullptr, false);
    help->addSeparator();
    addItem(help, "mnuHelpAbout", &MainWindow::about);
}

void MainWindow::buildToolbar() {
    tbToolBar_ = addToolBar("tbToolBar");
    tbToolBar_->setObjectName("tbToolBar");
    tbToolBar_->setMovable(false);
    tbToolBar_->setIconSize(QSize(24, 24));
    struct Button {
        const char* key;
        const char* image;
        QStyle::StandardPixmap icon;
        std::function<void()> run;
    };
    const Button buttons[] = {
        {"新建", "New", QStyle::SP_FileIcon, [this] { toolbarNew(); }},
        {"打开", "Open", QStyle::SP_DialogOpenButton, [this] { fileOpen(); }},
        {"保存", "Save", QStyle::SP_DialogSaveButton, [this] { fileSave(); }},
        {nullptr, nullptr, {}, {}},
        {"打印", "Print", QStyle::SP_FileDialogDetailedView, [this] { printList(); }},
        {nullptr, nullptr, {}, {}},
        {"ReadRadio", "Read", QStyle::SP_ArrowDown, [this] { readFromRadio(); }},
        {"CommSet", "Comm", QStyle::SP_DriveNetIcon, [this] { commSettings(); }},
        {"WriteRadio", "Write", QStyle::SP_ArrowUp, [this] { writeToRadio(); }},
        {nullptr, nullptr, {}, {}},
        {"MWriteRadio", "MWrite", QStyle::SP_BrowserReload, {}},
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
        if (index == 11) a->setVisible(false);  // batch writing is never offered
    }
}

void MainWindow::buildPanel() {
    picture1_ = new QFrame;
    picture1_->setObjectName("Picture1");
    picture1_->setFrameShape(QFrame::NoFrame);
    picture1_->setMinimumWidth(300 / kTwipsPerPixel);
    picture1_->setFixedWidth(200);

    frame1_ = new QFrame(picture1_);
    frame1_->setObjectName("Frame1");
    frame1_->setFrameShape(QFrame::StyledPanel);

    toolbar1_ = new QToolBar(frame1_);
    toolbar1_->setObjectName("Toolbar1");
    toolbar1_->setIconSize(QSize(12, 12));
    QWidget* spacer = new QWidget(toolbar1_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar1_->addWidget(spacer);
    QAction* hide = toolbar1_->addAction(style()->standardIcon(QStyle::SP_TitleBarCloseButton), QString());
    hide->setObjectName("删除");
    hide->setProperty("key", QString::fromUtf8("删除"));
    hide->setProperty("image", "Close");
    connect(hide, &QAction::triggered, this, [this] {
        picture1_->setVisible(false);
        commandMove_->setVisible(false);
        action("mnuTreeView")->setChecked(false);
    });

    tree_ = new QTreeWidget(frame1_);
    tree_->setObjectName("TreeView1");
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { onTreeClicked(item); });

    label1_ = new QLabel(picture1_);
    label1_->setObjectName("Label1");
    label1_->setVisible(false);

    auto* frameLayout = new QVBoxLayout(frame1_);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(toolbar1_);
    frameLayout->addWidget(tree_, 1);
    auto* panelLayout = new QVBoxLayout(picture1_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(frame1_);

    commandMove_ = new QPushButton;
    commandMove_->setObjectName("CommandMove");
    commandMove_->setFixedWidth(5);
    commandMove_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    commandMove_->setCursor(Qt::SizeHorCursor);
    commandMove_->setFocusPolicy(Qt::NoFocus);
    commandMove_->setFlat(true);
    commandMove_->installEventFilter(this);

    mdi_ = new QMdiArea;
    mdi_->setObjectName("MDIClient");
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picture1_);
    layout->addWidget(commandMove_);
    layout->addWidget(mdi_, 1);
    setCentralWidget(central);
}

void MainWindow::buildStatusBar() {
    QStatusBar* sb = statusBar();
    sb->setObjectName("sbStatusBar");
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel;
        panels_[i]->setObjectName(QString("Panel%1").arg(i + 1));
        panels_[i]->setFrameShape(QFrame::StyledPanel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        panels_[i]->setContentsMargins(4, 0, 4, 0);
        sb->addPermanentWidget(panels_[i], i == 0 ? 1 : 0);
    }
    clock_ = new QTimer(this);
    clock_->setObjectName("StatusClock");
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &MainWindow::updateClock);
    clock_->start();
    updateClock();
}

void MainWindow::updateClock() {
    const QLocale locale;
    panels_[3]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    panels_[4]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

void MainWindow::updatePortPanel() {
    const QString& port = ctx_.settings.comPort;
    QString text;
    if (port == "sim")
        text = caption("FrmComSet.SimulatedRadio");
    else if (port.startsWith("COM") && SettingFromPort(port) != port)
        text = caption("PortCaption") + SettingFromPort(port);
    else
        text = caption("PortCaption") + " " + port;
    panels_[2]->setText(text);
}

// ----------------------------------------------------------------------------- captions

void MainWindow::applyCaptions() {
    const Document& doc = ctx_.doc;
    updatePortPanel();
    panels_[1]->setText(QString::fromStdString(doc.CurrentModel + "[" + doc.CurrentBand + "]"));
    loadBackground();
    setWindowTitle(captionTitle());
    for (auto& [name, m] : menus_) m->setTitle(caption(name.toUtf8().constData()));
    for (auto& [name, a] : actions_) a->setText(caption(name.toUtf8().constData()));
    label1_->setText(caption("Label1"));
    const std::pair<const char*, const char*> tips[] = {
        {"新建", "mnuFileNew"},        {"打开", "mnuFileOpen"},       {"保存", "mnuFileSave"},
        {"打印", "mnuFilePrint"},      {"ReadRadio", "mnuReadFromRadio"}, {"CommSet", "mnuComm"},
        {"WriteRadio", "mnuWriteToRadio"}, {"About", "mnuHelpAbout"}};
    for (const auto& [key, menu] : tips)
        for (QAction* a : tbToolBar_->actions())
            if (a->objectName() == QString::fromUtf8(key)) a->setToolTip(withoutMnemonic(caption(menu)));
    for (QAction* a : toolbar1_->actions())
        if (a->objectName() == QString::fromUtf8("删除")) a->setToolTip(caption("Toolbar1.tooltip"));
}

void MainWindow::rebuildTree() {
    tree_->clear();
    auto* root = new QTreeWidgetItem(tree_, QStringList(label1_->text()));
    root->setData(0, Qt::UserRole, "N0");
    const std::pair<const char*, const char*> nodes[] = {
        {"N1", "mnuChannelInfo"}, {"N2", "mnuOptFeature"}, {"N8", "mnuEmbeddedMsg"}, {"N9", "mnuEMG"}};
    for (const auto& [key, menu] : nodes) {
        auto* item = new QTreeWidgetItem(root, QStringList(withoutMnemonic(caption(menu))));
        item->setData(0, Qt::UserRole, key);
    }
    root->setExpanded(true);
}

void MainWindow::onTreeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    const QString key = item->data(0, Qt::UserRole).toString();
    if (key == "N1") openOrFocus("frmCommChInfo");
    else if (key == "N2") openOrFocus("FrmOptFeatures");
    else if (key == "N8") openOrFocus("FrmEmbMsg");
    else if (key == "N9") readIdentityFromRadio();
}

void MainWindow::applyLanguage() {
    ui::SetToolkitLanguage(ctx_.settings.CurrentLanguage);
    applyCaptions();
    rebuildTree();
}

QString MainWindow::documentTitle() const {
    const Document& doc = ctx_.doc;
    return QString::fromStdString(doc.CurrentModel + "[" + doc.CurrentBand + "][") + caption("FileName") +
           ":" + QFileInfo(QString::fromStdString(doc.fileName)).fileName() + "]";
}

QString MainWindow::captionTitle() const {
    const Document& doc = ctx_.doc;
    return QString::fromStdString("Omvarde[" + doc.CurrentBand + "][") + caption("FileName") + ":" +
           QFileInfo(QString::fromStdString(doc.fileName)).fileName() + "]";
}

void MainWindow::setDocumentTitle() { setWindowTitle(documentTitle()); }

void MainWindow::loadBackground() {
    const QPixmap pic(ctx_.paths.pictureFile(QString("PIC/BK_%1.jpg").arg(ctx_.settings.CurrentLanguage)));
    if (pic.isNull() || pic.width() < 3 || pic.height() < 3) {
        mdi_->setBackground(palette().brush(QPalette::Dark));
        return;
    }
    // The tile leaves out the picture's one-pixel border.
    mdi_->setBackground(QBrush(pic.copy(1, 1, pic.width() - 2, pic.height() - 2)));
}

// ----------------------------------------------------------------------------- windows

QWidget* MainWindow::child(const QString& name) const {
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name) return sub->widget();
    return nullptr;
}

QWidget* MainWindow::openOrFocus(const QString& name) {
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == name) {
            mdi_->setActiveSubWindow(sub);
            sub->widget()->setFocus();
            return sub->widget();
        }
    }
    QWidget* w = editors::CreateEditor(name, ctx_.doc, ctx_.settings.CurrentLanguage, nullptr);
    // A band change in the grid asks for a new document of that band, made shortly after
    // the grid's own handler has returned.
    if (auto* grid = qobject_cast<editors::ChannelWindow*>(w))
        connect(grid, &editors::ChannelWindow::newDocumentRequested, this, &MainWindow::onNewDocumentRequested);
    QMdiSubWindow* sub = mdi_->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(windowIcon());
    w->show();
    sub->show();
    mdi_->cascadeSubWindows();
    mdi_->setActiveSubWindow(sub);
    return w;
}

void MainWindow::commitPendingEdits() {
    for (QMdiSubWindow* sub : mdi_->subWindowList()) editors::CommitPendingEdit(sub->widget());
}

void MainWindow::closeAllChildren() {
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        sub->hide();
        mdi_->removeSubWindow(sub);
        sub->deleteLater();
    }
}

void MainWindow::fillWindowMenu() {
    QMenu* window = menus_["mnuWindow"];
    for (QAction* a : windowListActions_) {
        window->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    int n = 0;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        QAction* a = window->addAction(QString("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub) mdi_->setActiveSubWindow(sub);
        });
        windowListActions_ << a;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == commandMove_) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            dragging_ = true;
            dragStartX_ = static_cast<QMouseEvent*>(e)->globalPosition().toPoint().x();
            return true;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            return true;
        case QEvent::MouseMove:
            if (dragging_) {
                const int x = static_cast<QMouseEvent*>(e)->globalPosition().toPoint().x();
                const int before = picture1_->width();
                dragSplitter(x - dragStartX_);
                dragStartX_ += picture1_->width() - before;
            }
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::dragSplitter(int dx) {
    const int width = picture1_->width() + dx;
    if (width * kTwipsPerPixel < 300 || width > centralWidget()->width()) return;
    picture1_->setFixedWidth(width);
}

// ----------------------------------------------------------------------------- window events

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) onActivated();
    return QMainWindow::event(e);
}

void MainWindow::onActivated() {
    AppSettings& s = ctx_.settings;
    if (s.CurrentLanguage == s.lastAppliedLanguage) return;
    s.lastAppliedLanguage = s.CurrentLanguage;
    applyLanguage();
    closeAllChildren();
    openOrFocus("frmCommChInfo");
    mdi_->cascadeSubWindows();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    loadBackground();
}

void MainWindow::restorePosition() {
    QSettings store(ctx_.positionStore, QSettings::IniFormat);
    store.beginGroup("Settings");
    auto twips = [&store](const char* key, int fallback) {
        bool ok = false;
        const int v = store.value(key).toString().toInt(&ok);
        return ok ? v : fallback;
    };
    const int left = twips("MainLeft", 100), top = twips("MainTop", 100);
    const int width = twips("MainWidth", 14500), height = twips("MainHeight", 10500);
    move(left / kTwipsPerPixel, top / kTwipsPerPixel);
    resize(qMax(width / kTwipsPerPixel, 200), qMax(height / kTwipsPerPixel, 150));
}

void MainWindow::savePosition() {
    if (isMinimized()) return;
    QSettings store(ctx_.positionStore, QSettings::IniFormat);
    store.beginGroup("Settings");
    store.setValue("MainLeft", QString::number(x() * kTwipsPerPixel));
    store.setValue("MainTop", QString::number(y() * kTwipsPerPixel));
    store.setValue("MainWidth", QString::number(width() * kTwipsPerPixel));
    store.setValue("MainHeight", QString::number(height() * kTwipsPerPixel));
    store.endGroup();
    store.sync();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (session_) {
        // An exchange is running; its progress window is what the user should close.
        e->ignore();
        return;
    }
    if (!saveChangesFirst()) {
        e->ignore();
        return;
    }
    savePosition();
    e->accept();
}

// ----------------------------------------------------------------------------- documents

void MainWindow::startNewDocumentSoon() { timerReNew_->start(); }

void MainWindow::startNewDocument() { startUntitledDocument(TemplateKind::NewDocument); }

void MainWindow::startInitialDocument() { startUntitledDocument(TemplateKind::Initialise); }

void MainWindow::startUntitledDocument(TemplateKind kind) {
    closeAllChildren();
    StartFromTemplate(ctx_.doc, kind, ctx_.paths.dataFolder().toStdString());
    ctx_.doc.fileName = "new.dat";
    ctx_.doc.untitled = true;
    applyLanguage();
    openOrFocus("frmCommChInfo");
    setDocumentTitle();
    mdi_->cascadeSubWindows();
}

bool MainWindow::saveChangesFirst() {
    commitPendingEdits();
    if (!RecordIsModified(ctx_.doc)) return true;
    const int answer =
        ui::ask(this, message(int(Msg::SaveQuestion)), ui::Yes | ui::No | ui::Cancel, ui::Icon::Warning);
    if (answer == ui::No) return true;
    if (answer != ui::Yes) return false;
    // Yes is the answer to "save it now?": a document with a file of its own goes there
    // without the overwrite question of Save.
    return ctx_.doc.untitled ? fileSaveAs() : saveToCurrentFile();
}

void MainWindow::initialSetting() {
    if (!saveChangesFirst()) return;
    closeAllChildren();
    StartFromTemplate(ctx_.doc, TemplateKind::Initialise, ctx_.paths.dataFolder().toStdString());
    openOrFocus("frmCommChInfo");
    mdi_->cascadeSubWindows();
}

void MainWindow::onNewDocumentRequested(int bandIndex) {
    // The question comes while the record still has its own band, so that Yes saves it
    // as it is.
    if (!saveChangesFirst()) {
        // The grid's band selector goes back to the band in force.
        editors::ReloadFromDocument(child("frmCommChInfo"));
        return;
    }
    SetCurrentBand(ctx_.doc, BandTextOf(bandIndex));
    startNewDocumentSoon();
}

void MainWindow::fileNew() {
    if (ui::ask(this, message(int(Msg::ClearAll)), ui::Ok | ui::Cancel, ui::Icon::Warning) != ui::Ok) return;
    if (!saveChangesFirst()) return;
    startNewDocument();
}

void MainWindow::toolbarNew() {
    if (!saveChangesFirst()) return;
    startNewDocument();
}

QString MainWindow::fileFilter() const { return message(int(Msg::DataFileLabel)) + " (*.dat)"; }

void MainWindow::fileOpen() {
    if (!saveChangesFirst()) return;
    const QString path = chooseOpenFile(fileFilter(), QString::fromStdString(ctx_.doc.fileName));
    if (path.isEmpty()) return;
    loadDataFile(path);
}

void MainWindow::loadDataFile(const QString& path) {
    // The file is checked before anything is closed, so a refused file leaves the
    // windows as they were.
    const LoadResult r = LoadDataFile(ctx_.doc, path.toStdString(), ctx_.versions);
    const int lang = ctx_.settings.CurrentLanguage;
    switch (r.status) {
    case LoadResult::Status::Loaded:
        break;
    case LoadResult::Status::Incompatible:
        if (ui::ask(this, QString::fromStdString(r.MessageText(lang)), ui::Yes | ui::No, ui::Icon::Question) ==
            ui::Yes)
            StartVersionProgram(QString::fromStdString(r.tag));
        return;
    default:
        ui::inform(this, QString::fromStdString(r.MessageText(lang)),
                   r.status == LoadResult::Status::FileError ? ui::Icon::Critical : ui::Icon::Warning);
        return;
    }
    closeAllChildren();
    openOrFocus("frmCommChInfo");
    setDocumentTitle();
    applyLanguage();
    mdi_->cascadeSubWindows();
}

bool MainWindow::saveToCurrentFile() {
    if (!SaveDataFile(ctx_.doc, ctx_.doc.fileName)) {
        ui::inform(this, message(int(Msg::FileError)), ui::Icon::Critical);
        return false;
    }
    setDocumentTitle();
    return true;
}

bool MainWindow::fileSave() {
    commitPendingEdits();
    if (ctx_.doc.untitled) return fileSaveAs();
    const QString name = QFileInfo(QString::fromStdString(ctx_.doc.fileName)).fileName();
    if (ui::ask(this, "\"" + name + "\"" + message(int(Msg::OverwriteQuestion)), ui::Ok | ui::Cancel,
                ui::Icon::Question) != ui::Ok)
        return false;
    return saveToCurrentFile();
}

bool MainWindow::fileSaveAs() {
    commitPendingEdits();
    const QString path = chooseSaveFile(fileFilter(), QString::fromStdString(ctx_.doc.fileName));
    if (path.isEmpty()) return false;
    const std::string previous = ctx_.doc.fileName;
    ctx_.doc.fileName = path.toStdString();
    if (!saveToCurrentFile()) {
        ctx_.doc.fileName = previous;
        return false;
    }
    return true;
}

void MainWindow::printList() {
    auto* dlg = new PrintListDialog(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    ConnectPrintList(*dlg, *this, identityRead_);
    dlg->open();
}

void MainWindow::commSettings() {
    auto* dlg = new PortDialog(ctx_.settings, ctx_.paths.settingsFile(), ctx_.settings.CurrentLanguage, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->open();
}

void MainWindow::about() {
    ui::AboutBox* box = ui::CreateAboutBox(ctx_.settings.CurrentLanguage, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void MainWindow::StartVersionProgram(const QString& tag) {
    const std::string release = ctx_.versions.ReleaseForTag(tag.toStdString());
    // The release names a folder beside this one; anything but a version tag could
    // point the program start somewhere else.
    if (release.empty() || !IsVersionTag(release) || release.find_first_of("/\\.") != std::string::npos) {
        ui::inform(this, message(int(Msg::NoSuchRelease)), ui::Icon::Warning);
        return;
    }
    const QString program = ctx_.paths.settingsRoot + "/" + QString::fromStdString(release) + "/" +
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (!QFileInfo(program).isFile() || !startProgram(program)) {
        ui::inform(this, caption("ProgramMissing") + "\n" + QDir::toNativeSeparators(program),
                   ui::Icon::Warning);
        return;
    }
    // Leaving the event loop ends the program; a running exchange closes its port as the
    // main window and its session are destroyed.
    endProgram();
}

// ----------------------------------------------------------------------------- radio

void MainWindow::readFromRadio() {
    if (!saveChangesFirst()) return;
    if (session_) return;
    if (!beginExchange(1)) return;
    progress_ = new ProgressDialog(1, ctx_.settings.CurrentLanguage, this);
    connect(progress_, &ProgressDialog::stopRequested, this, [this] {
        if (session_) session_->requestStop();
    });
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->show();
    startSession();
}

void MainWindow::writeToRadio() {
    if (session_) return;
    // A value still being typed in an editor belongs in the record that is written.
    commitPendingEdits();
    timerWrite_->start();
}

void MainWindow::startWrite() {
    timerWrite_->stop();
    if (session_) return;
    if (!beginExchange(2)) return;
    progress_ = new ProgressDialog(2, ctx_.settings.CurrentLanguage, this);
    connect(progress_, &ProgressDialog::stopRequested, this, [this] {
        if (session_) session_->requestStop();
    });
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->show();
    startSession();
}

void MainWindow::readIdentityFromRadio() {
    if (session_) return;
    if (!beginExchange(3)) return;
    startSession();
}

bool MainWindow::beginExchange(int mode) {
    commMode_ = mode;
    // Every read and write is kept in the backups folder; a write reads the radio first.
    linkqt::GuardOptions guard;
    guard.verify = VerifyWrites(ctx_.positionStore);
    guard.backupBeforeWrite = BackupBeforeWriting(ctx_.positionStore);
    // The radio's present contents came from this run's last read of it or write to it,
    // and that backup exists: the engine refuses a radio of another model or band before
    // the first frame, so the write goes to the radio the backup is of.
    if (mode == 2 && keptRadio_ && keptRadio_->port == ctx_.settings.comPort &&
        keptRadio_->model == ctx_.doc.CurrentModelType && keptRadio_->band == ctx_.doc.CurrentBand &&
        QFileInfo::exists(keptRadio_->image))
        guard.keptBackup = keptRadio_->image;
    auto* s = new linkqt::GuardedExchange(ctx_.doc, *linkPrompts_, ctx_.settings.CurrentLanguage, guard,
                                          [this](linkqt::LinkSession& one) {
        one.setPort({ctx_.settings.comPort, ctx_.settings.Handshaking, ctx_.settings.StopBit});
        if (!ctx_.simMemoryPath.isEmpty()) one.setSimMemoryPath(ctx_.simMemoryPath);
        one.setVersionTest([this](const QString& tag) { return ctx_.versions.IsCompatible(kDataVersion, tag.toStdString()); });
    }, this);
    const auto op = static_cast<linkqt::LinkSession::Operation>(mode);
    if (!s->openLink(op) || (mode != 3 && !s->confirm())) {
        delete s;
        commMode_ = 0;
        return false;
    }
    connect(s, &linkqt::GuardedExchange::progress, this, [this](int percent) {
        if (progress_ && progress_->isVisible()) progress_->setPercent(percent);
    });
    connect(s, &linkqt::GuardedExchange::searching, this, [this](bool active) {
        if (progress_) progress_->setSearching(active);
    });
    connect(s, &linkqt::GuardedExchange::settingsFound, this, [this](const linkqt::PortSettings& found) {
        ctx_.settings.comPort = found.port;
        ctx_.settings.Handshaking = found.handshaking;
        ctx_.settings.StopBit = found.stopBits;
        SaveLinkSettings(ctx_.paths.settingsFile(), ctx_.settings);
        updatePortPanel();
    });
    connect(s, &linkqt::GuardedExchange::aboutToApplyRead, this, &MainWindow::closeAllChildren);
    connect(s, &linkqt::GuardedExchange::finished, this, &MainWindow::onExchangeFinished);
    session_ = s;
    return true;
}

void MainWindow::startSession() {
    if (session_) session_->start();
}

void MainWindow::rememberRadio(int mode, bool ok) {
    if (mode == 2 && !ok) {
        // What the radio holds now is known to no backup.
        keptRadio_.reset();
        return;
    }
    if (!ok || (mode != 1 && mode != 2)) return;
    const QList<linkqt::BackupFiles> made = session_->backups();
    if (made.isEmpty()) return;
    // A read's backup, or the image a write sent.
    keptRadio_ =
        KeptRadio{session_->port().port, ctx_.doc.CurrentModelType, ctx_.doc.CurrentBand, made.last().image};
}

// The link shows "Read Data Completed." / "Write Data Completed." itself once this has
// returned, so the message comes up over the reopened windows.
void MainWindow::onExchangeFinished(bool ok) {
    const int mode = commMode_;
    commMode_ = 0;
    if (progress_) {
        progress_->allowClose();
        progress_->close();
        progress_->deleteLater();
        progress_ = nullptr;
    }
    if (session_) {
        rememberRadio(mode, ok);
        session_->deleteLater();
        session_ = nullptr;
    }
    if (ok && mode == 1) {
        // The editors were closed before the image was decoded into the record.
        ctx_.doc.fileName = "new.dat";
        ctx_.doc.untitled = true;
        applyLanguage();
        openOrFocus("frmCommChInfo");
        mdi_->cascadeSubWindows();
    } else if (ok && mode == 3) {
        identityRead_ = true;
        auto* emg = new editors::IdentityWindow(ctx_.doc.identity, QString::fromStdString(ctx_.doc.CurrentBand),
                                        ctx_.settings.CurrentLanguage, this);
        emg->setAttribute(Qt::WA_DeleteOnClose);
        emg->open();
    }
    emit exchangeFinished(mode, ok);
}

}  // namespace rq::app
