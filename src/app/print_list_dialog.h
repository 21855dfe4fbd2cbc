// The print list dialog of the toolbar's print button: which parts of the document to
// print. ConnectPrintList gives it its actions.
#pragma once

#include <QDialog>

#include "i18n/language.h"

namespace rq::app {

class PrintListDialog final : public QDialog {
    Q_OBJECT
public:
    explicit PrintListDialog(i18n::Language language, QWidget* parent = nullptr);
};

}  // namespace rq::app
