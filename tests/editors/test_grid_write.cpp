// The whole path from a keystroke to the radio: a value typed into a cell and not yet
// left is carried by a write started from the toolbar, and comes back on a read.
#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>

#include "../app/app_fixture.h"
#include "editors/editors.h"

using namespace rq;
using rq::test::AppFixture;

namespace {

bool RunExchange(app::frmMain& w, const std::function<void()>& command) {
    QSignalSpy done(&w, &app::frmMain::exchangeFinished);
    command();
    if (done.isEmpty() && !done.wait(20000)) return false;
    return done.first().at(1).toBool();
}

QString StoredRx(const Document& doc, int group, int channel) {
    for (int s = 1; s <= doc.working.GroupChannelCount[group]; ++s)
        if (doc.working.slot(group, s).ChannelNo == channel)
            return QString::fromStdString(doc.working.slot(group, s).RxFreq.raw());
    return {};
}

}  // namespace

class GridWriteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::SetUpApplication(); }

    void writeRightAfterTypingCarriesTheValue() {
        AppFixture f;
        app::frmMain& w = f.window();
        f.ctx.settings.comPort = "sim";
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* gridWindow = qobject_cast<editors::frmCommChInfo*>(w.openOrFocus("frmCommChInfo"));
        QVERIFY(gridWindow);
        auto* view = gridWindow->findChild<QTableView*>("MSFlexGrid1");
        QVERIFY(view);

        // Channel 12 of group A: typed, never left.
        const QRect cell = view->visualRect(view->model()->index(11, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box);
        QTest::keyClicks(box, "29.6543");
        QVERIFY(StoredRx(f.ctx.doc, 0, 12) != "29654300");

        QVERIFY(RunExchange(w, [&w] { w.findChild<QAction*>("mnuWriteToRadio")->trigger(); }));
        QCOMPARE(StoredRx(f.ctx.doc, 0, 12), QString("29654300"));

        // Forget it here; a read brings the typed channel back from the radio.
        w.closeAllChildren();
        f.ctx.doc.working = CodeplugRecord{};
        QVERIFY(RunExchange(w, [&w] { w.readFromRadio(); }));
        QCOMPARE(StoredRx(f.ctx.doc, 0, 12), QString("29654300"));
    }
};

QTEST_MAIN(GridWriteTest)
#include "test_grid_write.moc"
