// The main window: menus, toolbar, tree, status bar, view toggles, splitter, child
// windows, position, about boxes, the port dialog and the print list.
#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

#include "app/port_dialog.h"
#include "app/print_list_dialog.h"
#include "app_fixture.h"
#include "codeplug/channel_fields.h"
#include "i18n/captions.h"

using namespace rq;
using rq::test::AppFixture;

namespace {

// Builds the settings text a fixture starts from: the first run already done and the interface
// language given as a number. In the tests below, 1 selects the English captions and 2 the Chinese
// ones. For example, LanguageIni(2) gives "[language]\nIsFirstRun=0\nCurrentLanguage=2\n".
QByteArray LanguageIni(int language) {
    return QByteArray("[language]\nIsFirstRun=0\nCurrentLanguage=") + QByteArray::number(language) + "\n";
}

// The visible entries of a menu: object names, "-" for a separator.
QStringList Entries(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        // Hidden actions are skipped, so the lists compared below hold only what appears in the
        // open menu. Hidden commands are checked separately, by name.
        if (!a->isVisible()) continue;
        out << (a->isSeparator() ? QString("-") : a->objectName());
    }
    return out;
}

// Looks among the top-level widgets for one of type T with the given object name, and returns the
// first that is visible, or nullptr. So a null result after a button press shows that the dialog
// has closed or hidden itself.
template <class T>
T* Open(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && w->objectName() == name && w->isVisible()) return t;
    return nullptr;
}

}  // namespace

