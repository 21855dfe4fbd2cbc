// LinkSession end to end on real events: the built-in simulated radio, and radios behind
// pseudo-terminals (silent, on another port, going away).
#include "link/simulator.h"  // first: it names a member `emit`, which Qt defines away

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "codeplug/defaults.h"
#include "codeplug/document.h"
#include "i18n/messages.h"
#include "link/image.h"
#include "link/qt/link_session.h"
#include "link/qt/low_latency.h"
#include "pty_pair.h"

using namespace rq;
using linkqt::LinkSession;
using linkqt::PortSettings;

namespace {

// Answers from a queue (then `fallback`, if offered, else Ok), and keeps a log of
// texts and session events in the order they happened.
class ScriptUi final : public linkqt::LinkUi {
public:
    // Answers are taken from the front of the queue first.
    QList<int> answers;
    int fallback = linkqt::Cancel;
    QStringList log;

    int ask(const QString& text, int buttons, linkqt::Icon) override {
        log << text;
        if (!answers.isEmpty()) return answers.takeFirst();
        // Once the queue is empty, `fallback` is returned only when the question offers that
        // button, else Ok. With the default Cancel, any question offering Cancel is cancelled.
        return (buttons & fallback) ? fallback : linkqt::Ok;
    }
    int count(const QString& text) const {
        int n = 0;
        // Counts exact matches only.
        for (const QString& t : log) n += t == text;
        return n;
    }
};

QString msg(i18n::Msg m, i18n::Language language = i18n::English) {
    return QString::fromStdString(i18n::Text(m, language));
}

Document freshDocument() {
    Document doc;
    BuildDefaultCodeplug(doc, "");
    return doc;
}

// A RadioSimulator answering on the far side of a pseudo-terminal.
struct ServedRadio {
    // The simulator's replies are written to the radio side of the pty. Bytes arriving there are
    // fed to the simulator from the notifier, so nothing is answered unless the event loop runs.
    // Both callbacks capture `this`.
    PtyPair line;
    link::RadioSimulator radio;
    ServedRadio() {
        radio.setOutput([this](const std::vector<uint8_t>& b, std::chrono::microseconds) {
            line.write(QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
        });
        line.serve([this](const QByteArray& b) {
            radio.feed(reinterpret_cast<const uint8_t*>(b.constData()), std::size_t(b.size()));
        });
    }
};

// Runs an exchange to its end; false when it did not end within the time.
bool runToEnd(LinkSession& s, QSignalSpy& finished, LinkSession::Operation op, bool confirm = true) {
    // Pass confirm false for operations that ask no question. The function returns true even when
    // the exchange failed, as long as it finished.
    if (!s.openLink(op)) return false;
    if (confirm && !s.confirm()) return false;
    s.start();
    // finished may have been emitted already; otherwise it waits up to 30 s.
    return finished.count() > 0 || finished.wait(30000);
}

}  // namespace

class TestLinkSession : public QObject {
    Q_OBJECT

private slots:
    void writeThenReadOnTheBuiltInRadioKeepsTheData() {
        QTemporaryDir dir;
        const QString memory = dir.filePath(QStringLiteral("radio.bin"));
        ScriptUi ui;
        // Every question and prompt is accepted.
        ui.fallback = linkqt::Ok;

        Document doc = freshDocument();
        doc.working.EmbeddedMessage.Line1.assignWithNul("WRITTEN BY TEST");
        {
            LinkSession s(doc, ui, i18n::English);
            s.setPort({QStringLiteral("sim"), 0, 1});
            s.setSimMemoryPath(memory);
            QSignalSpy finished(&s, &LinkSession::finished);
            QSignalSpy progress(&s, &LinkSession::progress);
            QVERIFY(runToEnd(s, finished, LinkSession::Write));
            QCOMPARE(finished.at(0).at(0).toBool(), true);
            QCOMPARE(progress.last().at(0).toInt(), 100);
            // The session closes the port once it is finished.
            QVERIFY(!s.isOpen());
        }
        QCOMPARE(QFileInfo(memory).size(), qint64(link::kImageSize));
        QCOMPARE(ui.log, (QStringList{msg(i18n::Msg::WriteQuestion), msg(i18n::Msg::WriteCompleted)}));

        // A later session, a fresh document: the read shows what was written.
        ui.log.clear();
        Document back = freshDocument();
        LinkSession s(back, ui, i18n::English);
        s.setPort({QStringLiteral("sim"), 0, 1});
        s.setSimMemoryPath(memory);
        QStringList order;
        connect(&s, &LinkSession::aboutToApplyRead, this, [&] { order << "decode"; });
        connect(&s, &LinkSession::finished, this, [&](bool ok) {
            order << (ok ? "finished ok" : "finished failed");
            // The log size is taken at the finished signal. It is 1 because only the question has
            // been logged; the completion message comes after.
            order << QString::number(ui.log.size());  // the completion message is not out yet
        });
        QSignalSpy finished(&s, &LinkSession::finished);
        QVERIFY(runToEnd(s, finished, LinkSession::Read));
        // The read is applied to the document before finished is emitted.
        QCOMPARE(order, (QStringList{"decode", "finished ok", "1"}));
        QCOMPARE(ui.log.last(), msg(i18n::Msg::ReadCompleted));
        QCOMPARE(back.working.EmbeddedMessage.Line1, doc.working.EmbeddedMessage.Line1);
    }

