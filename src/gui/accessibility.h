#pragma once

class QWidget;

namespace gui {

// Gives each button, field and list under `root` that has no accessible name the one a screen reader should
// say: a field its label's text (its buddy label, else the label or button before it in its grid row), a
// button its text, with its row's label where other buttons share that text ("Clear" of which row).
void nameControls(QWidget *root);

} // namespace gui
