// Names for screen readers, taken from what the window already shows.
#pragma once

#include <QComboBox>
#include <QLabel>

namespace rq::ui {

// Ties a control to the label beside it, so a screen reader announces what the control
// sets ("MIC Gain") and not only its value: the label's buddy (the labelled-by relation)
// and the control's accessible name, without the access-key marker and a closing colon.
// Call again when the label changes.
void NameFromLabel(QLabel* label, QWidget* control);

// Names a control and, for a list that shows its entry in a text field, that field too:
// the field is what holds the focus, so it is what a reader names.
void SetSpokenName(QWidget* control, const QString& name);

// Makes a fixed list one whose entry a screen reader says on arrival and at each change.
// Readers treat a plain list's new entry as repeating what they said, and stay silent; a
// list showing its entry in a read-only text field is read as text, which they follow.
// The user still only picks from the entries: nothing can be typed, and a click on the
// text opens the entries as on a plain list.
void MakeListSpoken(QComboBox* list);

// Has a screen reader say `text` once, for an outcome no control shows at the focus
// (what Undo took back, what a cell stored): a short note at the foot of the focused
// window, which readers are told is a notification and say as it shows. It is shown once
// the focus has settled and goes a few seconds later.
void Announce(const QString& text);

// The note Announce shows in `window`'s top-level window just now, empty when none.
QString ShownAnnouncement(QWidget* window);

// While off, changes of `control`'s value, text and caret stay unheard by screen readers;
// the control still shows them. For a value that changes faster than a listener can
// follow (a transfer's percentage), the owner lets through only the steps worth saying;
// for a control filled before it takes the focus, since a reader takes a caret moving in
// the focused control for the user moving it and says a line instead of the control.
void SetChangesSpoken(QObject* control, bool spoken);

// Has a screen reader say a text box by its name when Tab reaches it. An empty box
// selects its text as it takes the focus; readers take that for the user moving in the
// box they are already in, and then say nothing of the box at all.
void SpeakOnArrival(QWidget* box);

}  // namespace rq::ui
