// The printed report as paper shows it: rows that never break, a long table's heading on
// every page it runs onto, the options in the options window's order, and a preview
// that opens at a size its text can be read at.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

#include "app/print_list_dialog.h"
#include "app_fixture.h"
#include "editors/editors.h"
#include "fixtures/channels.h"
#include "i18n/captions.h"
#include "print/report.h"

using namespace rq;

namespace {

QString PdfText(const QString& pdf, int firstPage = 0, int lastPage = 0) {
    QStringList args{"-layout"};
    if (firstPage) args << "-f" << QString::number(firstPage) << "-l" << QString::number(lastPage);
    QProcess p;
    p.start("pdftotext", args << pdf << "-");
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB00), "ff");
}

// The labels of the printed options table, top to bottom.
QStringList PrintedOptionLabels(const QString& html, const QString& heading) {
    const int from = html.indexOf("<h2>" + heading + "</h2>");
    const int to = html.indexOf("</table>", from);
    const QString section = html.mid(from, to - from);
    static const QRegularExpression row(R"(<tr><td[^>]*>(.*?)</td>)");
    QStringList out;
    for (auto it = row.globalMatch(section); it.hasNext();) {
        QString label = it.next().captured(1);
        label.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
        out << label;
    }
    return out;
}

}  // namespace

class PrintLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        test::SetUpApplication();
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is missing");
    }

    void rowsNeverBreakOnPortraitPaper_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("lastHeader");
        QTest::newRow("English") << 1 << "CTCSS/DCS Encode";
        QTest::newRow("Chinese") << 2 << "CTCSS/DCS 编码";
    }
    void rowsNeverBreakOnPortraitPaper() {
        QFETCH(int, language);
        QFETCH(QString, lastHeader);
        test::AppFixture f(language);
        print::Selection sel;
        sel.channels.push_back(print::ChannelRange{});
        sel.options = true;
        const QString html = print::ReportHtml(f.ctx.doc, sel, nullptr, i18n::LanguageOf(language));

        QTemporaryDir dir;
        const QString pdf = dir.filePath("portrait.pdf");
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageOrientation(QPageLayout::Portrait);
            writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
            print::Render(html, writer);
        }
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB00), "ff");

        // Group A's channel 1, from its number to its encode tone ("Off", or the Chinese
        // word for it), on one line.
        const QString off = language == 2 ? QString::fromUtf8("\u5173") : QString("Off");
        const QRegularExpression firstRow(R"(\n\s*1\s+28\.015000\s+28\.015000\s.*\s)" + off + R"(\s+)" + off +
                                          R"(\s*\n)");
        QVERIFY2(text.contains(firstRow), qPrintable(text.left(3000)));
        QVERIFY2(text.contains(lastHeader), qPrintable(text.left(3000)));
        // No frequency cut at its point or its last digits.
        QVERIFY(!text.contains(QRegularExpression(R"(\b28\.0\d{0,5}\s*\n)")));
    }

    // Sixty channels do not fit one page: the second page starts with the heading row
    // again, so its columns can be told apart without turning back.
    void longTableRepeatsItsHeadingOnTheNextPage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("heading");
        QTest::newRow("English") << 1 << "RX Frequency";
        QTest::newRow("Chinese") << 2 << "接收频率";
    }
    void longTableRepeatsItsHeadingOnTheNextPage() {
        QFETCH(int, language);
        QFETCH(QString, heading);
        test::AppFixture f(language);
        CodeplugRecord& rec = f.ctx.doc.working;
        rec.GroupChannelCount[0] = 0;
        for (int n = 1; n <= ChannelsPerGroup; ++n) {
            const std::string hz = std::to_string(28100000 + n * 5000);  // 28.105000 to 28.400000
            AddChannel(rec, 0, n, hz.c_str(), hz.c_str());
        }
        print::Selection sel;
        sel.channels.push_back(print::ChannelRange{0, 1, 0, ChannelsPerGroup, false});
        const QString html = print::ReportHtml(f.ctx.doc, sel, nullptr, i18n::LanguageOf(language));

        QTemporaryDir dir;
        const QString pdf = dir.filePath("long.pdf");
        QVERIFY(print::WritePdf(pdf.toStdString(), html));
        const QString first = PdfText(pdf, 1, 1);
        const QString second = PdfText(pdf, 2, 2);
        QVERIFY2(first.contains(heading), qPrintable(first.left(2000)));
        // The table does run over: page 2 holds channel rows, not channel 1's.
        const QRegularExpression channelRow(R"(\n\s*\d+\s+28\.\d{6}\s)");
        const int rowAt = second.indexOf(channelRow);
        QVERIFY2(rowAt >= 0, qPrintable(second.left(2000)));
        QVERIFY(!second.contains("28.105000"));
        // Page 2 opens with the heading, above its first channel row.
        const int headingAt = second.indexOf(heading);
        QVERIFY2(headingAt >= 0 && headingAt < rowAt, qPrintable(second.left(2000)));
    }

    // The options print in the order the options window shows them: its columns left to
    // right, each top to bottom, and a box's rows left to right. Read off the window's
    // own layout, so a change to either side shows here.
    void optionsPrintInTheOptionsWindowsOrder_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 1;
        QTest::newRow("Chinese") << 2;
    }
    void optionsPrintInTheOptionsWindowsOrder() {
        QFETCH(int, language);
        test::AppFixture f(language);
        app::MainWindow& w = f.window();
        w.show();
        QWidget* options = w.openOrFocus(editors::Editor::Options);
        QVERIFY(options);
        QWidget* content = options->findChild<QWidget*>("OptionsContent");
        QVERIFY(content && content->layout());
        content->layout()->activate();

        QString printed;
        app::ShowPrintPreview = [&printed](const QString& html, QWidget*) { printed = html; };
        w.printList();
        auto* dlg = w.findChild<app::PrintListDialog*>();
        QVERIFY(dlg);
        dlg->button(app::PrintButton::Ok)->click();
        const QStringList labels = PrintedOptionLabels(
            printed, QString::fromStdString(i18n::Caption("FrmOptFeatures.Caption", i18n::LanguageOf(language))));
        QCOMPARE(labels.size(), 45);  // every word but the six emergency channels

        // Where each label stands in the window: its column (the outer layout's item that
        // holds it), its sub-column, then its height, then its place in a row.
        const auto columnOf = [content](QWidget* widget) {
            const QPoint centre = widget->mapTo(content, widget->rect().center());
            for (int i = 0; i < content->layout()->count(); ++i)
                if (content->layout()->itemAt(i)->geometry().contains(centre)) return i;
            return -1;
        };
        std::map<QString, QWidget*> shown;
        for (QLabel* l : content->findChildren<QLabel*>())
            if (l->isVisibleTo(options)) shown[l->text()] = l;
        for (QCheckBox* c : content->findChildren<QCheckBox*>())
            if (c->isVisibleTo(options)) shown[c->text()] = c;
        const auto widgetOf = [&shown](const QString& label) -> QWidget* {
            for (const auto& [text, widget] : shown)
                if (text == label || text.startsWith(label + "[")) return widget;
            return nullptr;
        };

        // Within a column, a grid may stand its lists in sub-columns side by side, each
        // read top to bottom before the next (a label and its list take two grid columns
        // and a gap the third).
        const auto subColumnOf = [content](QWidget* widget) {
            for (QGridLayout* grid : content->findChildren<QGridLayout*>()) {
                const int index = grid->indexOf(widget);
                if (index < 0) continue;
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
                return column / 3;
            }
            return 0;
        };
        std::tuple<int, int, int, int> last{-1, -1, -1, -1};
        QString lastLabel;
        bool hiddenSeen = false;
        int placed = 0;
        for (const QString& label : labels) {
            QWidget* widget = widgetOf(label);
            if (!widget) {
                hiddenSeen = true;  // words the window keeps hidden come after all it shows
                continue;
            }
            QVERIFY2(!hiddenSeen, qPrintable(label + " after a word the window does not show"));
            const QPoint at = widget->mapTo(content, QPoint(0, 0));
            const std::tuple<int, int, int, int> place{columnOf(widget), subColumnOf(widget), at.y(), at.x()};
            QVERIFY2(std::get<0>(place) >= 0, qPrintable(label));
            QVERIFY2(place > last,
                     qPrintable(label + " is printed after " + lastLabel + " but the window shows it before"));
            last = place;
            lastLabel = label;
            ++placed;
        }
        QCOMPARE(placed, 43);  // all the window shows
    }

    // The preview opens over most of a 1366x768 screen with the page across its width:
    // at about its printed size rather than a whole page a few centimetres wide.
    void previewOpensAtAReadableSize() {
        test::AppFixture f;
        print::Selection sel;
        sel.channels.push_back(print::ChannelRange{});
        const QString html = print::ReportHtml(f.ctx.doc, sel, nullptr, i18n::English);
        const QRect screen(0, 0, 1366, 728);  // less the task bar
        auto preview = app::MakePrintPreview(html, screen, nullptr);
        preview->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
        auto* page = preview->findChild<QPrintPreviewWidget*>();
        QVERIFY(page);
        QCOMPARE(page->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // Its tool bar says so: Fit width is the button pressed, not Fit page.
        QVERIFY(preview->findChild<QAction*>("fitWidthAction")->isChecked());
        QVERIFY(!preview->findChild<QAction*>("fitPageAction")->isChecked());
        QVERIFY(screen.contains(preview->geometry()));
        QVERIFY2(preview->width() >= screen.width() * 3 / 4, qPrintable(QString::number(preview->width())));
        // 1.0 is the page at its size on paper; the report's 8-point text is then ten pixels.
        QTRY_VERIFY2(page->zoomFactor() >= 0.9, qPrintable(QString::number(page->zoomFactor())));
        preview->close();
    }
};

QTEST_MAIN(PrintLayoutTest)
#include "test_print_layout.moc"
