// The main window's commands that talk to the radio: read, write and the identity-area
// read, with the progress dialog, the backups and the verification of the guarded
// exchange, and what this run knows about the radio it last read or wrote.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "link/qt/backups.h"
#include "link/qt/link_session.h"

class QTimer;

namespace rq::linkqt {
class GuardedExchange;
}

namespace rq::app {

struct AppContext;
class MainWindow;
class ProgressDialog;

// What an exchange with the radio does; the values are the link's operations.
enum class ExchangeMode : int {
    Read = static_cast<int>(linkqt::LinkSession::Read),
    Write = static_cast<int>(linkqt::LinkSession::Write),
    IdentityArea = static_cast<int>(linkqt::LinkSession::IdentityArea),
};

class RadioCommands final : public QObject {
    Q_OBJECT
public:
    RadioCommands(MainWindow& w, AppContext& ctx);
    ~RadioCommands() override;

    void readFromRadio();
    // A value still being typed is stored first; the write starts a moment later.
    void writeToRadio();
    void readIdentityFromRadio();

    ProgressDialog* progressWindow() const;
    // The exchange that runs (a read, or a write with its backups and verification).
    linkqt::GuardedExchange* session() const;
    // A manufacturing record came from a radio this run.
    bool identityRead() const { return identityRead_; }
    // Radios were written elsewhere (the batch window): what this run knew of the radio it
    // last read or wrote may no longer hold, so the next write reads the radio first.
    void forgetRadio() { keptRadio_.reset(); }

signals:
    // An exchange with the radio ended (after its completion message).
    void exchangeFinished(rq::app::ExchangeMode mode, bool ok);

private:
    class LinkPrompts;

    void startWrite();
    bool beginExchange(ExchangeMode mode);
    void showProgress(ExchangeMode mode);
    void onExchangeFinished(bool ok);
    void rememberRadio(ExchangeMode mode, bool ok);

    MainWindow& w_;
    AppContext& ctx_;
    QTimer* timerWrite_ = nullptr;
    ExchangeMode mode_ = ExchangeMode::Read;  // of the exchange in session_
    QPointer<ProgressDialog> progress_;
    QPointer<linkqt::GuardedExchange> session_;
    bool identityRead_ = false;
    // What this run last read from a radio or wrote to it, with the backup image that
    // holds it: a write to that radio while nothing else was written needs no backup read.
    struct KeptRadio {
        QString port;
        std::string model;
        std::string band;
        QString image;
        std::optional<linkqt::RadioRecord> record;  // its manufacturing record, when read
    };
    std::optional<KeptRadio> keptRadio_;
    std::unique_ptr<LinkPrompts> linkPrompts_;
};

}  // namespace rq::app
