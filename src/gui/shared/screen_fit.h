#pragma once

// Every window and dialog of the program opens with all of it, its title bar and frame too, inside what its
// screen leaves free: a window manager adds the frame around the size the program asks for, and places the
// window as it likes.

class QWidget;

namespace gui {

// From now on, for every window the application opens; a second call changes nothing.
void keepWindowsOnScreen();

// `window` made to fit now, with the frame the window manager gave it or, before it has one, the frame the
// program's other windows got.
void fitOnScreen(QWidget *window);

} // namespace gui
