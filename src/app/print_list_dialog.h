// The print list dialog of the toolbar's print button. Nothing is printed: the dialog only
// offers its choices, in fixed Chinese texts, and is closed with its close box.
#pragma once

#include <QDialog>

namespace rq::app {

class PrintListDialog final : public QDialog {
    Q_OBJECT
public:
    explicit PrintListDialog(QWidget* parent = nullptr);
};

}  // namespace rq::app