    void cancelAtTheQuestionClosesTheLine() {
        QTemporaryDir dir;
        ScriptUi ui;
        // Cancel at the question must close the line, emit no finished within 50 ms, and leave the
        // record untouched.
        ui.answers = {linkqt::Cancel};
        Document doc = freshDocument();
        const CodeplugRecord before = doc.working;
        LinkSession s(doc, ui, i18n::Chinese);
        s.setPort({QStringLiteral("sim"), 0, 1});
        s.setSimMemoryPath(dir.filePath(QStringLiteral("radio.bin")));
        QSignalSpy finished(&s, &LinkSession::finished);
        QVERIFY(s.openLink(LinkSession::Read));
        QVERIFY(s.isOpen());
        QVERIFY(!s.confirm());
        QVERIFY(!s.isOpen());
        QTest::qWait(50);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(ui.log, QStringList{msg(i18n::Msg::ReadQuestion, i18n::Chinese)});
        QVERIFY(doc.working == before);
    }

    void aPortThatCannotBeOpened_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("language");
        QTest::newRow("missing device") << "/nonexistent/ttyRQ" << 1;
        QTest::newRow("missing device, Chinese") << "/nonexistent/ttyRQ" << 2;
        QTest::newRow("no port chosen") << "" << 1;
    }
    void aPortThatCannotBeOpened() {
        QFETCH(QString, port);
        QFETCH(int, language);
        ScriptUi ui;
        Document doc = freshDocument();
        LinkSession s(doc, ui, i18n::LanguageOf(language));
        s.setPort({port, 0, 1});
        QVERIFY(!s.openLink(LinkSession::Read));
        QCOMPARE(ui.log.size(), 1);
        const QStringList lines = ui.log[0].split(QLatin1Char('\n'));
        // The first line is the port error text; the second must name a reason.
        QCOMPARE(lines[0], msg(i18n::Msg::PortError, i18n::LanguageOf(language)));
        QVERIFY(lines.size() >= 2 && !lines[1].trimmed().isEmpty());
        QVERIFY(!s.isOpen());
    }

    void aSimulatedRadioFileOfAnotherSizeIsLeftAlone() {
        QTemporaryDir dir;
        // A file whose size is not the image size must be refused and kept as it is.
        const QString memory = dir.filePath(QStringLiteral("notes.txt"));
        {
            QFile f(memory);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a radio");
        }
        ScriptUi ui;
        Document doc = freshDocument();
        LinkSession s(doc, ui, i18n::English);
        s.setPort({QStringLiteral("sim"), 0, 1});
        s.setSimMemoryPath(memory);
        QVERIFY(!s.openLink(LinkSession::Read));
        QCOMPARE(ui.log.size(), 1);
        QVERIFY(ui.log[0].startsWith(msg(i18n::Msg::PortError) + QLatin1Char('\n')));
        QVERIFY(ui.log[0].contains(memory));
        QFile f(memory);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not a radio"));
    }

    void aRecordTheRadioCannotTakeIsRefusedBeforeThePortOpens() {
        QTemporaryDir dir;
        const QString memory = dir.filePath(QStringLiteral("radio.bin"));
        ScriptUi ui;
        Document doc = freshDocument();
        // Emptying slot (0, 1)'s receive frequency makes CheckEncodable report a problem. openLink
        // then refuses with one message before the memory file is created.
        doc.working.slot(0, 1).RxFreq.assign("");  // an occupied channel without a receive frequency
        QVERIFY(link::CheckEncodable(doc.working).has_value());
        LinkSession s(doc, ui, i18n::English);
        s.setPort({QStringLiteral("sim"), 0, 1});
        s.setSimMemoryPath(memory);
        QVERIFY(!s.openLink(LinkSession::Write));
        QCOMPARE(ui.log.size(), 1);
        QVERIFY(!QFileInfo::exists(memory));  // the radio was never touched
    }

