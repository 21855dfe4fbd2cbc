// Program > Batch Write...: the open document written to many radios at once, one port
// each, with the same identity checks, backups and verification as a single write. A
// table lists the ports with a check box each; Start writes to the checked ones side by
// side and fills in per port the radio's model and version, a progress bar, the result
// and the time. A radio that is refused or fails ends alone.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace rq::linkqt {
class FleetWrite;
}

namespace rq::app {

class MainWindow;

class BatchWindow final : public QDialog {
    Q_OBJECT
public:
    enum Column { PortColumn, ModelColumn, VersionColumn, ProgressColumn, ResultColumn, TimeColumn, ColumnCount };

    explicit BatchWindow(MainWindow& w);
    ~BatchWindow() override;

    // The ports offered, checked or not; by default the system's and the simulated radio.
    void setPorts(const QStringList& ports);
    QStringList ports() const;
    void setChecked(const QString& port, bool on);
    // A port the system does not list (a /dev/serial/by-id name, a pseudo-terminal),
    // typed by the user: added checked, and remembered for the next time.
    void addPort(const QString& path);

    // Commits the edits being typed, checks the document like a single write, asks once
    // and writes to every checked port.
    void start();
    bool isRunning() const;
    // The run of the last Start, while the window lives.
    linkqt::FleetWrite* fleet() const;

    void applyLanguage();

signals:
    // Every radio of a run has ended; `allWritten` when each was written (and verified).
    void finished(bool allWritten);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void showRadio(int index);
    void onFinished(bool allWritten);
    void closeOrStop();
    void speakPort(QTableWidgetItem* item);
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString caption(const char* key) const;

    MainWindow& w_;
    QLabel* intro_;
    QTableWidget* table_;
    QLabel* summary_;
    QPushButton* start_;
    QPushButton* close_;
    QLabel* addLabel_;
    QLineEdit* addPath_;
    QPushButton* add_;
    QPointer<linkqt::FleetWrite> fleet_;
    QList<int> rows_;  // the table row of each radio of the run
    bool closeWhenDone_ = false;
};

// Opens the window (or brings it up when it is open).
void OpenBatchWindow(MainWindow& w);

}  // namespace rq::app
