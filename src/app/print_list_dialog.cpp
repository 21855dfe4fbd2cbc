#include "app/print_list_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "app/main_window.h"
#include "i18n/captions.h"
#include "print/report.h"
#include "ui/accessible_name.h"
#include "ui/prompter.h"

namespace rq::app {

namespace {

// One printer for the run, so that the setup chosen is the one printed with.
QPrinter& printer() {
    // Twelve channel columns side by side read best across the page; Page Setup can turn it.
    static QPrinter p(QPrinter::HighResolution);
    static const bool turned = p.setPageOrientation(QPageLayout::Landscape);
    Q_UNUSED(turned);
    return p;
}

// Caption keys of the check boxes and buttons, in the order of PrintPart and PrintButton.
constexpr const char* kPartKeys[kPrintPartCount] = {"FrmPrintList.Check1_0", "FrmPrintList.Check1_1",
                                                    "FrmPrintList.Check1_2", "FrmPrintList.Check1_3",
                                                    "FrmPrintList.Check1_4"};
struct ButtonNames {
    const char* object;
    const char* captionKey;
};
constexpr ButtonNames kButtons[kPrintButtonCount] = {{"CommandSelAll", "FrmPrintList.CommandSelAll"},
                                                     {"CommandClrAll", "FrmPrintList.CommandClrAll"},
                                                     {"CommandSet", "FrmPrintList.CommandSet"},
                                                     {"Command1", "FrmPrintList.Command1"},
                                                     {"Command2", "FrmPrintList.Command2"}};

}  // namespace

std::unique_ptr<QPrintPreviewDialog> MakePrintPreview(const QString& html, const QRect& available,
                                                      QWidget* parent) {
    auto preview = std::make_unique<QPrintPreviewDialog>(&printer(), parent);
    QObject::connect(preview.get(), &QPrintPreviewDialog::paintRequested,
                     [html](QPrinter* p) { print::Render(html, *p); });
    // Qt's own first size shows a whole landscape page in a small window, its text a few
    // pixels high; most of the screen with the page across its width reads as printed.
    const QSize size(available.width() * 9 / 10, available.height() * 9 / 10);
    preview->resize(size);
    preview->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    // Through the dialog's own "Fit width" button, so that its tool bar shows the mode in
    // use; Qt offers no handle to that button but the name it gives it.
    if (auto* fitWidth = preview->findChild<QAction*>(QStringLiteral("fitWidthAction"))) fitWidth->trigger();
    else if (auto* widget = preview->findChild<QPrintPreviewWidget*>())
        widget->setZoomMode(QPrintPreviewWidget::FitToWidth);
    return preview;
}

std::function<void(const QString& html, QWidget* parent)> ShowPrintPreview = [](const QString& html,
                                                                                QWidget* parent) {
    const QScreen* screen = parent ? parent->screen() : nullptr;
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    MakePrintPreview(html, available, parent)->exec();
};

PrintListDialog::PrintListDialog(MainWindow& w, bool identityRead, QWidget* parent)
    : QDialog(parent), window_(w), identityRead_(identityRead) {
    build(w.context().settings.CurrentLanguage);
    connectButtons();
    // The manufacturing record can only be printed once one was read from a radio.
    part(PrintPart::Identity)->setEnabled(identityRead_);
    // Printing everything is what is asked most; a part is left out by clearing its box.
    setAll(true);
}

void PrintListDialog::build(i18n::Language language) {
    const auto text = [language](const char* key) { return QString::fromStdString(i18n::Caption(key, language)); };
    setObjectName("FrmPrintList");
    setWindowTitle(text("FrmPrintList"));

    auto* grid = new QGridLayout;
    for (int i = 0; i < kPrintPartCount; ++i) {
        auto* check = new QCheckBox(text(kPartKeys[i]), this);
        check->setObjectName(QString("Check1_%1").arg(i));
        parts_[static_cast<std::size_t>(i)] = check;
        grid->addWidget(check, i, 0);
        if (i >= 2) continue;
        // Start and end channel of the line.
        auto* rangeLabel = new QLabel(text("FrmPrintList.Label1"), this);
        rangeLabel->setObjectName(QString("Label1_%1").arg(i));
        auto* from = new QLineEdit(this);
        from->setObjectName(QString("Text1_%1").arg(2 * i));
        auto* to = new QLineEdit(this);
        to->setObjectName(QString("Text1_%1").arg(2 * i + 1));
        auto* rangeDash = new QLabel("--", this);
        rangeDash->setObjectName(QString("Label2_%1").arg(i));
        from->setMaximumWidth(50);
        to->setMaximumWidth(50);
        // Unnamed, a reader says nothing at all when Tab lands in the boxes; each is the
        // start or the end of its line's channels ("Start--End" names both).
        const QStringList ends = rangeLabel->text().split(QStringLiteral("--"));
        from->setAccessibleName(check->text() + ", " + ends.value(0).trimmed());
        to->setAccessibleName(check->text() + ", " + ends.value(1).trimmed());
        ui::SpeakOnArrival(from);
        ui::SpeakOnArrival(to);
        ranges_[static_cast<std::size_t>(2 * i)] = from;
        ranges_[static_cast<std::size_t>(2 * i + 1)] = to;
        grid->addWidget(rangeLabel, i, 1);
        grid->addWidget(from, i, 2);
        grid->addWidget(rangeDash, i, 3);
        grid->addWidget(to, i, 4);
    }
    // Any width the buttons give the dialog goes after the boxes, not between them.
    grid->setColumnStretch(5, 1);

    auto* row = new QHBoxLayout;
    for (int i = 0; i < kPrintButtonCount; ++i) {
        auto* b = new QPushButton(text(kButtons[i].captionKey), this);
        b->setObjectName(kButtons[i].object);
        b->setAutoDefault(false);
        buttons_[static_cast<std::size_t>(i)] = b;
        row->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(row);
}

void PrintListDialog::setAll(bool on) {
    for (QCheckBox* c : parts_)
        if (!on || c->isEnabled()) c->setChecked(on);
}

void PrintListDialog::connectButtons() {
    connect(button(PrintButton::SelectAll), &QPushButton::clicked, this, [this] { setAll(true); });
    connect(button(PrintButton::ClearAll), &QPushButton::clicked, this, [this] { setAll(false); });
    connect(button(PrintButton::Setup), &QPushButton::clicked, this, [this] {
        QPageSetupDialog setup(&printer(), this);
        setup.exec();
    });
    connect(button(PrintButton::Cancel), &QPushButton::clicked, this, &QDialog::reject);
    connect(button(PrintButton::Ok), &QPushButton::clicked, this, &PrintListDialog::printChosen);
}

void PrintListDialog::printChosen() {
    print::Selection sel;
    for (int line = 0; line < 2; ++line) {
        QCheckBox* c = parts_[static_cast<std::size_t>(line)];
        if (!c->isChecked()) continue;
        const QString from = rangeStart(line)->text();
        const QString to = rangeEnd(line)->text();
        const auto range = print::ParseChannelRange(from.toStdString(), to.toStdString());
        if (!range) {
            // The boxes take A1, 12 or nothing; say which pair is wrong.
            ui::inform(this,
                       c->text() + "\n" + from + " -- " + to + "\n\n" +
                           QString::fromStdString(
                               i18n::Caption("FrmPrintList.BadRange", window_.context().settings.CurrentLanguage)),
                       ui::Icon::Warning);
            rangeStart(line)->setFocus();
            return;
        }
        // Both channel lines with the same boxes (empty, as they start) print one list.
        if (std::find(sel.channels.begin(), sel.channels.end(), *range) == sel.channels.end())
            sel.channels.push_back(*range);
    }
    sel.options = part(PrintPart::Options)->isChecked();
    sel.messages = part(PrintPart::Messages)->isChecked();
    sel.identity = identityRead_ && part(PrintPart::Identity)->isChecked();
    if (sel.channels.empty() && !sel.options && !sel.messages && !sel.identity) return;
    window_.commitPendingEdits();
    const AppContext& ctx = window_.context();
    const QString html =
        print::ReportHtml(ctx.doc, sel, identityRead_ ? &ctx.doc.identity : nullptr, ctx.settings.CurrentLanguage);
    ShowPrintPreview(html, this);
    accept();
}

}  // namespace rq::app
