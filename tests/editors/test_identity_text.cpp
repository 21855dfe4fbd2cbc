// Texts of the radio's identity area on screen: whichever code page the dealer's tool
// wrote them in.
#include <QLineEdit>
#include <QStringDecoder>
#include <QtTest>

#include "codeplug/record.h"
#include "editors/editors.h"

using namespace rq;

class IdentityTextTest : public QObject {
    Q_OBJECT

private slots:
    void decodesUtf8ThenGb18030ThenLatin1_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("needsGb18030");
        QTest::newRow("ASCII") << QByteArray("J. SMITH") << QString("J. SMITH") << false;
        QTest::newRow("UTF-8") << QByteArray("M\xC3\xBCller") << QString::fromUtf8("Müller") << false;
        QTest::newRow("GB18030") << QByteArray("\xBE\xAD\xCF\xFA\xC9\xCC") << QString::fromUtf8("经销商") << true;
        // A lone byte above 0x7F at the end is neither UTF-8 nor GB18030.
        QTest::newRow("Latin-1") << QByteArray("Caf\xE9") << QString::fromUtf8("Café") << false;
        // UTF-8 cut short by the end of the field is not taken as UTF-8.
        QTest::newRow("cut UTF-8") << QByteArray("AB\xC3") << QString::fromUtf8("ABÃ") << false;
    }
    void decodesUtf8ThenGb18030ThenLatin1() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(bool, needsGb18030);
        if (needsGb18030 && !QStringDecoder("GB18030").isValid()) QSKIP("this Qt has no GB18030 codec");
        QCOMPARE(editors::IdentityText(std::string_view(bytes.constData(), bytes.size())), shown);
    }

    void dialogShowsTheDecodedText() {
        if (!QStringDecoder("GB18030").isValid()) QSKIP("this Qt has no GB18030 codec");
        ManufacturingRecord r;
        r.DealerCode.assignWithNul("\xBE\xAD\xCF\xFA\xC9\xCC");
        r.Seller.assignWithNul("\xCD\xF5\xCE\xE5");
        editors::IdentityWindow dlg(r, i18n::English, nullptr);
        QCOMPARE(dlg.findChild<QLineEdit*>("Text1_8")->text(), QString::fromUtf8("经销商"));
        QCOMPARE(dlg.findChild<QLineEdit*>("Text1_11")->text(), QString::fromUtf8("王五"));
    }
};

QTEST_MAIN(IdentityTextTest)
#include "test_identity_text.moc"
