#include "gui/shared/accessibility.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace gui {
namespace {

// What a label or button says: no mnemonic marks, no trailing colon or ellipsis.
QString spoken(QString text) {
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    static const QRegularExpression tail(QStringLiteral("(:|\\.\\.\\.|\u2026)\\s*$"));
    return text.remove(tail).trimmed();
}

QString shownText(const QWidget *w) {
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return spoken(label->text());
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return spoken(button->text());
    return {};
}

QGridLayout *gridOf(const QWidget *w, int &row, int &column) {
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return nullptr;
    for (QGridLayout *grid : parent->findChildren<QGridLayout *>()) {
        const int index = grid->indexOf(const_cast<QWidget *>(w));
        if (index < 0)
            continue;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        return grid;
    }
    return nullptr;
}

QWidget *widgetAt(QGridLayout *grid, int row, int column) {
    QLayoutItem *item = grid->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

// What names a row: a label, or the check box or radio button a field belongs to; not another button.
bool namesRow(const QWidget *w) {
    return qobject_cast<const QLabel *>(w) ||
           (qobject_cast<const QAbstractButton *>(w) && static_cast<const QAbstractButton *>(w)->isCheckable());
}

// The text that names `w`'s row: the nearest label (or check box or radio button) before it.
QString rowName(const QWidget *w) {
    int row = 0;
    int column = 0;
    QGridLayout *grid = gridOf(w, row, column);
    if (!grid)
        return {};
    for (int c = column - 1; c >= 0; --c) {
        QWidget *before = widgetAt(grid, row, c);
        if (!before || !namesRow(before))
            continue;
        const QString text = shownText(before);
        if (!text.isEmpty()) {
            // A column with a heading in the first row: "DSK1 Type" rather than "DSK1" twice.
            auto *heading = row > 0 ? qobject_cast<QLabel *>(widgetAt(grid, 0, column)) : nullptr;
            return heading && !heading->text().isEmpty() ? text + QLatin1Char(' ') + spoken(heading->text()) : text;
        }
    }
    return {};
}

bool isField(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTextEdit *>(w);
}

} // namespace

void nameControls(QWidget *root, const QWidget *textsUnder) {
    for (QLabel *label : root->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        if (buddy && buddy->accessibleName().isEmpty())
            buddy->setAccessibleName(spoken(label->text()));
    }
    const QList<QAbstractButton *> buttons = root->findChildren<QAbstractButton *>();
    QHash<QString, int> sameText;
    for (const QAbstractButton *button : textsUnder ? textsUnder->findChildren<QAbstractButton *>() : buttons)
        ++sameText[spoken(button->text())];
    for (QAbstractButton *button : buttons) {
        if (!button->accessibleName().isEmpty() || button->text().isEmpty())
            continue;
        QString name = spoken(button->text());
        const QString row = sameText.value(name) > 1 ? rowName(button) : QString();
        button->setAccessibleName(row.isEmpty() ? name : name + QLatin1Char(' ') + row);
    }
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // The line edit inside a combo box or spin box is named with it.
        const QWidget *parent = w->parentWidget();
        if (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent))
            continue;
        if (isField(w) && w->accessibleName().isEmpty())
            w->setAccessibleName(rowName(w));
    }
}

void placeTabStops(QTabWidget *tabs, QWidget *page) {
    const int index = tabs->indexOf(page);
    const auto onEarlierTab = [tabs, index](const QWidget *w) {
        for (int i = 0; i < index; ++i) {
            if (tabs->widget(i)->isAncestorOf(w))
                return true;
        }
        return false;
    };
    // One walk of the window's chain: the last stop of the tabs before, and the page's stops in their order.
    QWidget *after = tabs->tabBar();
    QList<QWidget *> stops;
    QWidget *window = tabs->window();
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy())
            continue;
        if (page->isAncestorOf(w))
            stops << w;
        else if (onEarlierTab(w))
            after = w;
    }
    for (QWidget *stop : stops) {
        QWidget::setTabOrder(after, stop);
        after = stop;
    }
}

} // namespace gui
