#pragma once

#include <QObject>

class QWidget;

namespace saved {

// The favorite number of a quick-load key: 1 for F1 ... 12 for F12, 0 for every other key.
int quickLoadNumber(int key);

// Brings F1 to F12 to the window's own key handler whatever widget of the window has the focus, so that
// no widget (a combo box opens its list on F4) keeps them. Other keys, and keys for other windows such as
// an open dialog or a combo box's list, go their usual way. Lives as long as the window, its parent.
class QuickLoadKeys : public QObject {
public:
    explicit QuickLoadKeys(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};

} // namespace saved
