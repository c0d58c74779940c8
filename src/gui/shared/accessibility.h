#pragma once

class QTabWidget;
class QWidget;

namespace gui {

// Gives each button, field and list under `root` that has no accessible name the one a screen reader should
// say: a field its label's text (its buddy label, else the label or button before it in its grid row), a
// button its text, with its row's label where other buttons share that text ("Clear" of which row). A part
// made after the window counts the texts of `textsUnder`, the window, as the window's own naming did.
void nameControls(QWidget *root, const QWidget *textsUnder = nullptr);

// Moves the Tab stops of `page`, a page of `tabs` made after the window, to where the window's form would have
// put them: after those of the tabs before it, in the order they came in.
void placeTabStops(QTabWidget *tabs, QWidget *page);

} // namespace gui
