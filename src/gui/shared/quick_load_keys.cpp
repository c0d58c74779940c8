/*
 * Watches the whole application's events and redirects F1 to F12, pressed in a widget of the
 * window, to the window itself.
 */
#include "gui/shared/quick_load_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace saved {

int quickLoadNumber(int key) {
    return key >= Qt::Key_F1 && key <= Qt::Key_F12 ? key - Qt::Key_F1 + 1 : 0;
}

QuickLoadKeys::QuickLoadKeys(QWidget *window) : QObject(window), m_window(window) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool QuickLoadKeys::eventFilter(QObject *watched, QEvent *event) {
    // The event sent on below passes this filter again with the window as its target; without this
    // test it would be sent without end.
    if (event->type() != QEvent::KeyPress || watched == m_window)
        return false;
    if (quickLoadNumber(static_cast<QKeyEvent *>(event)->key()) == 0)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    QCoreApplication::sendEvent(m_window, event);
    return true;
}

} // namespace saved
