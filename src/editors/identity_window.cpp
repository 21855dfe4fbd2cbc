// The radio's manufacturing and dealer record, shown after an identity-area read.
// Display-only: nothing here is ever stored or written back.
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

#include "codeplug/identity_fields.h"
#include "codeplug/record.h"
#include "editors/common.h"
#include "ui/accessible_name.h"
#include "editors/editors.h"

namespace rq::editors {

namespace {
// The maintenance description: a box of four lines, its note under its label.
constexpr int kDescriptionBox = 4;
// The firmware version is the program's, not the radio's.
constexpr int kVersionBox = 5;
// The widgets of a field are found by its box or list number, so these counts bound those numbers.
constexpr int kBoxCount = 12;
constexpr int kListCount = 2;

}  // namespace

// UTF-8 is tried first, then GB18030, then Latin-1, which maps every byte to a character, so a
// text is always returned.
QString IdentityText(std::string_view bytes) {
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Stateless: a sequence cut short by the end of the field counts as an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (!utf8.hasError()) return text;
    // Latin-1 bytes rarely form valid GB18030 (a byte 0x80-0xFE must be followed by one
    // that can end a character), and plain ASCII never reaches this far.
    QStringDecoder gb18030("GB18030", QStringDecoder::Flag::Stateless);
    // A decoder for a name that this Qt build cannot decode is invalid; the text then goes
    // straight to Latin-1.
    if (gb18030.isValid()) {
        text = gb18030.decode(raw);
        if (!gb18030.hasError()) return text;
    }
    return QString::fromLatin1(raw);
}

// Holds a copy of the record and the band text. makeControls creates the widgets and must run
// before makeLayout and applyLanguage, which use those pointers.
struct IdentityWindow::Impl {
    rq::ManufacturingRecord record;
    QString band;
    QLabel* textLabels[kBoxCount]{};
    QLabel* listLabels[kListCount]{};
    QLabel* descriptionLabel = nullptr;
    QWidget* texts[kBoxCount]{};
    QComboBox* combos[kListCount]{};
    QGroupBox* frame = nullptr;
    QPushButton* close = nullptr;
    QPushButton* help = nullptr;

    // The label and the control of a field of the record.
    QLabel* labelOf(const IdentityFieldDef& f) const {
        // A field with a box number of zero or more is a text box; otherwise its list number picks
        // a combo box.
        return f.box >= 0 ? textLabels[f.box] : listLabels[f.list];
    }
    QWidget* controlOf(const IdentityFieldDef& f) const { return f.box >= 0 ? texts[f.box] : combos[f.list]; }

