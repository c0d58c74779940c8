#pragma once

// Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous tab from anywhere in the window: a field, a
// list or the launch bar below the tabs keeps no key of its own for them.

class QTabWidget;
class QWidget;

namespace gui {

void addTabKeys(QWidget *window, QTabWidget *tabs);

} // namespace gui
