#include "app/batch_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/interchange.h"
#include "app/main_window.h"
#include "app/radio_commands.h"
#include "app/settings.h"
#include "codeplug/datafile.h"
#include "i18n/captions.h"
#include "i18n/messages.h"
#include "link/qt/fleet.h"
#include "link/qt/ports.h"
#include "ui/accessible_name.h"
#include "ui/prompter.h"

namespace rq::app {

namespace {
constexpr int kPortRole = Qt::UserRole;
// The ports typed in by the user, kept beside the window's place and the recent files.
constexpr const char* kTypedPortsKey = "Settings/BatchPorts";
}  // namespace

BatchWindow::BatchWindow(MainWindow& w) : QDialog(&w), w_(w) {
    setObjectName("frmBatchWrite");
    intro_ = new QLabel(this);
    intro_->setObjectName("Label1");
    intro_->setWordWrap(true);
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName("PortList");
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrows move in the table and Tab leaves it, as in any list; Tab through every
    // cell would keep a keyboard user from the buttons below.
    table_->setTabKeyNavigation(false);
    table_->installEventFilter(this);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(ResultColumn, QHeaderView::Stretch);
    summary_ = new QLabel(this);
    summary_->setObjectName("Label2");
    start_ = new QPushButton(this);
    start_->setObjectName("CommandStart");
    close_ = new QPushButton(this);
    close_->setObjectName("CommandClose");
    connect(start_, &QPushButton::clicked, this, &BatchWindow::start);
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != PortColumn) return;
        const QString before = item->data(Qt::AccessibleTextRole).toString();
        speakPort(item);
        // Space on a port checks it; a reader says nothing of it by itself.
        if (!before.isEmpty() && before != item->data(Qt::AccessibleTextRole).toString() && table_->hasFocus())
            ui::Announce(item->data(Qt::AccessibleTextRole).toString());
    });
    connect(close_, &QPushButton::clicked, this, &BatchWindow::closeOrStop);

    addLabel_ = new QLabel(this);
    addPath_ = new QLineEdit(this);
    addPath_->setObjectName("txtAddPort");
    addLabel_->setBuddy(addPath_);
    add_ = new QPushButton(this);
    add_->setObjectName("CommandAddPort");
    connect(add_, &QPushButton::clicked, this, [this] { addPort(addPath_->text()); });
    connect(addPath_, &QLineEdit::returnPressed, this, [this] { addPort(addPath_->text()); });
    // Return in the path adds it; it must never start a write or close the window.
    for (QPushButton* b : {start_, close_, add_}) b->setAutoDefault(false);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(addLabel_);
    addRow->addWidget(addPath_, 1);
    addRow->addWidget(add_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary_, 1);
    buttons->addWidget(start_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro_);
    layout->addWidget(table_, 1);
    layout->addLayout(addRow);
    layout->addLayout(buttons);
    resize(760, 360);

    QStringList offered = linkqt::SystemPorts();
    offered << QString::fromLatin1(linkqt::kSimPort);
    for (const QString& typed :
         QSettings(w_.context().positionStore, QSettings::IniFormat).value(kTypedPortsKey).toStringList())
        if (!typed.isEmpty() && !offered.contains(typed)) offered << typed;
    setPorts(offered);
    applyLanguage();
    addPath_->setFocus();
}

BatchWindow::~BatchWindow() = default;

QString BatchWindow::caption(const char* key) const {
    return QString::fromStdString(
        i18n::Caption(key, static_cast<i18n::Language>(w_.context().settings.CurrentLanguage)));
}

void BatchWindow::applyLanguage() {
    setWindowTitle(caption("Batch.Title"));
    intro_->setText(caption("Batch.Intro"));
    start_->setText(caption("Batch.Start"));
    addLabel_->setText(caption("Batch.AddPortLabel"));
    add_->setText(caption("Batch.AddPort"));
    addPath_->setPlaceholderText("/dev/serial/by-id/...");
    close_->setText(caption(isRunning() ? "Batch.Stop" : "Batch.Close"));
    table_->setHorizontalHeaderLabels({caption("Batch.Port"), caption("Batch.Model"), caption("Batch.Version"),
                                       caption("Batch.Progress"), caption("Batch.Result"), caption("Batch.Time")});
    // Model and version are empty until a radio answers: sized to their contents they
    // would be squeezed to a two-character Chinese heading. Room for a model name and a
    // version tag from the start, so the table does not jump when the answers come.
    QHeaderView* header = table_->horizontalHeader();
    const int pad = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + fontMetrics().averageCharWidth() * 3;
    for (const auto& [column, sample] : {std::pair{ModelColumn, "RQ-7700"}, std::pair{VersionColumn, "Z700.00"}}) {
        const QString title = table_->horizontalHeaderItem(column)->text();
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, std::max(header->fontMetrics().horizontalAdvance(title),
                                               fontMetrics().horizontalAdvance(QLatin1String(sample))) +
                                          pad);
    }
    for (int row = 0; row < table_->rowCount(); ++row) {
        QTableWidgetItem* item = table_->item(row, PortColumn);
        if (linkqt::IsSimPort(item->data(kPortRole).toString()))
            item->setText(item->data(kPortRole).toString() + " (" + caption("Ports.SimulatedRadio") + ")");
        speakPort(item);
    }
}

