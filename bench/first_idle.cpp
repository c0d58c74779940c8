// Linked into the start-up benchmark programs beside their own main(): at the first idle turn of the event
// loop after the main window has been painted, it prints the monotonic clock and ends the process at once, so
// the parent measures process start to that turn and nothing of the teardown. The turn is a zero timer; the
// posted events still waiting then (repaints of widgets changed after the first paint have low priority and
// can come after a zero timer) are sent before the clock is read. Offscreen the window paints into its
// backing store; under X it paints once the server has mapped and exposed it. A start-up that opens a box,
// or whose window is never painted, fails.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

bool painted = false;

[[noreturn]] void fail(const char *why, const QString &detail = QString()) {
    std::fprintf(stderr, "%s%s\n", why, detail.toUtf8().constData());
    _exit(3);
}

[[noreturn]] void report() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int n =
        std::snprintf(line, sizeof line, "idle %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
    if (write(STDOUT_FILENO, line, static_cast<size_t>(n)) != n)
        _exit(2);
    _exit(0);
}

class PaintWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *object, QEvent *event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QMainWindow *>(object))
            painted = true;
        return false;
    }
};

void install() {
    qApp->installEventFilter(new PaintWatch(qApp));
    auto *timer = new QTimer(qApp);
    timer->setSingleShot(true);
    auto *waited = new QElapsedTimer;
    waited->start();
    QObject::connect(timer, &QTimer::timeout, [timer, waited] {
        // A turn of processEvents() before exec() is not the event loop yet.
        if (QThread::currentThread()->loopLevel() > 0) {
            if (QWidget *box = QApplication::activeModalWidget())
                fail("a dialog is open at start-up: ", box->windowTitle());
            if (painted) {
                QCoreApplication::sendPostedEvents(); // what the loop still has to do before it waits
                report();
            }
            if (waited->elapsed() > 10000)
                fail("the main window was not painted within 10 s");
        }
        timer->start(0);
    });
    timer->start(0);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
