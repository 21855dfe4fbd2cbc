// What a screen reader says of the menus: every item with its shortcut key, and the
// items that cannot be chosen now as well, said to be unavailable.
#pragma once

namespace rq::ui {

// Call once, after the application object exists and before the first menu is shown.
// Menu items then tell readers their shortcut ("New, Ctrl+N") in the form readers look
// for, and the keyboard stops on disabled items instead of passing over them, as menus
// do on Windows, so a listener learns that Undo is there but has nothing to undo.
void MakeMenusSpoken();

}  // namespace rq::ui
