#include "host/screen_fit.h"

#include <QtGlobal>

namespace host {

namespace {

// The start of a stretch `length` long moved into [low, high) by as little as it must; its low end shows
// when it is longer.
int movedInto(int start, int length, int low, int high) {
    return qMax(low, qMin(start, high - length));
}

} // namespace

QRect fittedGeometry(const QRect &wanted, const QSize &minimum, const QMargins &frame, const QRect &free) {
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QSize room(free.width() - frameWidth, free.height() - frameHeight);
    const QSize size = wanted.size().boundedTo(room).expandedTo(minimum);
    const int left = movedInto(wanted.x() - frame.left(), size.width() + frameWidth, free.left(), free.right() + 1);
    const int top = movedInto(wanted.y() - frame.top(), size.height() + frameHeight, free.top(), free.bottom() + 1);
    return QRect(QPoint(left + frame.left(), top + frame.top()), size);
}

} // namespace host