    void aSilentRadioSearchesThePortsThenPrompts() {
        PtyPair silent;
        QVERIFY(silent.ok());
        ScriptUi ui;
        // After the Ok to the question the queue is empty, so the connection prompt gets the
        // Cancel fallback.
        ui.answers = {linkqt::Ok};  // go ahead; then Cancel at the connection prompt
        Document doc = freshDocument();
        const CodeplugRecord before = doc.working;
        LinkSession s(doc, ui, i18n::English);
        s.setPort({silent.path(), 0, 1});
        s.setSearchPorts({silent.path()});
        // A 20 ms reply time-out keeps the search of every setting short.
        s.setReplyTimeout(20);
        QSignalSpy finished(&s, &LinkSession::finished);
        QSignalSpy searching(&s, &LinkSession::searching);
        QVERIFY(runToEnd(s, finished, LinkSession::Read));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(!searching.isEmpty() && searching.at(0).at(0).toBool());
        QCOMPARE(ui.count(msg(i18n::Msg::ConnectionPrompt)), 1);
        // One setting after another: 8 settings, 3 handshakes each, on the one port.
        const QByteArray sent = silent.read(200);
        QVERIFY(sent.count("PROGRAM") >= 24);
        QVERIFY(doc.working == before);
        QVERIFY(!s.isOpen());
    }

    void theSearchFindsTheRadioOnAnotherPort() {
        PtyPair silent;
        ServedRadio radio;
        QVERIFY(silent.ok() && radio.line.ok());
        ScriptUi ui;
        ui.fallback = linkqt::Ok;
        Document doc = freshDocument();
        LinkSession s(doc, ui, i18n::English);
        s.setPort({silent.path(), 0, 1});
        // The missing device is skipped. The served radio answers, so settingsFound fires once
        // with its path, and the session's port becomes that setting.
        s.setSearchPorts({QStringLiteral("/nonexistent/ttyRQ"), radio.line.path()});
        s.setReplyTimeout(50);
        QSignalSpy finished(&s, &LinkSession::finished);
        QSignalSpy found(&s, &LinkSession::settingsFound);
        QVERIFY(runToEnd(s, finished, LinkSession::Read));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(found.count(), 1);
        const auto settings = found.at(0).at(0).value<PortSettings>();
        QCOMPARE(settings, (PortSettings{radio.line.path(), 0, 1}));
        QCOMPARE(s.port(), settings);
    }

    void aRadioGoneMidReadEndsAtThePromptWithTheRecordUnchanged() {
        ServedRadio radio;
        QVERIFY(radio.line.ok());
        radio.radio.faults().closeAfterBlocks = 10;
        // The close is deferred out of the simulator's callback. The callback runs inside feed,
        // which the notifier's handler calls, and close() deletes that notifier.
        radio.radio.setOnLineClosed([&] { QTimer::singleShot(0, [&] { radio.line.close(); }); });
        ScriptUi ui;
        // One Ok for the question, one for the connection prompt.
        ui.answers = {linkqt::Ok, linkqt::Ok};  // go ahead; OK at the prompt
        Document doc = freshDocument();
        const CodeplugRecord before = doc.working;
        LinkSession s(doc, ui, i18n::English);
        s.setPort({radio.line.path(), 0, 1});
        // No ports to search, so the prompt comes at the first time-out.
        s.setSearchPorts({});
        s.setReplyTimeout(300);
        QSignalSpy finished(&s, &LinkSession::finished);
        QVERIFY(runToEnd(s, finished, LinkSession::Read));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        // The line is gone: the prompt comes at the first time-out, and OK finds the port
        // missing instead of searching for a radio on it.
        QCOMPARE(ui.count(msg(i18n::Msg::ConnectionPrompt)), 1);
        QVERIFY2(ui.log.last().startsWith(msg(i18n::Msg::PortError)), qPrintable(ui.log.join(" | ")));
        QVERIFY2(s.failureReason().startsWith("The port disappeared: "), qPrintable(s.failureReason()));
        QVERIFY(s.endFrameText().startsWith("The end frame could not be sent"));
        QVERIFY(doc.working == before);
        QVERIFY(!s.isOpen());
    }

