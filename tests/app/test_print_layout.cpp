// The printed channel tables on paper narrower than the table: every row stays on one
// line with all its columns, whatever the paper's orientation and the language.
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "app_fixture.h"
#include "print/report.h"

using namespace rq;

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
};

QTEST_MAIN(PrintLayoutTest)
#include "test_print_layout.moc"
