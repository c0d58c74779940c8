#include "support/form_snapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <map>

namespace testing {

QStringList formSnapshot(const QWidget &window, const QStringList &names) {
    std::map<QString, QString> lines;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || (!names.isEmpty() && !names.contains(name)))
            continue;
        QString state;
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            state = QStringLiteral("index %1 '%2' of [%3]")
                        .arg(combo->currentIndex())
                        .arg(combo->currentText(), items.join(QLatin1Char('|')));
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            state = QLatin1Char('\'') + edit->text() + QLatin1Char('\'');
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            state = button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        } else {
            continue;
        }
        lines[name] = name + QStringLiteral(": ") + state +
                      (w->isEnabled() ? QStringLiteral(", enabled") : QStringLiteral(", disabled"));
    }
    QStringList out;
    for (const auto &line : lines)
        out << line.second;
    return out;
}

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
