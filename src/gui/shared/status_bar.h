#pragma once

// The window's status bar, where most answers are written: a message too long for it shows its start and
// "…", the whole of it in the bar's tooltip, instead of being cut off at the bar's end.

#include <QStatusBar>

namespace gui {

class StatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit StatusBar(QWidget *parent = nullptr);

    // The current message as the bar shows it at its width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect messageRect() const;
    void updateTip();
};

} // namespace gui
