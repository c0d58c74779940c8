#include "gui/shared/tab_keys.h"

#include <QAction>
#include <QKeySequence>
#include <QTabWidget>
#include <QWidget>

namespace gui {

namespace {

// The next open tab `step` away, around the end; the current one when no other is open.
void stepTab(QTabWidget *tabs, int step) {
    const int count = tabs->count();
    for (int n = 1; n < count; ++n) {
        const int index = ((tabs->currentIndex() + n * step) % count + count) % count;
        if (tabs->isTabEnabled(index)) {
            tabs->setCurrentIndex(index);
            return;
        }
    }
}

void addKeys(QWidget *window, QTabWidget *tabs, const char *name, const QList<QKeySequence> &keys, int step) {
    auto *action = new QAction(window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, tabs, [tabs, step] { stepTab(tabs, step); });
    window->addAction(action);
}

} // namespace

void addTabKeys(QWidget *window, QTabWidget *tabs) {
    addKeys(window, tabs, "actionNextTab", {QKeySequence(Qt::CTRL | Qt::Key_Tab)}, 1);
    // Shift+Tab comes from X11 as Backtab: both spellings.
    addKeys(window, tabs, "actionPreviousTab",
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
            -1);
}

} // namespace gui
