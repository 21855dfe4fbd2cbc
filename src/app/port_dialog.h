// The communication port dialog: the ports present, refreshed every second, plus the
// built-in simulated radio and any device path the user types.
#pragma once

#include <QDialog>
#include <functional>

#include "app/settings.h"
#include "i18n/language.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace rq::app {

class PortDialog final : public QDialog {
    Q_OBJECT
public:
    // The ports present, in the order the system lists them ("COM3" or "/dev/ttyUSB0").
    using PortLister = std::function<QStringList()>;
    static void setPortLister(PortLister lister);  // nullptr restores the system's list
    static QStringList listPorts();

    // `settings` is changed and `iniPath` written only when OK is pressed.
    PortDialog(AppSettings& settings, QString iniPath, i18n::Language language, QWidget* parent = nullptr);

    QString selectedPort() const { return selected_; }
    void refreshPorts();  // what the timer does every second

private:
    QStringList offeredPorts() const;  // the system's ports and a typed device
    void fill();
    void choose();
    void onOk();

    AppSettings& settings_;
    QString iniPath_;
    QComboBox* combo_;
    QTimer* timer_;
    QString selected_;  // port name, "sim", a typed path, or empty
};

}  // namespace rq::app
