#include "support/form_driver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace testing {

bool pick(QComboBox *combo, const QString &text) {
    const int index = combo->findText(text);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

QStringList items(const QComboBox *combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QString widgetState(const QWidget *widget) {
    QString state =
        widget->objectName() + (widget->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
    if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
        state += QStringLiteral(" [%1] at %2").arg(items(combo).join(QLatin1Char('|'))).arg(combo->currentIndex());
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        state += QStringLiteral(" \"%1\"").arg(edit->text());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (button->isCheckable())
            state += button->isChecked() ? QStringLiteral(" checked") : QStringLiteral(" unchecked");
    }
    return state;
}

} // namespace testing
