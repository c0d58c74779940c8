#pragma once

// Where a window opens so that all of it, its frame too, lies in what its screen leaves free. In the window
// system's own units; nothing here knows a widget.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace host {

// The client geometry of a window that wants `wanted` (its client area, without the frame), needs at least
// `minimum` and gets `frame` around it from the window manager, so that the framed window lies in `free`: as
// large as wanted where the free area allows it, moved in by as little as it must. A window that cannot be
// that small keeps its minimum and shows its top left corner.
QRect fittedGeometry(const QRect &wanted, const QSize &minimum, const QMargins &frame, const QRect &free);

} // namespace host
