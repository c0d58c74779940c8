#include "gui/shared/screen_fit.h"

#include "host/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace gui {

namespace {

// Set while a window shown waits for its frame: the fit at its show had to guess the frame.
const char *const unframed = "brambixUnframed";

// The frame of the last window the window manager framed: the best guess for the next one before it is mapped.
QMargins lastFrame;

bool fits(const QWidget *w) {
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

class ScreenFitter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *object, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (!object->isWidgetType() ||
            (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize && type != QEvent::Paint))
            return false;
        auto *w = static_cast<QWidget *>(object);
        if (!fits(w))
            return false;
        if (type == QEvent::Show && event->spontaneous())
            return false; // shown again after being minimized: where the user left it
        if (type == QEvent::Show) {
            // A window not mapped before has no frame yet: fitted again once it has one.
            if (!w->windowHandle() || w->windowHandle()->frameMargins().isNull())
                w->setProperty(unframed, true);
            fitOnScreen(w);
            return false;
        }
        // The first paint comes once the window is mapped, the window manager's moves and sizes once it is
        // framed; the program's own moves and sizes (its fit among them) tell nothing. Without a window
        // manager no frame comes, and the fit at the show stands.
        if (!w->property(unframed).toBool() || (type != QEvent::Paint && !event->spontaneous()) || !w->windowHandle() ||
            w->windowHandle()->frameMargins().isNull())
            return false;
        w->setProperty(unframed, QVariant());
        // Not from within the paint or the window system's event.
        QPointer<QWidget> window(w);
        QMetaObject::invokeMethod(
            this,
            [window] {
                if (window && window->isVisible())
                    fitOnScreen(window);
            },
            Qt::QueuedConnection);
        return false;
    }
};

} // namespace

void keepWindowsOnScreen() {
    static ScreenFitter *fitter = nullptr;
    if (fitter || !qApp)
        return;
    fitter = new ScreenFitter(qApp);
    qApp->installEventFilter(fitter);
}

void fitOnScreen(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QWindow *handle = window->windowHandle();
    QMargins frame = handle ? handle->frameMargins() : QMargins();
    if (frame.isNull())
        frame = lastFrame;
    else
        lastFrame = frame;
    const QRect wanted = window->geometry();
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    const QRect fitted = host::fittedGeometry(wanted, minimum, frame, screen->availableGeometry());
    if (fitted != wanted)
        window->setGeometry(fitted);
}

} // namespace gui
