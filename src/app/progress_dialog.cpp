#include "app/progress_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStyle>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "i18n/captions.h"
#include "ui/accessible_name.h"
#include "ui/prompter.h"

namespace rq::app {

namespace {
// Room for `title` in a window manager's title bar: the text in the title font, and the
// icon and the buttons beside it.
int TitleWidth(const QString& title) {
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return metrics.horizontalAdvance(title) * 11 / 10 + 5 * qMax(bar, metrics.height());
}
}  // namespace

ProgressDialog::ProgressDialog(ExchangeMode mode, i18n::Language language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mode_(mode),
      language_(language) {
    auto caption = [language](const char* key) { return QString::fromStdString(i18n::Caption(key, language)); };
    setObjectName("FrmProgress");
    normalCaption_ = caption(mode == ExchangeMode::Write ? "FrmProgress.Write" : "FrmProgress.Read");
    searchCaption_ = caption("FrmProgress.Search");
    checkCaption_ = caption("FrmProgress.Check");
    setWindowTitle(normalCaption_);

    progressLabel_ = new QLabel(caption("FrmProgress.Label1"), this);
    progressLabel_->setObjectName("Label1");
    progressLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percentLabel_ = new QLabel("0%", this);
    percentLabel_->setObjectName("Label2");
    percentLabel_->setMinimumWidth(40);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ProgressBar1");
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    // Readers announce the bar by its label and its percentage as the value.
    ui::NameFromLabel(progressLabel_, bar_);

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(progressLabel_);
    row->addSpacing(10);
    row->addWidget(percentLabel_);
    cancel_ = new QPushButton(caption("FrmProgress.Cancel"), this);
    cancel_->setObjectName("cmdCancel");
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    // The port search puts a long text in the title; the window is wide enough for it
    // from the start, so the title is never cut off and the window does not jump.
    setMinimumWidth(qMax(420, qMax(TitleWidth(searchCaption_), TitleWidth(checkCaption_))));
}

void ProgressDialog::cancel() {
    if (!cancel_->isEnabled()) return;
    if (mode_ == ExchangeMode::Write) {
        const QString question = QString::fromStdString(i18n::Caption("FrmProgress.StopWrite", language_));
        if (ui::ask(this, question, ui::Yes | ui::No, ui::Icon::Warning) != ui::Yes) return;
    }
    cancel_->setEnabled(false);
    emit stopRequested();
}

void ProgressDialog::setPercent(int percent) {
    percent_ = qBound(0, percent, 100);
    highest_ = qMax(highest_, percent_);
    // A reader says every tenth percent and the end; each step said would fall far behind
    // the transfer.
    const bool said = percent_ / 10 != spokenPercent_ / 10 || (percent_ == 100 && spokenPercent_ != 100);
    if (said) spokenPercent_ = percent_;
    ui::SetChangesSpoken(bar_, said);
    ui::SetChangesSpoken(percentLabel_, said);
    bar_->setValue(percent_);
    percentLabel_->setText(QString::number(percent_) + "%");
    ui::SetChangesSpoken(bar_, false);
    ui::SetChangesSpoken(percentLabel_, false);
    emit percentShown(percent_);
}

// The title says what the window is doing; readers do not say a title that changes
// under the focus, so a search or a check is also told as a notification. The return
// to the plain title is not: it would come after the question that ended the search.
void ProgressDialog::showTitle(const QString& title) {
    if (title == windowTitle()) return;
    setWindowTitle(title);
    if (isVisible() && (title == searchCaption_ || title == checkCaption_)) ui::Announce(title);
}

void ProgressDialog::setSearching(bool searching) { showTitle(searching ? searchCaption_ : normalCaption_); }

void ProgressDialog::setChecking() {
    normalCaption_ = checkCaption_;
    showTitle(normalCaption_);
}

void ProgressDialog::closeEvent(QCloseEvent* e) {
    if (closable_) QDialog::closeEvent(e);
    else e->ignore();
}

void ProgressDialog::reject() {
    if (closable_) QDialog::reject();
}

}  // namespace rq::app
