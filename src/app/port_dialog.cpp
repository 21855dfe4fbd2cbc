#include "app/port_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QTimer>
#include <QAbstractItemView>
#include <QVBoxLayout>

#include "i18n/captions.h"
#include "i18n/messages.h"

namespace rq::app {
namespace {

PortDialog::PortLister g_lister;

constexpr const char* kSim = "sim";

QStringList systemPorts() {
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) ports << info.portName();
    return ports;
}

}  // namespace

void PortDialog::setPortLister(PortLister lister) { g_lister = std::move(lister); }
QStringList PortDialog::listPorts() { return g_lister ? g_lister() : systemPorts(); }

PortDialog::PortDialog(AppSettings& settings, QString iniPath, i18n::Language language, QWidget* parent)
    : QDialog(parent), settings_(settings), iniPath_(std::move(iniPath)) {
    auto caption = [language](const char* key) { return QString::fromStdString(i18n::Caption(key, language)); };
    auto message = [language](i18n::Msg m) { return QString::fromStdString(i18n::Text(m, language)); };
    setObjectName("FrmComSet");
    setWindowTitle(caption("FrmComSet"));

    auto* portLabel = new QLabel(caption("PortCaption"), this);
    portLabel->setObjectName("Label1");
    combo_ = new QComboBox(this);
    combo_->setObjectName("Combo1");
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    // Room for a device path such as /dev/serial/by-id/..., and more when a longer one is
    // listed, so the port is read whole.
    combo_->setMinimumContentsLength(32);
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo_->lineEdit()->setPlaceholderText(caption("FrmComSet.DeviceLabel"));
    combo_->setProperty("simCaption", caption("FrmComSet.SimulatedRadio"));
    portLabel->setBuddy(combo_);
    // The typing box inside the list is what has focus; a reader announces it by name.
    combo_->lineEdit()->setAccessibleName(portLabel->text().remove(QLatin1Char('&')));

    auto* ok = new QPushButton(message(i18n::Msg::OkCaption), this);
    ok->setObjectName("CommandOK");
    ok->setDefault(true);
    auto* cancel = new QPushButton(message(i18n::Msg::CancelCaption), this);
    cancel->setObjectName("CommandCancel");
    connect(ok, &QPushButton::clicked, this, &PortDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(portLabel);
    row->addWidget(combo_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch();
    layout->addLayout(buttons);

    selected_ = settings_.comPort;
    fill();

    connect(combo_, &QComboBox::activated, this, [this] { choose(); });
    connect(combo_, &QComboBox::currentIndexChanged, this, [this] { choose(); });
    connect(combo_, &QComboBox::editTextChanged, this, [this] { choose(); });

    timer_ = new QTimer(this);
    timer_->setObjectName("ReShowComPortTimer");
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &PortDialog::refreshPorts);
    timer_->start();
    connect(this, &QDialog::finished, timer_, &QTimer::stop);
}

QStringList PortDialog::offeredPorts() const {
    QStringList ports = listPorts();
    // A device the user typed earlier stays on offer even when the system does not list it.
    if (!selected_.isEmpty() && selected_ != kSim && selected_.contains('/') && !ports.contains(selected_))
        ports << selected_;
    return ports;
}

void PortDialog::fill() {
    const QSignalBlocker block(combo_);
    const QStringList ports = offeredPorts();
    combo_->clear();
    for (const QString& p : ports) combo_->addItem(p, p);
    combo_->addItem(combo_->property("simCaption").toString(), QString(kSim));

    int index = combo_->findData(selected_);
    if (index < 0) index = 0;  // the first port present, or the simulated radio
    combo_->setCurrentIndex(index);
    selected_ = combo_->itemData(index).toString();
}

void PortDialog::refreshPorts() {
    // Leave a device path alone while it is being typed, and an open list while the user
    // moves through it.
    if (combo_->findText(combo_->currentText()) < 0 && !combo_->currentText().isEmpty()) return;
    if (combo_->view() && combo_->view()->isVisible()) return;
    // Refilling an unchanged list would only move the keyboard's place in it.
    QStringList shown;
    for (int i = 0; i + 1 < combo_->count(); ++i) shown << combo_->itemData(i).toString();
    if (offeredPorts() == shown) return;
    choose();
    fill();
}

void PortDialog::choose() {
    const QString text = combo_->currentText().trimmed();
    const int index = combo_->findText(text);
    selected_ = index >= 0 ? combo_->itemData(index).toString() : text;
}

void PortDialog::onOk() {
    choose();
    settings_.comPort = selected_;
    // With nothing to choose from, nothing is stored; the next open reports the problem.
    if (!selected_.isEmpty()) SavePort(iniPath_, settings_);
    accept();
}

}  // namespace rq::app
