// The modal progress window of a read or a write: its caption names the direction, the
// bar and the percentage follow the transfer. It cannot be closed by the user; the
// exchange closes it when it ends. Its Cancel button asks the exchange to stop safely
// (for a write only after the user agreed to leave the radio partly written).
#pragma once

#include <QDialog>

#include "app/radio_commands.h"
#include "i18n/language.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace rq::app {

class ProgressDialog final : public QDialog {
    Q_OBJECT
public:
    // Of a read or a write.
    ProgressDialog(ExchangeMode mode, i18n::Language language, QWidget* parent = nullptr);

    void setPercent(int percent);
    int percent() const { return percent_; }
    // The highest percentage shown since the window opened (a restart shows 0 again).
    int highestPercent() const { return highest_; }
    // While the link searches for a working port setting the caption says so.
    void setSearching(bool searching);
    // The radio is read once more to check the exchange: the caption says so from then on.
    void setChecking();
    // Lets the window close; the exchange calls it before closing the window.
    void allowClose() { closable_ = true; }

    // Cancel: for a write first asks whether to stop and leave the radio partly written;
    // then stopRequested() (once) and the button is disabled.
    void cancel();

signals:
    void percentShown(int percent);
    void stopRequested();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void showTitle(const QString& title);
    QString normalCaption_;
    QString searchCaption_;
    QString checkCaption_;
    QLabel* progressLabel_;
    QLabel* percentLabel_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    ExchangeMode mode_;
    i18n::Language language_;
    int percent_ = 0;
    int highest_ = 0;
    int spokenPercent_ = 0;  // the last percentage a screen reader was let to hear
    bool closable_ = false;
};

}  // namespace rq::app
