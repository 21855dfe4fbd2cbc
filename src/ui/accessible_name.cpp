#include "ui/accessible_name.h"

namespace rq::ui {

void NameFromLabel(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    QString name = label->text().remove(QLatin1Char('&')).trimmed();
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A))) name.chop(1);
    control->setAccessibleName(name.trimmed());
}

}  // namespace rq::ui
