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

#include "codeplug/record.h"
#include "editors/common.h"
#include "ui/accessible_name.h"
#include "editors/editors.h"

namespace rq::editors {

namespace {
QString ShownBytes(std::string_view bytes) {
    const auto nul = bytes.find('\0');
    return IdentityText(nul == std::string_view::npos ? bytes : bytes.substr(0, nul));
}

template <std::size_t N>
QString Shown(const FixedText<N>& t) {
    return ShownBytes(std::string_view(t.bytes.data(), N));
}

// The caption key of each box Text1(i), in box order.
constexpr const char* kTextKeys[] = {
    "FrmEMG.AreaCode",   "FrmEMG.SerialNumber", "FrmEMG.ProductionDate",  "FrmEMG.MaintenanceDate",
    "FrmEMG.Maintained", "FrmEMG.Version",      "FrmEMG.ManufactureCode", "FrmEMG.UserCode",
    "FrmEMG.DealerCode", "FrmEMG.StockDate",    "FrmEMG.SellDate",        "FrmEMG.Seller",
};
}  // namespace

QString IdentityText(std::string_view bytes) {
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Stateless: a sequence cut short by the end of the field counts as an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (!utf8.hasError()) return text;
    // Latin-1 bytes rarely form valid GB18030 (a byte 0x80-0xFE must be followed by one
    // that can end a character), and plain ASCII never reaches this far.
    QStringDecoder gb18030("GB18030", QStringDecoder::Flag::Stateless);
    if (gb18030.isValid()) {
        text = gb18030.decode(raw);
        if (!gb18030.hasError()) return text;
    }
    return QString::fromLatin1(raw);
}

struct IdentityWindow::Impl {
    rq::ManufacturingRecord record;
    QString band;
    QLabel* textLabels[12]{};
    QLabel* typeLabel = nullptr;
    QLabel* bandLabel = nullptr;
    QLabel* descriptionLabel = nullptr;
    QWidget* texts[12]{};
    QComboBox* combos[2]{};
    QGroupBox* frame = nullptr;
    QPushButton* close = nullptr;
    QPushButton* help = nullptr;
};

IdentityWindow::IdentityWindow(const rq::ManufacturingRecord& record, i18n::Language language, QWidget* parent)
    : IdentityWindow(record, QString(), language, parent) {}

IdentityWindow::IdentityWindow(const rq::ManufacturingRecord& record, const QString& bandText,
                               i18n::Language language, QWidget* parent)
    : QDialog(parent), d(new Impl) {
    setObjectName("FrmEMG");
    setModal(true);
    d->record = record;
    d->band = bandText;

    for (int i = 0; i < 12; ++i) {
        d->textLabels[i] = new QLabel(this);
        d->textLabels[i]->setObjectName(QStringLiteral("Label_Text1_%1").arg(i));
        d->textLabels[i]->setAlignment(i == 4 ? (Qt::AlignRight | Qt::AlignTop)
                                              : (Qt::AlignRight | Qt::AlignVCenter));
        if (i == 4) {
            auto* box = new QPlainTextEdit(this);
            box->setReadOnly(true);
            box->setFixedHeight(box->fontMetrics().lineSpacing() * 4 + 12);
            d->texts[i] = box;
        } else {
            auto* box = new QLineEdit(this);
            box->setReadOnly(true);
            if (i == 0) box->setMaxLength(4);
            d->texts[i] = box;
        }
        d->texts[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    }
    // The version box wears the window's colour: it is not the radio's data.
    d->texts[5]->setBackgroundRole(QPalette::Window);
    d->texts[5]->setAutoFillBackground(true);
    for (int i = 0; i < 2; ++i) {
        d->combos[i] = new QComboBox(this);
        d->combos[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
    }
    d->typeLabel = new QLabel(this);
    d->bandLabel = new QLabel(this);
    d->descriptionLabel = new QLabel(this);
    d->descriptionLabel->setObjectName("Label1_7");
    d->descriptionLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto* upper = new QFormLayout;
    upper->setLabelAlignment(Qt::AlignRight);
    upper->addRow(d->textLabels[0], d->texts[0]);
    upper->addRow(d->textLabels[6], d->texts[6]);
    upper->addRow(d->textLabels[7], d->texts[7]);
    upper->addRow(d->typeLabel, d->combos[0]);
    upper->addRow(d->bandLabel, d->combos[1]);
    upper->addRow(d->textLabels[1], d->texts[1]);
    upper->addRow(d->textLabels[2], d->texts[2]);
    upper->addRow(d->textLabels[3], d->texts[3]);
    upper->addRow(d->textLabels[5], d->texts[5]);
    auto* maintainedBox = new QWidget(this);
    auto* maintainedLabels = new QVBoxLayout(maintainedBox);
    maintainedLabels->setContentsMargins(0, 0, 0, 0);
    maintainedLabels->addWidget(d->textLabels[4]);
    maintainedLabels->addWidget(d->descriptionLabel);
    maintainedLabels->addStretch();
    upper->addRow(maintainedBox, d->texts[4]);

    d->frame = new QGroupBox(this);
    d->frame->setObjectName("Frame1");
    auto* dealer = new QFormLayout(d->frame);
    dealer->setLabelAlignment(Qt::AlignRight);
    for (int i = 8; i < 12; ++i) dealer->addRow(d->textLabels[i], d->texts[i]);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    d->help = new QPushButton(this);
    d->help->setObjectName("CommandHelp");
    d->help->setVisible(false);
    d->close = new QPushButton(this);
    d->close->setObjectName("CommandClose");
    connect(d->close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(d->help);
    buttons->addWidget(d->close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addWidget(d->frame);
    layout->addLayout(buttons);

    applyLanguage(language);
    showByData();
}

IdentityWindow::~IdentityWindow() = default;

void IdentityWindow::applyLanguage(i18n::Language language) {
    setWindowTitle(Cap("FrmEMG.Caption", language));
    for (int i = 0; i < 12; ++i) d->textLabels[i]->setText(Cap(kTextKeys[i], language));
    d->typeLabel->setText(Cap("FrmEMG.RadioType", language));
    d->bandLabel->setText(Cap("FrmEMG.Frequency", language));
    d->descriptionLabel->setText(Cap("FrmEMG.Description", language));
    for (int i = 0; i < 12; ++i) ui::NameFromLabel(d->textLabels[i], d->texts[i]);
    ui::NameFromLabel(d->typeLabel, d->combos[0]);
    ui::NameFromLabel(d->bandLabel, d->combos[1]);
    d->frame->setTitle(Cap("FrmEMG.Frame1", language));
    d->close->setText(Cap("editors.CommandClose", language));
    d->help->setText(Cap("editors.CommandHelp", language));
}

void IdentityWindow::showByData() {
    const auto& r = d->record;
    d->combos[0]->clear();
    d->combos[0]->addItem(QString::fromStdString(r.RadioType));
    d->combos[0]->setCurrentIndex(0);
    d->combos[1]->clear();
    d->combos[1]->addItem(d->band);
    d->combos[1]->setCurrentIndex(0);
    const QString values[12] = {
        ShownBytes(r.AreaCode).left(4),
        Shown(r.SerialNumber),
        Shown(r.ProductionDate),
        Shown(r.MaintenanceDate),
        Shown(r.MaintenanceDescription),
        QString::fromStdString(r.FirmwareVersion),
        Shown(r.ManufactureCode),
        Shown(r.UserCode),
        Shown(r.DealerCode),
        Shown(r.StockDate),
        Shown(r.SaleDate),
        Shown(r.Seller),
    };
    for (int i = 0; i < 12; ++i) {
        if (auto* line = qobject_cast<QLineEdit*>(d->texts[i])) line->setText(values[i]);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(d->texts[i])) plain->setPlainText(values[i]);
    }
}

}  // namespace rq::editors