    void aSlowUsbAdapterIsNamedOncePerPortWithItsFix_data() {
        QTest::addColumn<QByteArray>("timer");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("notice");
        QTest::newRow("16 ms, English") << QByteArray("16\n") << int(i18n::English) << true;
        QTest::newRow("16 ms, Chinese") << QByteArray("16\n") << int(i18n::Chinese) << true;
        QTest::newRow("1 ms") << QByteArray("1\n") << int(i18n::English) << false;
        QTest::newRow("no timer shown") << QByteArray() << int(i18n::English) << false;
    }
    void aSlowUsbAdapterIsNamedOncePerPortWithItsFix() {
        QFETCH(QByteArray, timer);
        QFETCH(int, language);
        QFETCH(bool, notice);
        const auto lang = static_cast<i18n::Language>(language);
        // Notices are remembered per port across sessions; clearing them lets each data row start
        // fresh.
        linkqt::ForgetLatencyNotices();
        ServedRadio r;
        QVERIFY(r.line.ok());
        QTemporaryDir sysfs;
        if (!timer.isEmpty()) {
            // The pty link resolves to its device, whose file name names the fake sysfs entry
            // under bus/usb-serial/devices. Its latency_timer holds the row's value.
            const QString name = QFileInfo(QFileInfo(r.line.path()).canonicalFilePath()).fileName();
            const QString dir = sysfs.filePath(QStringLiteral("bus/usb-serial/devices/") + name);
            QVERIFY(QDir().mkpath(dir));
            QFile f(dir + QStringLiteral("/latency_timer"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(timer);
        }
        ScriptUi ui;
        ui.fallback = linkqt::Ok;
        Document doc = freshDocument();
        // The expected notice is built for a 16 ms timer.
        const QString expected = linkqt::LatencyNotice(r.line.path(), 16, lang);
        // Two exchanges on one port: the notice may appear only before the first.
        for (int exchange = 0; exchange < 2; ++exchange) {
            LinkSession s(doc, ui, lang);
            s.setPort({r.line.path(), 0, 1});
            s.setSysfsRoot(sysfs.path());
            QSignalSpy finished(&s, &LinkSession::finished);
            QVERIFY(runToEnd(s, finished, LinkSession::Read));
            QCOMPARE(finished.at(0).at(0).toBool(), true);
        }
        // Before the question of the first exchange only; the exchanges themselves run as ever.
        const QStringList oneRead{msg(i18n::Msg::ReadQuestion, lang), msg(i18n::Msg::ReadCompleted, lang)};
        // With a notice, it comes before the first question only; otherwise the log holds just two
        // question-and-completion pairs.
        QCOMPARE(ui.log, notice ? QStringList{expected} + oneRead + oneRead : oneRead + oneRead);
        if (notice) {
            // What it costs, and both fixes: the package's rule and the line to add without it.
            QVERIFY(expected.contains(r.line.path()));
            QVERIFY(expected.contains(QStringLiteral("16")));
            QVERIFY(expected.contains(QStringLiteral("7.7")));
            QVERIFY(expected.contains(QString::fromLatin1(linkqt::kLatencyRule)));
            QVERIFY(expected.contains(QString::fromLatin1(linkqt::kLatencyRuleFile)));
            QVERIFY(expected.contains(QStringLiteral("rq7700")));
            QVERIFY(expected.contains(lang == i18n::Chinese ? QStringLiteral("毫秒")
                                                            : QStringLiteral("latency timer")));
        }
    }

    void identityReadFillsTheManufacturingRecord() {
        QTemporaryDir dir;
        ScriptUi ui;
        Document doc = freshDocument();
        LinkSession s(doc, ui, i18n::English);
        s.setPort({QStringLiteral("sim"), 0, 1});
        s.setSimMemoryPath(dir.filePath(QStringLiteral("radio.bin")));
        QSignalSpy finished(&s, &LinkSession::finished);
        // The identity-area read asks no question, so confirm is skipped.
        QVERIFY(runToEnd(s, finished, LinkSession::IdentityArea, false));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        ManufacturingRecord expected = doc.identity;
        // The expected record starts from the document's own and takes the fields decoded from the
        // factory image's identity area.
        link::DecodeIdentityArea(link::RadioSimulator::FactoryImage(), expected);
        QVERIFY(doc.identity == expected);
        QVERIFY(ui.log.isEmpty());  // no question, no completion message
    }
};

QTEST_GUILESS_MAIN(TestLinkSession)
#include "test_link_session.moc"