// Readers say a cell's text and not its check box, so the port's cell says both.
void BatchWindow::speakPort(QTableWidgetItem* item) {
    const QSignalBlocker quiet(table_);
    item->setData(
        Qt::AccessibleTextRole,
        item->text() + ", " + caption(item->checkState() == Qt::Checked ? "State.Checked" : "State.Unchecked"));
}

bool BatchWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::FocusIn && table_->rowCount() > 0) {
        // A reader entering the table says only its size; the current cell is said once
        // it is made current again with the focus in the table.
        QTimer::singleShot(0, table_, [this] {
            if (!table_->hasFocus()) return;
            QModelIndex cell = table_->currentIndex();
            if (!cell.isValid()) cell = table_->model()->index(0, PortColumn);
            table_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            table_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        });
    }
    return QDialog::eventFilter(watched, event);
}

void BatchWindow::addPort(const QString& typed) {
    const QString path = typed.trimmed();
    if (path.isEmpty() || isRunning()) return;
    QStringList all = ports();
    if (!all.contains(path)) {
        QStringList checked;
        for (int row = 0; row < table_->rowCount(); ++row)
            if (table_->item(row, PortColumn)->checkState() == Qt::Checked) checked << ports().at(row);
        all << path;
        setPorts(all);
        for (const QString& p : checked) setChecked(p, true);
        QSettings store(w_.context().positionStore, QSettings::IniFormat);
        QStringList kept = store.value(kTypedPortsKey).toStringList();
        kept.removeAll(path);
        kept << path;
        store.setValue(kTypedPortsKey, kept);
        store.sync();
    }
    setChecked(path, true);
    addPath_->clear();
}

void BatchWindow::setPorts(const QStringList& ports) {
    if (isRunning()) return;
    table_->setRowCount(0);
    for (const QString& port : ports) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        auto* item = new QTableWidgetItem(port);
        item->setData(kPortRole, port);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        table_->setItem(row, PortColumn, item);
        for (int c = ModelColumn; c < ColumnCount; ++c) table_->setItem(row, c, new QTableWidgetItem);
        auto* bar = new QProgressBar;
        bar->setRange(0, 100);
        bar->setValue(0);
        table_->setCellWidget(row, ProgressColumn, bar);
    }
    applyLanguage();
}

QStringList BatchWindow::ports() const {
    QStringList out;
    for (int row = 0; row < table_->rowCount(); ++row)
        out << table_->item(row, PortColumn)->data(kPortRole).toString();
    return out;
}

