/*
 * Collects one widgetState() line for the combos, line edits and buttons below a window, so that
 * two lists can be compared as a whole. favoriteWidgets() supplies a list of names to narrow the
 * snapshot with.
 */
#include "support/form_snapshot.h"

#include "support/fakes.h"
#include "support/form_driver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <map>

namespace testing {

// The const is cast away only to make a Main's pages first, as their widgets could not be found
// before that.
QStringList formSnapshot(const QWidget &window, const QStringList &names) {
    if (auto *main = qobject_cast<Main *>(const_cast<QWidget *>(&window)))
        makePages(*main);
    // The map sorts by object name; widgets sharing a name leave one line, the last found.
    std::map<QString, QString> lines;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || (!names.isEmpty() && !names.contains(name)))
            continue;
        if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w) ||
            qobject_cast<const QAbstractButton *>(w))
            lines[name] = widgetState(w);
    }
    QStringList out;
    for (const auto &line : lines)
        out << line.second;
    return out;
}

// 41 names: ten fixed ones, seven slots, twelve for cartridges and floppies, then three, two and
// seven disk fields.
QStringList favoriteWidgets() {
    QStringList names = {"comborom", "combobiosv", "combojoy",      "combomouse",     "checkboxsb",
                         "combosb",  "combocart",  "radiobuttonlh", "radiobuttonrpi", "lineEdittipihost"};
    for (int n = 2; n <= 8; ++n)
        names << QStringLiteral("comboslot%1").arg(n);
    for (int n = 1; n <= 4; ++n)
        names << QStringLiteral("lineEditcart%1").arg(n) << QStringLiteral("lineEditdsk%1").arg(n)
              << QStringLiteral("combodsk%1").arg(n);
    for (int n = 1; n <= 3; ++n)
        names << QStringLiteral("lineEdithd%1").arg(n);
    for (int n = 1; n <= 2; ++n)
        names << QStringLiteral("lineEditidehd%1").arg(n);
    for (int n = 0; n <= 6; ++n)
        names << QStringLiteral("lineEditscsi%1").arg(n);
    return names;
}

} // namespace testing