    // Each text box gets its own label. The description box is a read-only plain-text box, and all
    // the other text boxes are read-only line edits.
    void makeControls(QWidget* q) {
        for (int i = 0; i < kBoxCount; ++i) {
            textLabels[i] = new QLabel(q);
            textLabels[i]->setObjectName(QStringLiteral("Label_Text1_%1").arg(i));
            textLabels[i]->setAlignment(i == kDescriptionBox ? (Qt::AlignRight | Qt::AlignTop)
                                                             : (Qt::AlignRight | Qt::AlignVCenter));
            if (i == kDescriptionBox) {
                auto* box = new QPlainTextEdit(q);
                box->setReadOnly(true);
                // Four lines of text plus 12 pixels for the box's frame and margins.
                box->setFixedHeight(box->fontMetrics().lineSpacing() * 4 + 12);
                texts[i] = box;
            } else {
                texts[i] = new QLineEdit(q);
                static_cast<QLineEdit*>(texts[i])->setReadOnly(true);
            }
            texts[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        }
        // Only boxes filled from the radio are capped at their field's length. The description box
        // is skipped because it is not a QLineEdit.
        for (const IdentityFieldDef& f : IdentityFields())
            if (f.source == IdentitySource::Radio && f.box >= 0 && f.box != kDescriptionBox)
                static_cast<QLineEdit*>(texts[f.box])->setMaxLength(f.length);
        // The version box is filled with the window colour instead of an edit box's base colour.
        texts[kVersionBox]->setBackgroundRole(QPalette::Window);
        texts[kVersionBox]->setAutoFillBackground(true);
        for (int i = 0; i < kListCount; ++i) {
            combos[i] = new QComboBox(q);
            combos[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
            listLabels[i] = new QLabel(q);
        }
        descriptionLabel = new QLabel(q);
        descriptionLabel->setObjectName("Label1_7");
        descriptionLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }

    // The fields in the record's order: the dealer's in a frame of their own, the
    // description's note under its label.
    QLayout* makeLayout(QWidget* q) {
        auto* upper = new QFormLayout;
        upper->setLabelAlignment(Qt::AlignRight);
        frame = new QGroupBox(q);
        frame->setObjectName("Frame1");
        auto* dealer = new QFormLayout(frame);
        dealer->setLabelAlignment(Qt::AlignRight);
        // Dealer fields go into the frame and the rest into the upper form, each in the order
        // IdentityFields gives.
        for (const IdentityFieldDef& f : IdentityFields()) {
            if (f.box == kDescriptionBox) {
                // The label and its note are stacked at the top of a column beside the four-line
                // box.
                auto* labels = new QWidget(q);
                auto* column = new QVBoxLayout(labels);
                column->setContentsMargins(0, 0, 0, 0);
                column->addWidget(labelOf(f));
                column->addWidget(descriptionLabel);
                column->addStretch();
                upper->addRow(labels, controlOf(f));
            } else {
                (f.dealer ? dealer : upper)->addRow(labelOf(f), controlOf(f));
            }
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        help = new QPushButton(q);
        help->setObjectName("CommandHelp");
        help->setVisible(false);
        close = new QPushButton(q);
        close->setObjectName("CommandClose");
        buttons->addWidget(help);
        buttons->addWidget(close);

        auto* layout = new QVBoxLayout;
        layout->addLayout(upper);
        layout->addWidget(frame);
        layout->addLayout(buttons);
        return layout;
    }
};

// Without band text, a field sourced from the band shows empty.
IdentityWindow::IdentityWindow(const rq::ManufacturingRecord& record, i18n::Language language, QWidget* parent)
    : IdentityWindow(record, QString(), language, parent) {}

IdentityWindow::IdentityWindow(const rq::ManufacturingRecord& record, const QString& bandText,
                               i18n::Language language, QWidget* parent)
    : QDialog(parent), d(new Impl) {
    setObjectName("FrmEMG");
    setModal(true);
    d->record = record;
    d->band = bandText;
    // Controls come first, then the layout, which creates the frame and buttons; captions and
    // values need both.
    d->makeControls(this);
    setLayout(d->makeLayout(this));
    connect(d->close, &QPushButton::clicked, this, &QDialog::accept);
    applyLanguage(language);
    showByData();
}

IdentityWindow::~IdentityWindow() = default;

void IdentityWindow::applyLanguage(i18n::Language language) {
    setWindowTitle(Cap("FrmEMG.Caption", language));
    for (const IdentityFieldDef& f : IdentityFields()) {
        d->labelOf(f)->setText(Cap(f.captionKey, language));
        // Called after the caption is set, so the control takes its name from the current text.
        ui::NameFromLabel(d->labelOf(f), d->controlOf(f));
    }
    d->descriptionLabel->setText(Cap("FrmEMG.Description", language));
    d->frame->setTitle(Cap("FrmEMG.Frame1", language));
    d->close->setText(Cap("editors.CommandClose", language));
    d->help->setText(Cap("editors.CommandHelp", language));
}

void IdentityWindow::showByData() {
    for (const IdentityFieldDef& f : IdentityFields()) {
        const std::string value = ShownIdentityValue(d->record, f);
        // The program's own texts are its own; the radio's bytes are in the dealer's code page.
        const QString text = f.source == IdentitySource::Band      ? d->band
                             : f.source == IdentitySource::Program ? QString::fromStdString(value)
                                                                   : IdentityText(value);
        QWidget* control = d->controlOf(f);
        // A list holds only the one value, selected.
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            list->clear();
            list->addItem(text);
            list->setCurrentIndex(0);
        } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
            // Radio text is cut to the field's length, matching the cap set in makeControls;
            // program and band texts are shown whole.
            line->setText(f.source == IdentitySource::Radio ? text.left(f.length) : text);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
            plain->setPlainText(text);
        }
    }
}

}  // namespace rq::editors
