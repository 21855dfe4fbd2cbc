#include "app/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <memory>

#include "app/document_commands.h"
#include "app/interchange.h"
#include "app/port_dialog.h"
#include "app/print_list_dialog.h"
#include "app/radio_commands.h"
#include "app/undo_commands.h"
#include "editors/editors.h"
#include "i18n/captions.h"
#include "i18n/messages.h"
#include "ui/about.h"
#include "ui/focus_cycle.h"
#include "ui/prompter.h"
#include "ui/toolkit_language.h"

namespace rq::app {

namespace {

using i18n::Msg;

}  // namespace

// Mnemonic markers mean nothing in a tree, a tooltip or a title; a Chinese caption's
// marker comes with its letter in brackets ("信道信息(&C)"), which goes with it.
QString WithoutMnemonic(QString text) {
    static const QRegularExpression bracketed(QStringLiteral("\\(&[^&]\\)"));
    text.remove(bracketed);
    text.replace("&&", QString(QChar(0x1)));
    text.remove('&');
    text.replace(QChar(0x1), "&");
    return text;
}

namespace {}  // namespace

QString FirstSuffixOf(const QString& filter) {
    const int star = filter.indexOf("*.");
    if (star < 0) return {};
    int end = star + 2;
    while (end < filter.size() && filter.at(end).isLetterOrNumber()) ++end;
    return filter.mid(star + 2, end - star - 2);
}

QString WithSuffix(const QString& path, const QString& suffix) {
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path.endsWith('.') ? path + suffix : path + '.' + suffix;
}

MainWindow::MainWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent),
      ctx_(ctx),
      documents_(new DocumentCommands(*this, ctx)),
      radio_(new RadioCommands(*this, ctx)),
      history_(new DocumentHistory(*this, ctx)) {
    setObjectName("frmMain");
    setWindowIcon(QIcon(ui::ProgramIcon(32)));

    chooseOpenFile = [this](const QString& title, const QString& filter, const QString& current) {
        return QFileDialog::getOpenFileName(this, title, QFileInfo(current).absolutePath(), filter);
    };
    chooseSaveFile = [this](const QString& title, const QString& filter, const QString& current) {
        QFileDialog dialog(this, title, current, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added before the dialog's own overwrite question, so that question names the
        // file that will be written.
        dialog.setDefaultSuffix(FirstSuffixOf(filter));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().constFirst();
    };
    startProgram = [](const QString& program) { return QProcess::startDetached(program, {}); };
    endProgram = [] { QCoreApplication::exit(0); };

    setAcceptDrops(true);
    buildMenus();
    buildToolbar();
    buildPanel();
    buildStatusBar();
    // The toolbar's buttons take the keyboard focus, so F6 and Tab can reach them.
    for (QToolButton* b : toolbar_->findChildren<QToolButton*>()) b->setFocusPolicy(Qt::TabFocus);
    ui::InstallFocusCycle(this, {
                                    [this]() -> QWidget* { return panel_->isVisible() ? tree_ : nullptr; },
                                    [this]() -> QWidget* { return toolbar_->isVisible() ? toolbar_ : nullptr; },
                                    [this]() -> QWidget* {
                                        QMdiSubWindow* w = mdi_->activeSubWindow();
                                        return w ? w->widget() : nullptr;
                                    },
                                });

    // Load: position, the hidden items (hidden as they are built), captions, tree and the
    // first document.
    restorePosition();
    applyCaptions();
    rebuildTree();
    documents_->startInitialDocument();
    if (firstRun_) fitToScreen(screen()->availableGeometry());
}

MainWindow::~MainWindow() = default;

QString MainWindow::caption(const char* key) const {
    return QString::fromStdString(i18n::Caption(key, ctx_.settings.CurrentLanguage));
}

QString MainWindow::message(int msg) const {
    return QString::fromStdString(i18n::Text(static_cast<Msg>(msg), ctx_.settings.CurrentLanguage));
}

QAction* MainWindow::action(MenuItem item) const {
    auto it = actions_.find(item);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::buildPanel() {
    panel_ = new QFrame;
    panel_->setObjectName("Picture1");
    panel_->setFrameShape(QFrame::NoFrame);
    panel_->setMinimumWidth(kMinPanelWidth);

    panelFrame_ = new QFrame(panel_);
    panelFrame_->setObjectName("Frame1");
    panelFrame_->setFrameShape(QFrame::StyledPanel);

    panelToolbar_ = new QToolBar(panelFrame_);
    panelToolbar_->setObjectName("Toolbar1");
    panelToolbar_->setIconSize(QSize(12, 12));
    QWidget* spacer = new QWidget(panelToolbar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    panelToolbar_->addWidget(spacer);
    hidePanel_ = panelToolbar_->addAction(style()->standardIcon(QStyle::SP_TitleBarCloseButton), QString());
    hidePanel_->setObjectName("删除");
    hidePanel_->setProperty("key", QString::fromUtf8("删除"));
    hidePanel_->setProperty("image", "Close");
    connect(hidePanel_, &QAction::triggered, this, [this] {
        panel_->setVisible(false);
        action(MenuItem::TreeView)->setChecked(false);
    });

    tree_ = new QTreeWidget(panelFrame_);
    tree_->setObjectName("TreeView1");
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { onTreeClicked(item); });
    // From the keyboard an entry opens with Enter or Space, as a click opens it.
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { onTreeClicked(item); });
    auto* spaceOpens = new QShortcut(QKeySequence(Qt::Key_Space), tree_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(spaceOpens, &QShortcut::activated, this, [this] { onTreeClicked(tree_->currentItem()); });

    rootLabel_ = new QLabel(panel_);
    rootLabel_->setObjectName("Label1");
    rootLabel_->setVisible(false);

    auto* frameLayout = new QVBoxLayout(panelFrame_);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(panelToolbar_);
    frameLayout->addWidget(tree_, 1);
    auto* panelLayout = new QVBoxLayout(panel_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(panelFrame_);

    mdi_ = new QMdiArea;
    mdi_->setObjectName("MDIClient");
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setMinimumWidth(1);

    // The handle hides with the panel; the window's extra width goes to the child area.
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(5);
    splitter_->addWidget(panel_);
    splitter_->addWidget(mdi_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->handle(1)->setObjectName("CommandMove");
    splitter_->setSizes({kPanelWidth, 10000});
    setCentralWidget(splitter_);
}

namespace {

// The first panel's hint (what the current cell holds, a note about what was stored) is
// often longer than the panel: it is cut at the last word that fits, marked with "…",
// and shown whole as the panel's tooltip. Chinese has no spaces: any place between two
// Chinese characters is a word's end.
class HintPanel final : public QLabel {
public:
    void setHint(const QString& text) {
        hint_ = text;
        setToolTip(text);
        fit();
    }
    const QString& hint() const { return hint_; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        fit();
    }

private:
    static bool IsWide(QChar c) { return c.unicode() >= 0x2E80; }
    void fit() {
        const QFontMetrics m = fontMetrics();
        const int room = contentsRect().width();
        // Until the window is shown the panel has no width of its own yet.
        if (!isVisible() || room <= 0 || m.horizontalAdvance(hint_) <= room) {
            setText(hint_);
            return;
        }
        const QString mark = QStringLiteral("\u2026");
        QString shown;
        for (qsizetype end = hint_.size(); end > 0; --end) {
            const QChar last = hint_.at(end - 1);
            const QChar next = end < hint_.size() ? hint_.at(end) : QChar(' ');
            const bool wordEnds = next.isSpace() || IsWide(last) || IsWide(next);
            if (!wordEnds || last.isSpace()) continue;
            QString candidate = hint_.left(end);
            while (!candidate.isEmpty() && candidate.back().isPunct()) candidate.chop(1);
            if (m.horizontalAdvance(candidate + mark) <= room) {
                shown = candidate + mark;
                break;
            }
        }
        // Not even the first word fits: the panel is too narrow for anything better.
        setText(shown.isEmpty() ? m.elidedText(hint_, Qt::ElideRight, room) : shown);
    }
    QString hint_;
};

}  // namespace

void MainWindow::buildStatusBar() {
    QStatusBar* sb = statusBar();
    sb->setObjectName("sbStatusBar");
    for (int i = 0; i < 5; ++i) {
        panels_[i] = i == 0 ? new HintPanel : new QLabel;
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
    // The date and time in the interface's language: a Chinese window with "13 Dec 2026"
    // in its corner reads as half translated. An English interface keeps the system's
    // English form (day or month first), or the plain "13 Dec 2026" on a system in another
    // language.
    QLocale locale;
    if (ctx_.settings.CurrentLanguage == i18n::Chinese) locale = QLocale(QLocale::Chinese, QLocale::China);
    else if (locale.language() != QLocale::English) locale = QLocale::c();
    panels_[3]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    panels_[4]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

void MainWindow::updatePortPanel() {
    const QString& port = ctx_.settings.comPort;
    QString text;
    if (port == "sim") text = caption("FrmComSet.SimulatedRadio");
    else if (port.startsWith("COM") && SettingFromPort(port) != port)
        text = caption("PortCaption") + SettingFromPort(port);
    else text = caption("PortCaption") + " " + port;
    panels_[2]->setText(text);
}

void MainWindow::showStatus(const QString& text) {
    auto* hint = static_cast<HintPanel*>(panels_[0]);
    hint->setHint(text);
    QTimer::singleShot(10000, hint, [hint, text] {
        if (hint->hint() == text) hint->setHint({});
    });
}

// ----------------------------------------------------------------------------- captions

void MainWindow::applyCaptions() {
    const Document& doc = ctx_.doc;
    updatePortPanel();
    updateClock();
    panels_[1]->setText(QString::fromStdString(doc.CurrentModel + "[" + doc.CurrentBand + "]"));
    loadBackground();
    setWindowTitle(captionTitle());
    for (auto& [id, m] : menus_) {
        m->setTitle(caption(ObjectName(id)));
        // An open menu is otherwise nameless to a screen reader, which then says its first
        // item without saying which menu the listener is in.
        m->setAccessibleName(WithoutMnemonic(m->title()));
    }
    for (auto& [id, a] : actions_) a->setText(caption(ObjectName(id)));
    rootLabel_->setText(caption("Label1"));
    history_->applyLanguage();
    // The name a screen reader or a window manager gives the toolbar.
    toolbar_->setWindowTitle(WithoutMnemonic(caption(ObjectName(MenuItem::ViewToolbar))));
    if (QAction* a = action(ctx_.settings.CurrentLanguage == i18n::Chinese ? MenuItem::LanguageChinese
                                                                           : MenuItem::LanguageEnglish))
        a->setChecked(true);
    for (const auto& [button, item] : toolbarButtons_) {
        // Icon-only buttons: the text is not drawn, but screen readers announce it.
        button->setText(WithoutMnemonic(caption(ObjectName(item))));
        button->setToolTip(button->text());
    }
    hidePanel_->setText(caption("Toolbar1.tooltip"));
    hidePanel_->setToolTip(hidePanel_->text());
}

void MainWindow::rebuildTree() {
    tree_->clear();
    auto* root = new QTreeWidgetItem(tree_, QStringList(rootLabel_->text()));
    root->setData(0, Qt::UserRole, kTreeRootKey);
    for (TreeEntry entry : kTreeEntries) {
        auto* item = new QTreeWidgetItem(root, QStringList(WithoutMnemonic(caption(ObjectName(ItemOf(entry))))));
        item->setData(0, Qt::UserRole, TreeKey(entry));
    }
    root->setExpanded(true);
}

void MainWindow::onTreeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    // An entry does what its menu item does; the root does nothing.
    const QString key = item->data(0, Qt::UserRole).toString();
    for (TreeEntry entry : kTreeEntries)
        if (key == QLatin1String(TreeKey(entry))) action(ItemOf(entry))->trigger();
}

void MainWindow::applyLanguage() {
    ui::SetToolkitLanguage(ctx_.settings.CurrentLanguage);
    applyCaptions();
    rebuildTree();
}

QString MainWindow::documentTitle() const {
    const Document& doc = ctx_.doc;
    return QString::fromStdString(doc.CurrentModel + "[" + doc.CurrentBand + "][") + caption("FileName") + ":" +
           QFileInfo(QString::fromStdString(doc.fileName)).fileName() + "]";
}

QString MainWindow::captionTitle() const {
    const Document& doc = ctx_.doc;
    return QString::fromStdString("Omvarde[" + doc.CurrentBand + "][") + caption("FileName") + ":" +
           QFileInfo(QString::fromStdString(doc.fileName)).fileName() + "]";
}

void MainWindow::showDocumentTitle() { setWindowTitle(documentTitle()); }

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

QWidget* MainWindow::child(editors::Editor editor) const {
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (editors::EditorOf(sub->widget()) == editor) return sub->widget();
    return nullptr;
}

QWidget* MainWindow::openOrFocus(editors::Editor editor) {
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (editors::EditorOf(sub->widget()) == editor) {
            mdi_->setActiveSubWindow(sub);
            ui::FocusFirstControl(sub->widget());
            return sub->widget();
        }
    }
    QWidget* w = editors::CreateEditor(editor, ctx_.doc, ctx_.settings.CurrentLanguage, nullptr);
    // A band change in the grid asks for a new document of that band, made shortly after
    // the grid's own handler has returned.
    if (auto* grid = qobject_cast<editors::ChannelWindow*>(w))
        connect(grid, &editors::ChannelWindow::newDocumentRequested, documents_,
                &DocumentCommands::onNewDocumentRequested);
    QMdiSubWindow* sub = mdi_->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(windowIcon());
    w->show();
    sub->show();
    cascade();
    mdi_->setActiveSubWindow(sub);
    ui::FocusFirstControl(w);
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
    QMenu* window = menus_[Menu::Window];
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

void MainWindow::dragSplitter(int dx) {
    const int width = panel_->width() + dx;
    if (width < kMinPanelWidth || width > splitter_->width()) return;
    const int total = splitter_->width() - splitter_->handleWidth();
    splitter_->setSizes({width, qMax(0, total - width)});
}

// ----------------------------------------------------------------------------- window events

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) onActivated();
    // Status tips (the grid's current cell, the item under the pointer) go to the first
    // panel, which has nothing else to show.
    if (e->type() == QEvent::StatusTip) {
        static_cast<HintPanel*>(panels_[0])->setHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    if (e->type() == QEvent::Show && !shownOnce_) {
        shownOnce_ = true;
        // Once the window has its real size, after the layout has settled.
        QTimer::singleShot(0, this, &MainWindow::fitChildrenToArea);
    }
    return QMainWindow::event(e);
}

void MainWindow::onActivated() {
    const AppSettings& s = ctx_.settings;
    if (s.CurrentLanguage != s.lastAppliedLanguage) showLanguage();
}

void MainWindow::chooseLanguage(i18n::Language language) {
    ctx_.settings.CurrentLanguage = language;
    SaveLanguage(ctx_.paths.settingsFile(), ctx_.settings);
    if (language != ctx_.settings.lastAppliedLanguage) showLanguage();
}

void MainWindow::showLanguage() {
    ctx_.settings.lastAppliedLanguage = ctx_.settings.CurrentLanguage;
    // The editors hold nothing of their own once their pending edit is stored, so
    // reopening them loses nothing and leaves the document as modified as it was.
    commitPendingEdits();
    applyLanguage();
    closeAllChildren();
    openOrFocus(editors::Editor::Channels);
    cascade();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    loadBackground();
}

namespace {
// The one local file a drop carries, if it is a data file or a channel list.
QString DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile()) return {};
    const QString path = data->urls().front().toLocalFile();
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "dat" || suffix == "csv" ? path : QString();
}
}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    if (!DroppedFile(e->mimeData()).isEmpty() && !radio_->session()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
    const QString path = DroppedFile(e->mimeData());
    if (path.isEmpty() || radio_->session()) return;
    e->acceptProposedAction();
    if (QFileInfo(path).suffix().toLower() == "csv") ImportChannelsFile(*this, path);
    else documents_->openRecent(path);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (radio_->session()) {
        // An exchange is running; its progress window is what the user should close.
        e->ignore();
        return;
    }
    if (!documents_->saveChangesFirst()) {
        e->ignore();
        return;
    }
    savePosition();
    e->accept();
}

void MainWindow::printList() {
    auto* dlg = new PrintListDialog(*this, radio_->identityRead(), this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->open();
}

void MainWindow::commSettings() {
    auto* dlg = new PortDialog(ctx_.settings, ctx_.paths.settingsFile(), ctx_.settings.CurrentLanguage, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // The status bar names the port the next exchange uses.
    connect(dlg, &QDialog::accepted, this, &MainWindow::updatePortPanel);
    dlg->open();
}

void MainWindow::about() {
    ui::AboutBox* box = ui::CreateAboutBox(ctx_.settings.CurrentLanguage, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace rq::app
