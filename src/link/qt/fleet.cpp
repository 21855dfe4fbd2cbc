#include "link/qt/fleet.h"

#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "i18n/captions.h"
#include "i18n/messages.h"
#include "link/image.h"
#include "link/prompt.h"

namespace rq::linkqt {

// Keeps what one radio's exchange says and answers its questions without a person: the
// fleet cannot wait on one radio's question while the others run.
class FleetWrite::RadioUi final : public LinkUi {
public:
    RadioUi(FleetWrite* fleet, int index, int retries) : fleet_(fleet), index_(index), retriesLeft_(retries) {}

    bool gaveUp = false;    // the radio stopped answering and was not tried again
    QStringList questions;  // of its messages, those that asked something

    int ask(const QString& text, int buttons, Icon) override {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        fleet_->radios_[index_].messages << t;
        if (buttons == Ok) return Ok;
        questions << t;
        if (buttons & (Ok | Retry)) {
            // The connection prompt.
            if (retriesLeft_ > 0) {
                --retriesLeft_;
                return (buttons & Retry) ? Retry : Ok;
            }
            gaveUp = true;
            return Cancel;
        }
        // The incompatible-version question: another release is no answer for a fleet.
        return (buttons & No) ? No : Cancel;
    }

private:
    FleetWrite* fleet_;
    int index_;
    int retriesLeft_;
};

FleetWrite::FleetWrite(const Document& doc, const QStringList& ports, int language, FleetOptions options,
                       GuardedExchange::Configure configure, QObject* parent)
    : QObject(parent),
      doc_(doc),
      language_(static_cast<i18n::Language>(language)),
      options_(std::move(options)),
      configure_(std::move(configure)) {
    for (const QString& p : ports) {
        Radio r;
        r.port = p;
        radios_.push_back(r);
    }
}

// The exchanges are children and end their own lines.
FleetWrite::~FleetWrite() = default;

QString FleetWrite::caption(const char* key) const {
    return QString::fromStdString(i18n::Caption(key, language_));
}

QString FleetWrite::recordRefusal() const {
    if (options_.guard.exactImage) return {};
    if (const auto err = link::CheckEncodable(doc_.working))
        return QString::fromStdString(link::EncodeErrorText(*err, language_));
    return {};
}

void FleetWrite::start() {
    if (running_ || !exchanges_.empty()) return;
    running_ = true;
    const int n = static_cast<int>(radios_.size());
    clocks_.resize(radios_.size());
    for (int i = 0; i < n; ++i) {
        // Each its own copy: an exchange reads its document while it runs.
        docs_.push_back(std::make_unique<Document>(doc_));
        uis_.push_back(std::make_unique<RadioUi>(this, i, options_.retries));
        const PortSettings line{radios_[i].port, options_.handshaking, options_.stopBits};
        auto* x = new GuardedExchange(
            *docs_.back(), *uis_.back(), language_, options_.guard,
            [this, line](LinkSession& s) {
                if (configure_) configure_(s);
                s.setPort(line);
                s.setSearchPorts({line.port});
            },
            this);
        exchanges_.push_back(x);
        connect(x, &GuardedExchange::progress, this, [this, i](int p) {
            if (radios_[i].result != Result::Running || p == radios_[i].percent) return;
            radios_[i].percent = p;
            emit radioChanged(i);
        });
        connect(x, &GuardedExchange::searching, this, [this, i](bool on) {
            radios_[i].searching = on;
            emit radioChanged(i);
        });
        // The last words of an exchange (a partly written radio's backup, a verification's
        // blocks) come right after its end: the radio's result is settled once they are in.
        connect(x, &GuardedExchange::finished, this,
                [this, i](bool ok) { QTimer::singleShot(0, this, [this, i, ok] { conclude(i, ok); }); });
    }
    for (int i = 0; i < n; ++i) {
        clocks_[i].start();
        radios_[i].result = Result::Running;
        if (!exchanges_[i]->openLink(LinkSession::Write)) {
            // Its port message is kept; the others go on.
            conclude(i, false);
            continue;
        }
        emit radioChanged(i);
        exchanges_[i]->start();
    }
    // Every line may have failed to open: the end still comes from the event loop.
    QTimer::singleShot(0, this, [this] { checkEnd(); });
}

void FleetWrite::requestStop() {
    for (GuardedExchange* x : exchanges_)
        if (x->isRunning()) x->requestStop();
}

void FleetWrite::conclude(int i, bool ok) {
    Radio& r = radios_[i];
    GuardedExchange* x = exchanges_[i];
    r.ms = clocks_[i].elapsed();
    r.searching = false;
    r.model = x->radioModel();
    r.version = x->radioVersion();
    r.partlyWritten = x->partlyWritten();
    r.backup = x->beforeWriteBackup();
    if (ok) {
        r.result = options_.guard.verify ? Result::Verified : Result::Written;
        r.percent = 100;
    } else if (x->stopped()) {
        r.result = Result::Stopped;
    } else if (x->refusal() != LinkSession::Refusal::None) {
        r.result = Result::Refused;
        switch (x->refusal()) {
        case LinkSession::Refusal::Model: r.reason = caption("Batch.OtherModel"); break;
        case LinkSession::Refusal::Band: r.reason = caption("Batch.OtherBand"); break;
        default: r.reason = caption("Batch.OtherVersion"); break;
        }
    } else {
        r.result = Result::Failed;
        // A reason, never a question: what failed on the line when that is known.
        if (!x->failureReason().isEmpty()) {
            r.reason = x->failureReason();
            // It goes inside the table's sentence ("failed: ...; partly written").
            if (r.reason.endsWith(QLatin1Char('.')) || r.reason.endsWith(QChar(0x3002))) r.reason.chop(1);
        } else if (uis_[i]->gaveUp) {
            r.reason = caption("Batch.NoAnswer");
        } else {
            const QString done = QString::fromStdString(i18n::Text(i18n::Msg::WriteCompleted, language_));
            for (const QString& m : r.messages) {
                const QString first = m.section(QLatin1Char('\n'), 0, 0);
                if (first.isEmpty() || first == done || uis_[i]->questions.contains(m)) continue;
                r.reason = first;
                break;
            }
        }
    }
    emit radioChanged(i);
    checkEnd();
}

void FleetWrite::checkEnd() {
    if (!running_) return;
    for (const Radio& r : radios_)
        if (r.result == Result::Running || r.result == Result::Waiting) return;
    running_ = false;
    emit finished(allWritten());
}

bool FleetWrite::allWritten() const {
    const Result wanted = options_.guard.verify ? Result::Verified : Result::Written;
    return !radios_.empty() &&
           std::all_of(radios_.begin(), radios_.end(), [wanted](const Radio& r) { return r.result == wanted; });
}

QString FleetWrite::resultText(const Radio& r) const {
    QString text;
    switch (r.result) {
    case Result::Waiting: return caption("Batch.Waiting");
    case Result::Running: return caption(r.searching ? "Batch.Searching" : "Batch.Running");
    case Result::Written: return caption("Batch.Written");
    case Result::Verified: return caption("Batch.Verified");
    case Result::Refused: text = caption("Batch.Refused").arg(r.reason); break;
    case Result::Failed: text = caption("Batch.Failed").arg(r.reason); break;
    case Result::Stopped: text = caption("Batch.Stopped"); break;
    }
    if (r.partlyWritten) {
        text += r.backup.isEmpty() ? caption("Batch.PartlyNoBackup")
                                   : caption("Batch.PartlyWritten").arg(QFileInfo(r.backup).completeBaseName());
    }
    return text;
}

QString FleetWrite::table() const {
    const QStringList head = {caption("Batch.Port"), caption("Batch.Model"), caption("Batch.Version"),
                              caption("Batch.Result"), caption("Batch.Time")};
    std::vector<QStringList> rows{head};
    for (const Radio& r : radios_)
        rows.push_back({r.port, r.model.isEmpty() ? QStringLiteral("-") : r.model,
                        r.version.isEmpty() ? QStringLiteral("-") : r.version, resultText(r),
                        QString::number(r.ms / 1000.0, 'f', 1) + QStringLiteral(" s")});
    // Widths by what a terminal shows: a Chinese character takes two columns.
    const auto columns = [](const QString& s) {
        int n = 0;
        for (const QChar c : s) n += c.unicode() >= 0x1100 ? 2 : 1;
        return n;
    };
    std::vector<int> width(head.size(), 0);
    for (const QStringList& row : rows)
        for (int c = 0; c < row.size(); ++c) width[c] = std::max(width[c], columns(row[c]));
    QString out;
    for (const QStringList& row : rows) {
        QString line;
        for (int c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) line += QString(width[c] - columns(row[c]) + 2, QLatin1Char(' '));
        }
        out += line + QLatin1Char('\n');
    }
    return out;
}

}  // namespace rq::linkqt
