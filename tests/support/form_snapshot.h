#pragma once

#include <QStringList>

class QWidget;

namespace testing {

// The state of the window's input widgets as one line per widget ("comboslot2: index 1 'x' of 4, enabled"),
// in object-name order, for comparing a form before and after. With names, only those widgets.
QStringList formSnapshot(const QWidget &window, const QStringList &names = {});

// The object names of the widgets whose state a favorite file stores.
QStringList favoriteWidgets();

} // namespace testing