void BatchWindow::setChecked(const QString& port, bool on) {
    for (int row = 0; row < table_->rowCount(); ++row)
        if (table_->item(row, PortColumn)->data(kPortRole).toString() == port)
            table_->item(row, PortColumn)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

linkqt::FleetWrite* BatchWindow::fleet() const { return fleet_.data(); }

bool BatchWindow::isRunning() const { return fleet_ && fleet_->isRunning(); }

void BatchWindow::start() {
    if (isRunning()) return;
    // A value still being typed in an editor belongs in what is written.
    w_.commitPendingEdits();
    QStringList chosen;
    QList<int> rows;
    for (int row = 0; row < table_->rowCount(); ++row) {
        QTableWidgetItem* item = table_->item(row, PortColumn);
        if (item->checkState() != Qt::Checked) continue;
        chosen << item->data(kPortRole).toString();
        rows << row;
    }
    if (chosen.isEmpty()) {
        ui::inform(this, caption("Batch.NoneChosen"), ui::Icon::Warning);
        return;
    }
    AppContext& ctx = w_.context();
    linkqt::FleetOptions options;
    options.guard.verify = VerifyWrites(ctx.positionStore);
    options.guard.backupBeforeWrite = BackupBeforeWriting(ctx.positionStore);
    options.handshaking = ctx.settings.Handshaking;
    options.stopBits = ctx.settings.StopBit;
    auto* fleet = new linkqt::FleetWrite(
        ctx.doc, chosen, ctx.settings.CurrentLanguage, options,
        [&ctx](linkqt::LinkSession& s) {
            if (!ctx.simMemoryPath.isEmpty()) s.setSimMemoryPath(ctx.simMemoryPath);
            s.setVersionTest(
                [&ctx](const QString& tag) { return ctx.versions.IsCompatible(kDataVersion, tag.toStdString()); });
        },
        this);
    // The same checks and the same question as a single write, before any port opens.
    if (const QString refusal = fleet->recordRefusal(); !refusal.isEmpty()) {
        delete fleet;
        ui::inform(this, refusal, ui::Icon::Critical);
        return;
    }
    const QString question = QString::fromStdString(
        i18n::Text(i18n::Msg::WriteQuestion, static_cast<i18n::Language>(ctx.settings.CurrentLanguage)));
    if (ui::ask(this, question, ui::Ok | ui::Cancel) != ui::Ok) {
        delete fleet;
        return;
    }
    delete fleet_;
    fleet_ = fleet;
    rows_ = rows;
    for (int row = 0; row < table_->rowCount(); ++row) {
        for (int c = ModelColumn; c < ColumnCount; ++c)
            if (c != ProgressColumn) table_->item(row, c)->setText({});
        static_cast<QProgressBar*>(table_->cellWidget(row, ProgressColumn))->setValue(0);
        table_->item(row, ProgressColumn)->setData(Qt::AccessibleTextRole, QVariant());
        table_->item(row, PortColumn)->setFlags(Qt::ItemIsUserCheckable);  // not while it runs
    }
    summary_->clear();
    start_->setEnabled(false);
    // Any of these radios may be the one a single write would take for known.
    w_.radio().forgetRadio();
    connect(fleet_, &linkqt::FleetWrite::radioChanged, this, &BatchWindow::showRadio);
    connect(fleet_, &linkqt::FleetWrite::finished, this, &BatchWindow::onFinished);
    fleet_->start();
    if (fleet_->isRunning()) close_->setText(caption("Batch.Stop"));
    for (int i = 0; i < rows_.size(); ++i) showRadio(i);
}

void BatchWindow::showRadio(int index) {
    if (!fleet_ || index < 0 || index >= rows_.size()) return;
    const auto& r = fleet_->radios()[static_cast<std::size_t>(index)];
    const int row = rows_[index];
    table_->item(row, ModelColumn)->setText(r.model);
    table_->item(row, VersionColumn)->setText(r.version);
    static_cast<QProgressBar*>(table_->cellWidget(row, ProgressColumn))->setValue(r.percent);
    // The bar is drawn over an empty cell, which is what a reader reads.
    table_->item(row, ProgressColumn)->setData(Qt::AccessibleTextRole, QString::number(r.percent) + "%");
    table_->item(row, ResultColumn)->setText(fleet_->resultText(r));
    // The whole story (a partly written radio's backup and how to put it back) on hover.
    table_->item(row, ResultColumn)->setToolTip(r.messages.join("\n"));
    const bool ended =
        r.result != linkqt::FleetWrite::Result::Running && r.result != linkqt::FleetWrite::Result::Waiting;
    table_->item(row, TimeColumn)->setText(ended ? QString::number(r.ms / 1000.0, 'f', 1) + " s" : QString());
}

void BatchWindow::onFinished(bool allWritten) {
    int written = 0;
    for (const auto& r : fleet_->radios())
        if (r.result == linkqt::FleetWrite::Result::Written || r.result == linkqt::FleetWrite::Result::Verified)
            ++written;
    summary_->setText(caption("Batch.Summary").arg(written).arg(static_cast<int>(fleet_->radios().size())));
    // The end of the writes is heard wherever the focus is; each radio's result is in
    // its row.
    ui::Announce(summary_->text());
    for (int row = 0; row < table_->rowCount(); ++row)
        table_->item(row, PortColumn)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    start_->setEnabled(true);
    close_->setEnabled(true);
    close_->setText(caption("Batch.Close"));
    emit finished(allWritten);
    if (closeWhenDone_) close();
}

void BatchWindow::closeOrStop() {
    if (isRunning()) {
        // The radios are taken out of programming mode before anything closes.
        fleet_->requestStop();
        close_->setEnabled(false);
        return;
    }
    close();
}

void BatchWindow::closeEvent(QCloseEvent* e) {
    if (isRunning()) {
        closeWhenDone_ = true;
        fleet_->requestStop();
        e->ignore();
        return;
    }
    close_->setEnabled(true);
    QDialog::closeEvent(e);
}

void BatchWindow::reject() {
    if (isRunning()) return;  // Escape does not walk away from running writes
    QDialog::reject();
}

void OpenBatchWindow(MainWindow& w) {
    if (auto* open = w.findChild<BatchWindow*>()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new BatchWindow(w);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

}  // namespace rq::app
