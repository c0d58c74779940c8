#include "gui/shared/status_bar.h"

#include <QPainter>
#include <QStyleOption>

namespace gui {

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent) {
    connect(this, &QStatusBar::messageChanged, this, &StatusBar::updateTip);
}

QRect StatusBar::messageRect() const {
    // Where QStatusBar writes its messages: the bar has no widgets of its own.
    return rect().adjusted(6, 0, -12, 0);
}

QString StatusBar::shownText() const {
    // One line: a message with line breaks reads on as one sentence after another.
    const QString message = currentMessage().simplified();
    return fontMetrics().elidedText(message, Qt::ElideRight, messageRect().width());
}

void StatusBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    painter.setPen(palette().windowText().color());
    painter.drawText(messageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

void StatusBar::resizeEvent(QResizeEvent *event) {
    QStatusBar::resizeEvent(event);
    updateTip();
}

void StatusBar::updateTip() {
    // The whole message where the bar cuts it; no tip that only repeats what shows.
    const QString message = currentMessage();
    setToolTip(shownText() == message.simplified() ? QString() : message);
}

} // namespace gui
