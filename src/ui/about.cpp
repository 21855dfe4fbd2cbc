/*
 * Builds the program's about dialog. ProgramIcon paints the icon at any size. The AboutBox
 * constructor lays out the icon, title, version, description, disclaimer and an OK button, looking
 * up each caption in the box's own language. CreateAboutBox picks the subclass for a language.
 * That language also sets the dialog's object name and decides whether a hidden second button
 * joins the button column.
 */
#include "ui/about.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "i18n/captions.h"

namespace rq::ui {

// Painted on a transparent pixmap so the corners outside the rounded square stay see-through.
// Every coordinate scales with size: at 48 the square sits 1 px in from each edge, with corners of
// radius 8.
QPixmap ProgramIcon(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, QColor(40, 90, 160));
    g.setColorAt(1, QColor(10, 40, 90));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    // An antenna over a radio body.
    p.setPen(QPen(QColor(230, 230, 230), size / 16.0));
    // At 48 the antenna runs down x = 33.6 from y = 7.2 to 19.2, ending just inside the body,
    // which starts at y = 18.24.
    p.drawLine(QPointF(size * 0.7, size * 0.15), QPointF(size * 0.7, size * 0.4));
    p.setBrush(QColor(230, 230, 230));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(size * 0.25, size * 0.38, size * 0.5, size * 0.48), 3, 3);
    p.setBrush(QColor(40, 90, 160));
    p.drawRect(QRectF(size * 0.32, size * 0.45, size * 0.36, size * 0.14));
    return pm;
}

AboutBox::AboutBox(i18n::Language language, QWidget* parent) : QDialog(parent), language_(language) {
    // Captions come from the language captured here, not from the interface language.
    auto text = [language](const char* key) { return QString::fromStdString(i18n::Caption(key, language)); };
    setObjectName(language == 1 ? "FrmAbout2" : "frmAbout");
    setWindowTitle(text("About.caption"));

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    picIcon->setPixmap(ProgramIcon(48));
    picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* lblTitle = new QLabel(QApplication::applicationDisplayName(), this);
    lblTitle->setObjectName("lblTitle");
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblTitle->setFont(big);

    // The version caption is followed directly by major.minor.revision, with no space added here,
    // so with the current constants it ends in "1.0.0".
    auto* lblVersion = new QLabel(
        text("About.version") + QString("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision),
        this);
    lblVersion->setObjectName("lblVersion");
    auto* lblDescription = new QLabel(text("About.description"), this);
    lblDescription->setObjectName("lblDescription");
    auto* radioLabel = new QLabel(text("About.Label1"), this);
    radioLabel->setObjectName("Label1");

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* lblDisclaimer = new QLabel(text("About.disclaimer"), this);
    lblDisclaimer->setObjectName("lblDisclaimer");
    lblDisclaimer->setWordWrap(true);

    auto* cmdOK = new QPushButton(text("About.cmdOK"), this);
    cmdOK->setObjectName("cmdOK");
    // As the default button it takes Enter anywhere in the box; its click closes the dialog
    // through accept.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addSpacing(8);
    texts->addWidget(lblDescription);
    texts->addWidget(radioLabel);
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(picIcon);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    // The disclaimer takes the spare width and wraps; the button column keeps its own width to its
    // right.
    buttons->addWidget(lblDisclaimer, 1);
    buttons->addSpacing(12);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(cmdOK);
    if (language != 1) {
        // Kept for the layout of the Chinese box; there is no system information tool.
        auto* cmdSysInfo = new QPushButton(text("About.cmdSysInfo"), this);
        cmdSysInfo->setObjectName("cmdSysInfo");
        cmdSysInfo->setVisible(false);
        buttonColumn->addWidget(cmdSysInfo);
    }
    buttons->addLayout(buttonColumn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

AboutBox* CreateAboutBox(i18n::Language language, QWidget* parent) {
    // Only language 1 gets the English box; every other value falls through to the Chinese one.
    if (language == 1) return new EnglishAboutBox(parent);
    return new ChineseAboutBox(parent);
}

}  // namespace rq::ui
