// Names for screen readers, taken from what the window already shows.
#pragma once

#include <QLabel>

namespace rq::ui {

// Ties a control to the label beside it, so a screen reader announces what the control
// sets ("MIC Gain") and not only its value: the label's buddy (the labelled-by relation)
// and the control's accessible name, without the access-key marker and a closing colon.
// Call again when the label changes.
void NameFromLabel(QLabel* label, QWidget* control);

}  // namespace rq::ui
