#pragma once

#include <QStringList>

class QWidget;

namespace testing {

// The state of the window's combos, line edits and buttons, one widgetState() line each, in object-name
// order, for comparing a form before and after. With names, only those widgets.
QStringList formSnapshot(const QWidget &window, const QStringList &names = {});

// The object names of the widgets whose state a favorite file stores.
QStringList favoriteWidgets();

} // namespace testing
