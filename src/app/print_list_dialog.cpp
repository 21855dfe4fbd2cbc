#include "app/print_list_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "i18n/captions.h"

namespace rq::app {

PrintListDialog::PrintListDialog(i18n::Language language, QWidget* parent) : QDialog(parent) {
    const auto text = [language](const char* key) { return QString::fromStdString(i18n::Caption(key, language)); };
    setObjectName("FrmPrintList");
    setWindowTitle(text("FrmPrintList"));

    auto* grid = new QGridLayout;
    const char* checks[] = {"FrmPrintList.Check1_0", "FrmPrintList.Check1_1", "FrmPrintList.Check1_2",
                            "FrmPrintList.Check1_3", "FrmPrintList.Check1_4"};
    int row = 0;
    for (int i = 0; i < 5; ++i) {
        auto* check = new QCheckBox(text(checks[i]), this);
        check->setObjectName(QString("Check1_%1").arg(i));
        grid->addWidget(check, row, 0);
        if (i < 2) {
            // Start and end channel of the group.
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
            grid->addWidget(rangeLabel, row, 1);
            grid->addWidget(from, row, 2);
            grid->addWidget(rangeDash, row, 3);
            grid->addWidget(to, row, 4);
        }
        ++row;
    }

    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, const char*> names[] = {{"CommandSelAll", "FrmPrintList.CommandSelAll"},
                                                         {"CommandClrAll", "FrmPrintList.CommandClrAll"},
                                                         {"CommandSet", "FrmPrintList.CommandSet"},
                                                         {"Command1", "FrmPrintList.Command1"},
                                                         {"Command2", "FrmPrintList.Command2"}};
    for (const auto& [name, key] : names) {
        auto* b = new QPushButton(text(key), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
}

}  // namespace rq::app
