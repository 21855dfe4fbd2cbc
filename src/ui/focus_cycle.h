// F6 and Shift+F6 move the keyboard focus from one region of a window to the next, as in
// file managers and browsers, so that a keyboard or screen-reader user reaches the panel,
// the toolbar and the document without a mouse.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

namespace rq::ui {

// Each region answers its container, or null when it is hidden or empty; the cycle
// focuses the control last focused in it, else its first one the Tab key reaches.
using FocusRegion = std::function<QWidget*()>;

void InstallFocusCycle(QWidget* window, std::vector<FocusRegion> regions);

// Whether the Tab key may stop on a control: shown, enabled, taking the focus by Tab and
// given some room on the screen (a control left out of every layout has none).
bool CanTakeFocus(const QWidget* control);

// Puts the focus inside `container`, so a window opened or brought forward is ready for
// the keyboard: on the control last focused there, else the first one the Tab key
// reaches; the container itself when it has none.
void FocusFirstControl(QWidget* container);

}  // namespace rq::ui
