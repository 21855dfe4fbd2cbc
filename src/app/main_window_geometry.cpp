// The main window's place and size: the stored position, the first size that gives the
// child windows room on the screen at hand, and the child windows kept inside the area.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

#include "app/main_window.h"
#include "editors/editors.h"

namespace rq::app {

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
    firstRun_ = !store.contains("MainWidth") || !store.contains("MainHeight");
    move(left / kTwipsPerPixel, top / kTwipsPerPixel);
    resize(qMax(width / kTwipsPerPixel, 200), qMax(height / kTwipsPerPixel, 150));
    if (firstRun_) return;
    // Stored on a larger screen (a monitor since unplugged, a lower resolution), the window
    // would reach past the screen's edge with its buttons, its status bar and the child
    // windows' Close buttons out of reach: it is brought within the screen it is on.
    const QScreen* on = QGuiApplication::screenAt(geometry().center());
    if (!on) on = QGuiApplication::primaryScreen();
    if (on) keepOnScreen(on->availableGeometry());
}

void MainWindow::fitToScreen(const QRect& available) {
    // Room the child windows ask for: the grid at the top left, the options window one
    // cascade step further in, each in its sub-window frame.
    QSize children;
    QSize frame;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        children = children.expandedTo(sub->sizeHint());
        if (sub->widget()) frame = sub->sizeHint() - sub->widget()->sizeHint();
    }
    const std::unique_ptr<QWidget> options(
        editors::CreateEditor(editors::Editor::Options, ctx_.doc, ctx_.settings.CurrentLanguage, nullptr));
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    if (options) children = children.expandedTo(options->sizeHint() + frame + QSize(step, step));

    // The window manager's title bar and border come on top of the window's own size.
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const QSize decoration(2 * border, step + 2 * border);
    const QSize room = available.size() - decoration;

    const int mdiFrame = 2 * mdi_->frameWidth();
    // On a narrow screen the navigation panel gives up width down to what its tree needs.
    int panel = kPanelWidth;
    const int spare = room.width() - children.width() - splitter_->handleWidth() - mdiFrame;
    if (spare < panel) {
        int tree = 0;
        for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
            int depth = 1;  // the root's own branch mark
            for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
            tree =
                qMax(tree, tree_->fontMetrics().horizontalAdvance((*it)->text(0)) + depth * tree_->indentation());
        }
        tree +=
            2 * tree_->frameWidth() + 2 * panelFrame_->frameWidth() + tree_->fontMetrics().averageCharWidth() * 2;
        panel = qBound(kMinPanelWidth, spare, kPanelWidth);
        panel = qMax(panel, qMin(tree, kPanelWidth));
        splitter_->setSizes({panel, 10000});
    }
    const QSize chrome(panel + splitter_->handleWidth() + mdiFrame,
                       menuBar()->sizeHint().height() + toolbar_->sizeHint().height() +
                           statusBar()->sizeHint().height() + mdiFrame);
    // The traditional first size, 14500 x 10500 twips, stays the least.
    const QSize least(14500 * logicalDpiX() / 1440, 10500 * logicalDpiY() / 1440);
    resize((children + chrome).expandedTo(least).boundedTo(room));
    // Kept on the screen, at the traditional place when it fits there.
    keepOnScreen(available);
}

void MainWindow::keepOnScreen(const QRect& available) {
    // The window manager's title bar and border come on top of the window's own size.
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const QSize decoration(2 * border, step + 2 * border);
    const QSize size = this->size().boundedTo(available.size() - decoration);
    if (size != this->size()) resize(size);
    const int x = qBound(available.left(), pos().x(), available.right() + 1 - size.width() - decoration.width());
    const int y = qBound(available.top(), pos().y(), available.bottom() + 1 - size.height() - decoration.height());
    move(x, y);
}

void MainWindow::cascade() {
    // A window just opened settles its layout first, so it is cascaded at its real size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    mdi_->cascadeSubWindows();
    fitChildrenToArea();
}

void MainWindow::fitChildrenToArea() {
    // The whole area, as it is once the child windows fit and its scroll bars are gone.
    const QRect area(QPoint(0, 0), mdi_->contentsRect().size());
    // Before the window is first shown the area has no size of its own yet.
    if (!isVisible() || area.isEmpty()) return;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        QRect g = sub->geometry();
        if (g.top() < area.top() || g.left() < area.left()) continue;
        const QSize least = sub->minimumSizeHint();
        if (g.bottom() > area.bottom()) g.setBottom(qMax(area.bottom(), g.top() + least.height() - 1));
        if (g.right() > area.right()) g.setRight(qMax(area.right(), g.left() + least.width() - 1));
        if (g != sub->geometry()) sub->setGeometry(g);
    }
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

}  // namespace rq::app