// Each slot builds its own fixture and main window, so no window is shared between tests. Dialogs
// left open are closed by cleanup, and the port tests reset the lister they inject.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test function and so before any fixture builds a window.
    void initTestCase() { test::SetUpApplication(); }
    // Closes every top-level dialog a test left open and lets the events run, so that Open in a
    // later test cannot find a leftover box with the same name.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->close();
        QCoreApplication::processEvents();
    }

    // Each row names a menu or action and gives its expected caption in both languages. The
    // ampersand marks the mnemonic letter, so the captions must match with it included.
    void menuCaptionsInBothLanguages_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        const char* rows[][3] = {
            {"mnuFile", "&File", "文件(&F)"},
            {"mnuFileNew", "&New", "新建(&N)"},
            {"mnuFileOpen", "&Open", "打开(&O)"},
            {"mnuFileSave", "&Save", "保存(&S)"},
            {"mnuFileSaveAs", "Save &As", "另存为(&A)"},
            {"mnuFileExit", "E&xit", "退出(&X)"},
            {"mnuEdit", "&Edit", "编辑(&E)"},
            {"mnuChannelInfo", "&Channel Information", "信道信息(&C)"},
            {"mnuOptFeature", "&Option Features", "可选功能(&O)"},
            {"mnuEmbeddedMsg", "Local &Information", "本机信息(&I)"},
            {"mnuEMG", "Embedded &Message", "嵌入信息(&M)"},
            {"mnuProgram", "&Program", "编程(&P)"},
            {"mnuReadFromRadio", "&Read from Radio", "从对讲机读取数据(&R)"},
            {"mnuWriteToRadio", "&Write to Radio", "向对讲机写入数据(&W)"},
            {"mnuSet", "&Setup", "设置(&S)"},
            {"mnuComm", "&Communication Port", "通讯端口(&C)"},
            {"MnuInitial", "&Initial Setting", "初始化设置(&I)"},
            {"mnuView", "&View", "视图(&V)"},
            {"mnuTreeView", "Tree &View", "树视图(&V)"},
            {"mnuViewToolbar", "&Toolbar", "工具栏(&T)"},
            {"mnuViewStatusBar", "&Status Bar", "状态栏(&S)"},
            {"mnuWindow", "&Window", "窗口(&W)"},
            {"mnuWindowCascade", "&Cascade", "层叠(&C)"},
            {"mnuCloseAll", "Close All &Windows", "关闭所有窗口(&W)"},
            {"mnuHelp", "&Help", "帮助(&H)"},
            {"mnuHelpAbout", "&About Omvarde", "关于 Omvarde(&A)"},
        };
        // The object name doubles as the row's tag, so a failing row reports which menu or action
        // it was.
        for (const auto& r : rows) QTest::newRow(r[0]) << r[0] << QString(r[1]) << QString(r[2]);
    }
    void menuCaptionsInBothLanguages() {
        QFETCH(QString, name);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // Each language gets a fresh fixture, because the language comes from the settings text
        // the fixture starts with.
        for (int language : {1, 2}) {
            AppFixture f(1, LanguageIni(language));
            app::MainWindow& w = f.window();
            const QString expected = language == 1 ? english : chinese;
            // Menus are QMenu objects: their caption is the title, and their visibility lives on
            // their menuAction. Plain commands are QActions, looked up only when no menu has the
            // name. The QVERIFY2 then reports a name that matches neither.
            if (auto* menu = w.findChild<QMenu*>(name)) {
                QCOMPARE(menu->title(), expected);
                QVERIFY(menu->menuAction()->isVisible());
            } else {
                auto* a = w.findChild<QAction*>(name);
                QVERIFY2(a, qPrintable(name));
                QCOMPARE(a->text(), expected);
                QVERIFY(a->isVisible());
            }
        }
    }

    void menuLayout() {
        AppFixture f;
        app::MainWindow& w = f.window();
        // The expected orders include separators as "-", and the Edit menu has two separators in a
        // row.
        QCOMPARE(Entries(w.findChild<QMenu*>("mnuFile")),
                 QStringList({"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "-", "mnuFileImportCsv",
                              "mnuFileExportCsv", "mnuFileCompare", "-", "mnuFileRecent", "-", "mnuFileExit"}));
        QCOMPARE(Entries(w.findChild<QMenu*>("mnuEdit")),
                 QStringList({"mnuEditUndo", "mnuEditRedo", "-", "mnuChannelInfo", "-", "mnuOptFeature", "-", "-",
                              "mnuEmbeddedMsg", "mnuEMG"}));
        QCOMPARE(Entries(w.findChild<QMenu*>("mnuView")),
                 QStringList({"mnuTreeView", "-", "mnuViewToolbar", "mnuViewStatusBar"}));
        QCOMPARE(Entries(w.findChild<QMenu*>("mnuWindow")),
                 QStringList({"mnuWindowCascade", "-", "mnuCloseAll", "-"}));
        QCOMPARE(Entries(w.findChild<QMenu*>("mnuHelp")), QStringList({"-", "mnuHelpAbout"}));
        // With collapsing off, Qt draws adjacent separators such as the pair in Edit as written
        // instead of merging them into one.
        QVERIFY(!w.findChild<QMenu*>("mnuFile")->separatorsCollapsible());

        // The top-level menus as the user sees them.
        QStringList bar;
        // Only visible top-level menus count, so the list gives the order the user sees in the
        // menu bar.
        for (QAction* a : w.menuBar()->actions())
            if (a->isVisible()) bar << a->objectName();
        QCOMPARE(bar,
                 QStringList({"mnuFile", "mnuEdit", "mnuProgram", "mnuSet", "mnuView", "mnuWindow", "mnuHelp"}));

        // Shortcuts and check marks.
        QCOMPARE(w.findChild<QAction*>("mnuFileNew")->shortcut(), QKeySequence("Ctrl+N"));
        QCOMPARE(w.findChild<QAction*>("mnuFileOpen")->shortcut(), QKeySequence("Ctrl+O"));
        // The three view toggles start checked, because the tree panel, toolbar and status bar all
        // start shown, as viewToggles relies on.
        for (const char* checked : {"mnuTreeView", "mnuViewToolbar", "mnuViewStatusBar"})
            QVERIFY(w.findChild<QAction*>(checked)->isChecked());
        QVERIFY(w.findChild<QAction*>("mnuBatchWrite")->isVisible());
        // Each of these must exist as an object, since its action is dereferenced, yet stay out of
        // sight.
        for (const char* hidden : {"mnuFilePrint", "mnuTestMode", "mnuDTMF", "mnuFleetSync", "mnuTestFreq",
                                   "mnuWindowTile", "mnuWindowArrange"})
            QVERIFY2(!w.findChild<QAction*>(hidden)->isVisible(), hidden);
    }

    void toolbar() {
        AppFixture f(1, LanguageIni(2));
        app::MainWindow& w = f.window();
        auto* bar = w.findChild<QToolBar*>("tbToolBar");
        const QList<QAction*> actions = bar->actions();
        // Thirteen entries: four separators, at the empty keys, and nine buttons.
        QCOMPARE(actions.size(), 13);
        const QStringList keys = {"新建",       "打开", "保存",        "", "打印", "", "ReadRadio", "CommSet",
                                  "WriteRadio", "",     "MWriteRadio", "", "About"};
        const QStringList images = {"New",  "Open",  "Save", "",       "Print", "",    "Read",
                                    "Comm", "Write", "",     "MWrite", "",      "Help"};
        const QStringList tips = {"新建",
                                  "打开",
                                  "保存",
                                  "",
                                  "打印",
                                  "",
                                  "从对讲机读取数据",
                                  "通讯端口",
                                  "向对讲机写入数据",
                                  "",
                                  "批量写入...",
                                  "",
                                  "关于 Omvarde"};
        for (int i = 0; i < 13; ++i) {
            QAction* a = actions[i];
            // The index property counts from 1. So the fifth action, the print button that
            // printList triggers at position 4, carries index 5.
            QCOMPARE(a->property("index").toInt(), i + 1);
            // An empty key marks a separator slot, which has no key, image or tip to check, so the
            // loop moves on.
            QCOMPARE(a->isSeparator(), keys[i].isEmpty());
            if (keys[i].isEmpty()) continue;
            QCOMPARE(a->property("key").toString(), keys[i]);
            QCOMPARE(a->property("image").toString(), images[i]);
            QVERIFY(a->isVisible());
            if (!tips[i].isEmpty()) QCOMPARE(a->toolTip(), tips[i]);
            // An icon-only button is announced by a screen reader with its command's text.
            if (a->isVisible()) {
                QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(bar->widgetForAction(a));
                QVERIFY(reader);
                // Worked: the eleventh tip ends with "...". After chop(3), the expected spoken
                // name is that tip without its last three characters.
                QString spoken = a->toolTip();  // the toolkit leaves out a closing "..."
                if (spoken.endsWith("...")) spoken.chop(3);
                QCOMPARE(reader->text(QAccessible::Name), spoken);
            }
        }
    }

    // F6 and Shift+F6 take the keyboard from the panel's tree to the toolbar to the
    // document's window and round again; a hidden panel is passed over.
    void f6MovesBetweenRegions() {
        AppFixture f;
        app::MainWindow& w = f.window();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* tree = w.findChild<QTreeWidget*>();
        auto* bar = w.findChild<QToolBar*>("tbToolBar");
        QMdiSubWindow* document = w.mdiArea()->activeSubWindow();
        QVERIFY(tree && bar && document);
        // Classifies the focused widget by the region that holds it. Focus outside all three
        // regions reports the widget's own object name, so a failure shows where the focus went.
        const auto region = [&]() -> QString {
            QWidget* focus = QApplication::focusWidget();
            if (!focus) return "none";
            if (tree->isAncestorOf(focus) || focus == tree) return "tree";
            if (bar->isAncestorOf(focus)) return "toolbar";
            if (document->isAncestorOf(focus)) return "document";
            return focus->objectName();
        };
        // Starting in the tree, F6 goes tree, toolbar, document and back to the tree. Shift+F6
        // runs the cycle the other way, so from the tree it lands on the document.
        tree->setFocus();
        QTest::keyClick(&w, Qt::Key_F6);
        QCOMPARE(region(), QString("toolbar"));
        QTest::keyClick(&w, Qt::Key_F6);
        QCOMPARE(region(), QString("document"));
        QTest::keyClick(&w, Qt::Key_F6);
        QCOMPARE(region(), QString("tree"));
        QTest::keyClick(&w, Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(region(), QString("document"));
        // With the panel hidden, the next F6 from the document skips the tree and goes straight to
        // the toolbar.
        w.findChild<QAction*>("mnuTreeView")->trigger();  // hides the panel
        QTest::keyClick(&w, Qt::Key_F6);
        QCOMPARE(region(), QString("toolbar"));
    }

    void treeAndItsClicks() {
        AppFixture f;
        app::MainWindow& w = f.window();
        auto* tree = w.findChild<QTreeWidget*>("TreeView1");
        // One root with four children. Each child's key sits in the UserRole data of column 0 and
        // is checked alongside its caption.
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QString("Omvarde"));
        QCOMPARE(root->data(0, Qt::UserRole).toString(), QString("N0"));
        QVERIFY(root->isExpanded());
        QCOMPARE(root->childCount(), 4);
        const QStringList keys = {"N1", "N2", "N8", "N9"};
        const QStringList texts = {"Channel Information", "Option Features", "Local Information",
                                   "Embedded Message"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(root->child(i)->data(0, Qt::UserRole).toString(), keys[i]);
            QCOMPARE(root->child(i)->text(0), texts[i]);
        }

        // Clicks the centre of an item's rectangle on the viewport, the widget that receives the
        // tree's mouse events. This is why the window is shown and exposed before the first click.
        auto click = [tree](QTreeWidgetItem* item) {
            const QRect r = tree->visualItemRect(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
        };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Clicking the root adds no window: one sub-window is present, the channel window already
        // open. The end of this test confirms it, since clicking the channel entry focuses a
        // window instead of adding a fourth.
        click(root);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        click(root->child(1));
        QVERIFY(w.child(editors::Editor::Options));
        click(root->child(2));
        QVERIFY(w.child(editors::Editor::Messages));
        // Three windows: the channel window plus the two just opened.
        QCOMPARE(w.mdiArea()->subWindowList().size(), 3);
        // An open window is focused, not opened twice.
        click(root->child(0));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 3);
        QCOMPARE(w.mdiArea()->activeSubWindow()->widget(), w.child(editors::Editor::Channels));
    }

    // From the keyboard: Enter or Space on an entry opens its window, and the focus lands
    // on the window's first control a person can see, never on one left without room.
    void treeOpensFromTheKeyboardIntoTheFirstControl() {
        AppFixture f;
        app::MainWindow& w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* tree = w.findChild<QTreeWidget*>("TreeView1");
        QTreeWidgetItem* root = tree->topLevelItem(0);
        // Each case picks a child by its position under the root (1 for options, 2 for local
        // information) and the key that opens it. The last case repeats options with Space, so an
        // open window must be brought forward, not opened again.
        const struct {
            int entry;
            Qt::Key key;
            editors::Editor editor;
        } cases[] = {{1, Qt::Key_Return, editors::Editor::Options},
                     {2, Qt::Key_Space, editors::Editor::Messages},
                     {1, Qt::Key_Space, editors::Editor::Options}};
        for (const auto& c : cases) {
            tree->setFocus();
            tree->setCurrentItem(root->child(c.entry));
            QTest::keyClick(tree, c.key);
            QWidget* window = w.child(c.editor);
            QVERIFY(window);
            QCOMPARE(w.mdiArea()->activeSubWindow()->widget(), window);
            // The focus must land inside the window just activated, not stay in the tree that
            // received the key.
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus && window->isAncestorOf(focus), qPrintable(QString::number(c.entry)));
            QVERIFY(focus->isVisible());
            // Qt can report a control as visible even when it takes no space, so its width and
            // height are checked apart from isVisible.
            QVERIFY2(focus->width() > 0 && focus->height() > 0, qPrintable(focus->objectName()));
            // A control a screen reader can name, not a pane that merely holds controls.
            QAccessibleInterface* told = QAccessible::queryAccessibleInterface(focus);
            QVERIFY2(told && !told->text(QAccessible::Name).isEmpty(), qPrintable(focus->objectName()));
        }
        // Three windows, not four: the repeated options case focused the existing one.
        QCOMPARE(w.mdiArea()->subWindowList().size(), 3);
    }

    void statusBarPanels() {
        // A stored comPort of 3 with the Chinese interface. Panel 3 then shows the port number
        // after a Chinese prefix.
        AppFixture f(1, "[language]\nIsFirstRun=0\ncomPort=3\nCurrentLanguage=2\n");
        app::MainWindow& w = f.window();
        auto panel = [&w](int n) { return w.statusBar()->findChild<QLabel*>(QString("Panel%1").arg(n)); };
        QCOMPARE(panel(2)->text(), QString("RQ-7700[28.000000 - 29.700000 MHz]"));
        QCOMPARE(panel(3)->text(), QString("通信口3"));
        // The date in the interface's language, whatever the system's.
        QCOMPARE(panel(4)->text(),
                 QLocale(QLocale::Chinese, QLocale::China).toString(QDate::currentDate(), QLocale::ShortFormat));
        // Panel 5 only has to hold some text. Its content is not fixed by this test.
        QVERIFY(!panel(5)->text().isEmpty());
        auto* clock = w.findChild<QTimer*>("StatusClock");
        // The running one-second timer is checked by name, so the test need not wait for a tick.
        QVERIFY(clock->isActive());
        QCOMPARE(clock->interval(), 1000);
    }

    void viewToggles() {
        AppFixture f;
        app::MainWindow& w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* panel = w.findChild<QWidget*>("Picture1");
        auto* tree = w.findChild<QAction*>("mnuTreeView");
        // Triggering the menu toggle hides the panel and unchecks itself. A second trigger
        // restores both.
        tree->trigger();
        QVERIFY(!panel->isVisible());
        QVERIFY(!tree->isChecked());
        tree->trigger();
        QVERIFY(panel->isVisible());
        QVERIFY(tree->isChecked());

        // The panel's own close button.
        auto* close = w.findChild<QToolBar*>("Toolbar1")->actions().last();
        QCOMPARE(close->property("key").toString(), QString("删除"));
        // The panel's own close button also unchecks View > Tree View, so the menu and the panel
        // stay in step.
        close->trigger();
        QVERIFY(!panel->isVisible());
        QVERIFY(!tree->isChecked());

        auto* toolbar = w.findChild<QAction*>("mnuViewToolbar");
        toolbar->trigger();
        QVERIFY(!w.findChild<QToolBar*>("tbToolBar")->isVisible());
        QVERIFY(!toolbar->isChecked());
        toolbar->trigger();
        QVERIFY(w.findChild<QToolBar*>("tbToolBar")->isVisible());

        // The toolbar's right-click menu holds View's own items, under their captions, so
        // hiding the toolbar from there unchecks View > Toolbar and the other way round.
        auto* bar = w.findChild<QToolBar*>("tbToolBar");
        const QPoint at = bar->geometry().center();
        // The event goes to the main window at the toolbar's centre, with the matching global
        // point. The popup it opens is then read back through activePopupWidget.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, w.mapToGlobal(at));
        QApplication::sendEvent(&w, &click);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QStringList texts;
        for (QAction* a : popup->actions()) texts << a->text();
        // The popup shares the View menu's actions, so it shows their English captions, ampersands
        // included.
        QCOMPARE(texts, QStringList({"&Toolbar", "&Status Bar"}));
        QCOMPARE(bar->windowTitle(), QString("Toolbar"));
        popup->actions().first()->trigger();
        // The popup is closed by hand, because triggering one of its actions directly leaves it
        // open over the next steps.
        popup->close();
        QVERIFY(!bar->isVisible());
        QVERIFY(!toolbar->isChecked());
        toolbar->trigger();
        QVERIFY(bar->isVisible());
        QVERIFY(toolbar->isChecked());
        bar->toggleViewAction()->trigger();  // the toolbar's own way of hiding itself
        // Hiding the toolbar through its own view action must still uncheck the View menu item.
        QVERIFY(!toolbar->isChecked());
        toolbar->trigger();
        QVERIFY(bar->isVisible());

        auto* status = w.findChild<QAction*>("mnuViewStatusBar");
        status->trigger();
        QVERIFY(!w.statusBar()->isVisible());
        status->trigger();
        QVERIFY(w.statusBar()->isVisible());
    }

    void splitterLimits() {
        AppFixture f;
        app::MainWindow& w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* panel = w.findChild<QWidget*>("Picture1");
        const int start = panel->width();
        // dragSplitter moves the splitter by a pixel delta. When the result is allowed, the panel
        // grows by exactly that amount.
        w.dragSplitter(30);
        QCOMPARE(panel->width(), start + 30);
        // Narrower than 300 twips (20 pixels): refused.
        w.dragSplitter(-(panel->width() - 19));
        // Worked: from a width of W+30, the drag of -(W+30-19) would leave 19 pixels, under the
        // 20-pixel floor. So the width stays W+30 and is not clamped. The next drag aims at
        // exactly 20 and is accepted.
        QCOMPARE(panel->width(), start + 30);
        w.dragSplitter(-(panel->width() - 20));
        QCOMPARE(panel->width(), 20);
        // Wider than the window: refused.
        w.dragSplitter(w.width() * 2);
        // A drag of twice the window's width is refused outright. The panel stays at 20 instead of
        // growing to the widest size allowed.
        QCOMPARE(panel->width(), 20);

        // Dragged with the mouse.
        auto* handle = w.findChild<QSplitterHandle*>("CommandMove");
        // Worked: pressing at x=2 on the handle and releasing at x=42 moves it 40 pixels right, so
        // the panel goes from 20 to 60. The move is sent as a raw event with the left button held,
        // so the handle sees a drag in progress.
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 50));
        QMouseEvent move(QEvent::MouseMove, QPointF(42, 50), handle->mapToGlobal(QPointF(42, 50)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(42, 50));
        QCOMPARE(panel->width(), 60);
    }

    void windowMenu() {
        AppFixture f;
        app::MainWindow& w = f.window();
        w.openOrFocus(editors::Editor::Options);
        w.openOrFocus(editors::Editor::Messages);
        QMenu* menu = w.findChild<QMenu*>("mnuWindow");
        // The window list is rebuilt when the menu is about to show. Emitting the signal by hand
        // runs that rebuild without opening the menu.
        emit menu->aboutToShow();
        QStringList listed;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator() && a->objectName().isEmpty()) listed << a->text();
        QCOMPARE(listed.size(), 3);
        QVERIFY(listed[0].startsWith("&1 "));
        w.findChild<QAction*>("mnuCloseAll")->trigger();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
        emit menu->aboutToShow();
        // After Close All, the rebuilt menu shows only its fixed items and no visible window
        // entry.
        QCOMPARE(Entries(menu), QStringList({"mnuWindowCascade", "-", "mnuCloseAll", "-"}));
    }

    void positionIsKept() {
        AppFixture f;
        {
            app::MainWindow& w = f.window();
            // Nothing stored yet: a size of its own within the screen, at (100, 100) twips
            // when that keeps it on the screen.
            const QRect screen = w.screen()->availableGeometry();
            // Positions and sizes are kept in twips, 15 to a pixel, so (100, 100) twips comes to
            // (6, 6) pixels under integer division.
            QVERIFY(w.width() <= screen.width() && w.height() <= screen.height());
            QVERIFY(screen.contains(w.geometry().topLeft()));
            // The placement is checked only when the window fits with room to spare. Its width
            // plus the offset and both frame edges must fit within the screen width, and its
            // height plus the offset within the screen height less 40.
            const int frame = 2 * w.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
            if (w.width() + 100 / 15 + frame < screen.width() && w.height() + 100 / 15 < screen.height() - 40)
                QCOMPARE(w.pos(), QPoint(100 / 15, 100 / 15));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Worked: 700 by 500 pixels is stored as 700*15 = 10500 and 500*15 = 7500 twips when
            // the window closes.
            w.resize(700, 500);
            QVERIFY(w.close());
        }
        QSettings store(f.ctx.positionStore, QSettings::IniFormat);
        QCOMPARE(store.value("Settings/MainWidth").toString(), QString("10500"));
        QCOMPARE(store.value("Settings/MainHeight").toString(), QString("7500"));
        // Destroying the window makes f.window() build a new one, which reads the stored size back
        // as 700 by 500.
        f.main.reset();

        app::MainWindow& again = f.window();
        QCOMPARE(again.size(), QSize(700, 500));
        // Closed while minimised: the stored position stays.
        again.show();
        // Resized to 500 by 400 before minimising. Had that size been stored, the width would read
        // 7500, so 10500 shows the minimised close kept the earlier values.
        again.resize(500, 400);
        again.showMinimized();
        QTRY_VERIFY(again.isMinimized());
        QVERIFY(again.close());
        QSettings after(f.ctx.positionStore, QSettings::IniFormat);
        QCOMPARE(after.value("Settings/MainWidth").toString(), QString("10500"));
        f.main.reset();

        // Kept on a larger screen than the one at hand: brought within it, its frame too.
        after.setValue("Settings/MainLeft", "30000");
        after.setValue("Settings/MainWidth", "60000");
        after.setValue("Settings/MainHeight", "45000");
        // sync writes the values to the file before the next window reads it.
        after.sync();
        app::MainWindow& smaller = f.window();
        const QRect screen = smaller.screen()->availableGeometry();
        QVERIFY2(screen.contains(smaller.geometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                     .arg(smaller.x())
                                                                     .arg(smaller.y())
                                                                     .arg(smaller.width())
                                                                     .arg(smaller.height())));
    }

    // The first size shows the channel grid with 25 rows and every column, option columns
    // included, with no horizontal scroll bar, no header and no in-place list cut short;
    // and the options window inside the child area. A smaller screen gets all the rows
    // that fit and an options window that scrolls.
    void windowsFitTheFirstSize_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<bool>("wide");  // every column fits side by side
        QTest::addColumn<bool>("tall");  // 25 rows and the whole options window fit
        QTest::newRow("en, 1920x1080") << 1 << QRect(0, 0, 1920, 1080) << true << true;
        QTest::newRow("zh, 1920x1080") << 2 << QRect(0, 0, 1920, 1080) << true << true;
        // A 1280x800 screen is wide enough for every column but not for 25 rows plus the whole
        // options window. The 1366x768 screen below a 28-pixel panel keeps only 740 pixels and
        // loses the height the plain 1366x768 rows have.
        QTest::newRow("en, 1280x800") << 1 << QRect(0, 0, 1280, 800) << true << false;
        QTest::newRow("en, 1366x768") << 1 << QRect(0, 0, 1366, 768) << true << true;
        QTest::newRow("zh, 1366x768") << 2 << QRect(0, 0, 1366, 768) << true << true;
        QTest::newRow("en, 1366x768 below a panel") << 1 << QRect(0, 28, 1366, 740) << true << false;
        // At 1024x600 neither holds, so only the checks made at every size apply: the window
        // within the screen, at least 5 rows, the close buttons in view and the column titles
        // whole.
        QTest::newRow("zh, 1024x600") << 2 << QRect(0, 0, 1024, 600) << false << false;
    }
    void windowsFitTheFirstSize() {
        QFETCH(int, language);
        QFETCH(QRect, screen);
        QFETCH(bool, wide);
        QFETCH(bool, tall);
        AppFixture f(1, LanguageIni(language));
        app::MainWindow& w = f.window();
        // Turning the option columns on makes the grid its widest. Copying the working document
        // into the saved one leaves the two equal before the windows are rebuilt.
        f.ctx.doc.working.option(FeatureColumnsOn) = 1;
        f.ctx.doc.saved = f.ctx.doc.working;
        // Closing every child and reopening only the channel window leaves exactly one sub-window,
        // which constFirst reads below.
        w.closeAllChildren();
        w.openOrFocus(editors::Editor::Channels);
        // fitToScreen sizes the window for the given rectangle rather than the real screen, so
        // each data row can test a screen size the machine may not have.
        w.fitToScreen(screen);
        QVERIFY(screen.contains(w.geometry()));
        // Worked: when tall, the window must be at least 14500/15 = 966 by 10500/15 = 700 pixels.
        if (tall) QVERIFY(w.width() >= 14500 / 15 && w.height() >= 10500 / 15);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The short wait lets the layouts settle after the window is exposed, before any size is
        // read.
        QTest::qWait(20);

        const QRect area = w.mdiArea()->viewport()->rect();
        QMdiSubWindow* sub = w.mdiArea()->subWindowList().constFirst();
        QVERIFY2(area.contains(sub->geometry()),
                 qPrintable(QString("%1x%2").arg(area.width()).arg(area.height())));
        auto* grid = w.child(editors::Editor::Channels)->findChild<QTableView*>("MSFlexGrid1");
        // The rows that fit are the viewport height divided by the default row height, rounded
        // down. For example, 520 pixels at 20 a row give 26.
        const int rows = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
        if (wide) QVERIFY(!grid->horizontalScrollBar()->isVisible());
        if (tall) QVERIFY2(rows >= 25, qPrintable(QString::number(rows)));
        // Fewer rows only when they are all that fit: the window reaches down to the
        // bottom of the child area.
        QVERIFY(rows >= 5);
        // When fewer than 25 rows fit, the sub-window must reach the bottom of the child area, so
        // it could not have been made any taller.
        if (rows < 25) QCOMPARE(sub->geometry().bottom(), area.bottom());
        // The window's buttons are in view at any size, never below the area's edge.
        const auto inView = [&w, &area](QWidget* button) {
            const QRect at(button->mapTo(w.mdiArea()->viewport(), QPoint(0, 0)), button->size());
            return button->isVisible() && area.contains(at);
        };
        QVERIFY(inView(w.child(editors::Editor::Channels)->findChild<QPushButton*>("CommandClose")));
        auto* header = grid->horizontalHeader();
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            QVERIFY(!grid->isColumnHidden(c));
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            // Each column title needs its text width plus 8 pixels within its section. When the
            // grid is wide, every column must also end inside the viewport.
            QVERIFY2(header->fontMetrics().horizontalAdvance(title) + 8 <= header->sectionSize(c),
                     qPrintable(title));
            if (wide)
                QVERIFY(grid->columnViewportPosition(c) + header->sectionSize(c) <= grid->viewport()->width());
        }
        // Every in-place list as wide as its widest entry needs: "Enable" is not cut.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        for (int c = 3; c < grid->model()->columnCount(); ++c) {
            grid->setCurrentIndex(grid->model()->index(0, c));
            auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
            // The in-place list is the focused widget when one opens for the cell. Otherwise it is
            // looked up by a name numbered from the fourth column, so column 3 maps to Combo8_1.
            if (!list) list = grid->viewport()->findChild<QComboBox*>(QString("Combo8_%1").arg(c - 2));
            QVERIFY2(list, qPrintable(QString::number(c)));
            QVERIFY2(list->width() >= list->sizeHint().width(), qPrintable(list->currentText()));
        }
        // The tone column's hint, longer than the status bar at most sizes: whole, or cut
        // after a word and marked, never in the middle of one.
        grid->setCurrentIndex(grid->model()->index(0, FieldDecode));
        auto* hint = w.statusBar()->findChild<QLabel*>("Panel1");
        const QString full = grid->model()->headerData(FieldDecode, Qt::Horizontal, Qt::StatusTipRole).toString();
        const QString shown = hint->text();
        QVERIFY(!shown.isEmpty());
        QVERIFY2(hint->fontMetrics().horizontalAdvance(shown) <= hint->contentsRect().width(), qPrintable(shown));
        // A shortened hint must end with the ellipsis character U+2026, and what precedes it must
        // be a prefix of the full hint. The cut must fall before a space or punctuation mark, or
        // beside a character at or above U+2E80. The full hint must then be in the tooltip.
        if (shown != full) {
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            const QString kept = shown.chopped(1);
            QVERIFY2(full.startsWith(kept), qPrintable(shown));
            const QChar last = kept.back(), next = full.at(kept.size());
            QVERIFY2(next.isSpace() || next.isPunct() || last.unicode() >= 0x2E80 || next.unicode() >= 0x2E80,
                     qPrintable(shown));
            QCOMPARE(hint->toolTip(), full);
        }

        w.openOrFocus(editors::Editor::Options);
        QTest::qWait(20);
        // The options window becomes active when it opens, so activeSubWindow reads it and its
        // child's object name identifies it.
        QMdiSubWindow* options = w.mdiArea()->activeSubWindow();
        QCOMPARE(options->widget()->objectName(), QString("FrmOptFeatures"));
        QVERIFY(area.contains(options->geometry()));
        auto* scroll = options->findChild<QScrollArea*>("OptionsScroll");
        QVERIFY(inView(options->widget()->findChild<QPushButton*>("CommandClose")));
        if (tall) {
            QVERIFY(!scroll->verticalScrollBar()->isVisible());
            QVERIFY(!scroll->horizontalScrollBar()->isVisible());
            // Every list as wide as its longest entry ("SWR驻波LCD显示" is not cut).
            for (auto* list : scroll->widget()->findChildren<QComboBox*>()) {
                int longest = 0;
                for (int i = 0; i < list->count(); ++i)
                    longest = std::max(longest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
                // Each list must be at least as wide as its size hint and as its longest entry's
                // text plus 20 pixels.
                QVERIFY2(list->width() >= list->sizeHint().width() && list->width() >= longest + 20,
                         qPrintable(list->currentText()));
            }
        }
        QVERIFY(w.close());
    }

    void aboutBoxes_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("version");
        // The two languages open different dialogs, told apart by object name, each with its
        // caption and version line in the interface language.
        QTest::newRow("english") << 1 << "FrmAbout2"
                                 << "About Omvarde"
                                 << "Version 1.0.0";
        QTest::newRow("chinese") << 2 << "frmAbout"
                                 << "关于 Omvarde"
                                 << "版本 1.0.0";
    }
    void aboutBoxes() {
        QFETCH(int, language);
        QFETCH(QString, box);
        QFETCH(QString, caption);
        QFETCH(QString, version);
        AppFixture f(1, LanguageIni(language));
        app::MainWindow& w = f.window();
        w.findChild<QAction*>("mnuHelpAbout")->trigger();
        auto* dlg = Open<QDialog>(box);
        QVERIFY(dlg);
        QVERIFY(dlg->isModal());
        QCOMPARE(dlg->windowTitle(), caption);
        QCOMPARE(dlg->findChild<QLabel*>("lblVersion")->text(), version);
        QCOMPARE(dlg->findChild<QLabel*>("lblTitle")->text(), QApplication::applicationDisplayName());
        QVERIFY(!dlg->findChild<QLabel*>("lblDisclaimer")->text().isEmpty());
        auto* sysInfo = dlg->findChild<QPushButton*>("cmdSysInfo");
        // The system information button exists only in the Chinese dialog, and stays hidden there.
        QCOMPARE(sysInfo != nullptr, language == 2);
        if (sysInfo) QVERIFY(!sysInfo->isVisible());
        QTest::mouseClick(dlg->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        // Pressing OK must close the modal box, so Open then finds no visible dialog of that name.
        QVERIFY(!Open<QDialog>(box));
    }

    // The dialog speaks the interface language.
    void printList_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts");  // title, Check1_0, Check1_4, Command1
        QTest::newRow("English") << 1
                                 << QStringList{"Print List", "Channel Information - Group 1", "Embedded Message",
                                                "&OK"};
        QTest::newRow("Chinese") << 2 << QStringList{"打印列表", "信道信息-组1", "嵌入信息", "确定(&O)"};
    }
    void printList() {
        QFETCH(int, language);
        QFETCH(QStringList, texts);
        AppFixture f(1, LanguageIni(language));
        app::MainWindow& w = f.window();
        // The toolbar action at position 4 is the print button. Triggering it opens the print list
        // dialog, although the File > Print command stays hidden.
        w.findChild<QToolBar*>("tbToolBar")->actions()[4]->trigger();
        auto* dlg = Open<app::PrintListDialog>("FrmPrintList");
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), texts[0]);
        QCOMPARE(dlg->part(app::PrintPart::ChannelsFirst)->text(), texts[1]);
        QCOMPARE(dlg->part(app::PrintPart::Identity)->text(), texts[2]);
        QCOMPARE(dlg->button(app::PrintButton::Ok)->text(), texts[3]);
        // The object names stay those of the controls they stand for.
        QCOMPARE(dlg->part(app::PrintPart::Identity)->objectName(), QString("Check1_4"));
        QCOMPARE(dlg->rangeEnd(1)->objectName(), QString("Text1_3"));
        QCOMPARE(dlg->button(app::PrintButton::Ok)->objectName(), QString("Command1"));
        // Cancel only has to hide the dialog. cleanup closes it afterwards.
        QTest::mouseClick(dlg->button(app::PrintButton::Cancel), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
    }

    void portDialog() {
        QStringList present = {"COM3", "COM1"};
        // The lambda captures present by reference, so reassigning present below changes what the
        // dialog's next refresh sees.
        app::PortDialog::setPortLister([&present] { return present; });
        // The stored comPort of 7 names a port the lister does not return.
        AppFixture f(1, "[language]\nIsFirstRun=0\ncomPort=7\nCurrentLanguage=1\n");
        app::MainWindow& w = f.window();
        w.findChild<QAction*>("mnuComm")->trigger();
        auto* dlg = Open<app::PortDialog>("FrmComSet");
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QString("Communication Port"));
        QCOMPARE(dlg->findChild<QLabel*>("Label1")->text(), QString("COM"));
        QCOMPARE(dlg->findChild<QPushButton*>("CommandOK")->text(), QString("&OK"));
        QCOMPARE(dlg->findChild<QPushButton*>("CommandCancel")->text(), QString("&Cancel"));
        auto* combo = dlg->findChild<QComboBox*>("Combo1");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        // Ports appear in the lister's order, unsorted, with the simulated radio entry last.
        QCOMPARE(items, QStringList({"COM3", "COM1", "Simulated radio"}));
        // COM7 is not present: the first port is shown and OK stores it.
        QCOMPARE(combo->currentText(), QString("COM3"));
        auto* timer = dlg->findChild<QTimer*>("ReShowComPortTimer");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);

        // A port plugged in while the dialog is open appears; the choice stays.
        combo->setCurrentIndex(1);
        // setCurrentIndex emits no activated signal, so the signal is emitted by hand to mark COM1
        // as the user's choice.
        emit combo->activated(1);
        present = {"COM3", "COM1", "COM9"};
        // The refresh timer fires every second, so COM9 shows up within the two-second limit, and
        // the chosen COM1 must survive the refresh.
        QTRY_COMPARE_WITH_TIMEOUT(combo->count(), 4, 2000);
        QCOMPARE(combo->currentText(), QString("COM1"));

        // A choice made with the keyboard survives the once-a-second refresh, and so does
        // an open list.
        combo->setFocus();
        // Down moves from COM1 at index 1 to COM9 at index 2.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QString("COM9"));
        dlg->refreshPorts();
        QCOMPARE(combo->currentText(), QString("COM9"));
        combo->showPopup();
        // Row 0 is highlighted in the open list before COM4 appears. The refresh must then leave
        // the list open and the highlight in place.
        combo->view()->setCurrentIndex(combo->model()->index(0, 0));
        present = {"COM3", "COM1", "COM9", "COM4"};
        dlg->refreshPorts();
        QVERIFY(combo->view()->isVisible());
        QCOMPARE(combo->view()->currentIndex().row(), 0);
        combo->hidePopup();
        // Once the list is closed, a refresh adds COM4. COM3, COM1, COM9, COM4 and the simulated
        // entry make five, with COM9 still current.
        dlg->refreshPorts();
        QCOMPARE(combo->count(), 5);
        QCOMPARE(combo->currentText(), QString("COM9"));
        // COM1 is picked last, so OK stores it.
        combo->setCurrentIndex(1);

        QTest::mouseClick(dlg->findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
        // The settings object holds the full name "COM1". The file stores only its number, "1",
        // the same form as comPort=3 and comPort=7 in the fixtures' settings text.
        QCOMPARE(f.ctx.settings.comPort, QString("COM1"));
        // The status bar names the chosen port at once.
        bool named = false;
        for (QLabel* l : w.statusBar()->findChildren<QLabel*>()) named = named || l->text() == "COM1";
        QVERIFY(named);
        QCOMPARE(QSettings(f.ctx.paths.settingsFile(), QSettings::IniFormat).value("language/comPort").toString(),
                 QString("1"));
        // Clears the injected lister, whose lambda refers to present, a local that is gone once
        // the test returns.
        app::PortDialog::setPortLister(nullptr);
    }

    void portDialogSimulatedRadioAndTypedDevice() {
        // An empty port list leaves the simulated radio as the only entry, which is shown under
        // its Chinese caption here.
        app::PortDialog::setPortLister([] { return QStringList(); });
        AppFixture f(2, "[language]\nIsFirstRun=1\n");
        app::AppSettings& s = f.ctx.settings;
        {
            // The dialog is built directly from the settings, the settings file path and the
            // Chinese captions, rather than opened through the menu.
            app::PortDialog dlg(s, f.ctx.paths.settingsFile(), i18n::Chinese);
            auto* combo = dlg.findChild<QComboBox*>("Combo1");
            QCOMPARE(combo->count(), 1);
            QCOMPARE(combo->itemText(0), QString("模拟对讲机"));
            QCOMPARE(dlg.windowTitle(), QString("通信端口"));
            QTest::mouseClick(dlg.findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
            // Choosing the simulated radio stores "sim", not the caption shown in the list.
            QCOMPARE(s.comPort, QString("sim"));
        }
        {
            app::PortDialog dlg(s, f.ctx.paths.settingsFile(), i18n::Chinese);
            auto* combo = dlg.findChild<QComboBox*>("Combo1");
            QCOMPARE(combo->currentText(), QString("模拟对讲机"));
            // A device path typed into the editable list is stored as typed. The refresh below
            // must not replace the text being edited.
            combo->setEditText("/dev/pts/7");
            dlg.refreshPorts();  // typing is not disturbed by the refresh
            QCOMPARE(combo->currentText(), QString("/dev/pts/7"));
            QTest::mouseClick(dlg.findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
            QCOMPARE(s.comPort, QString("/dev/pts/7"));
        }
        {
            // Cancel changes nothing; the typed device stays on offer.
            app::PortDialog dlg(s, f.ctx.paths.settingsFile(), i18n::Chinese);
            auto* combo = dlg.findChild<QComboBox*>("Combo1");
            // The next dialog offers the typed device as its current entry.
            QCOMPARE(combo->currentText(), QString("/dev/pts/7"));
            // Another entry is picked before Cancel, so the check shows that Cancel discards the
            // pick.
            combo->setCurrentIndex(combo->count() - 1);
            QTest::mouseClick(dlg.findChild<QPushButton*>("CommandCancel"), Qt::LeftButton);
            QCOMPARE(s.comPort, QString("/dev/pts/7"));
        }
        // Unlike a COM port, the typed device path is written to the file in full.
        QCOMPARE(QSettings(f.ctx.paths.settingsFile(), QSettings::IniFormat).value("language/comPort").toString(),
                 QString("/dev/pts/7"));
        app::PortDialog::setPortLister(nullptr);
    }
};

// QTEST_MAIN supplies main. It creates the application object and runs each private slot in turn,
// with cleanup after each test function.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
