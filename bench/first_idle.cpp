// Linked into the start-up benchmark programs beside their own main(): at the first idle turn of the event
// loop (a zero timer, which runs once every pending event has been handled) it prints the monotonic clock and
// ends the process at once, so the parent measures process start to that turn and nothing of the teardown; a
// start-up that opens a box fails. With BRAMBIX_BENCH_EXPOSED=1 it waits for the main window to be exposed
// first (a mapped and painted window under a real X server).
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

[[noreturn]] void report() {
    // A box at start-up would be measured instead of the start-up: the measurement fails.
    if (QWidget *box = QApplication::activeModalWidget()) {
        const QByteArray text = box->windowTitle().toUtf8();
        std::fprintf(stderr, "a dialog is open at the first idle turn: %s\n", text.constData());
        _exit(3);
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int n =
        std::snprintf(line, sizeof line, "idle %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
    if (write(STDOUT_FILENO, line, static_cast<size_t>(n)) != n)
        _exit(2);
    _exit(0);
}

void atFirstIdleTurn() {
    auto *timer = new QTimer(qApp);
    timer->setSingleShot(true);
    // A turn of processEvents() before exec() is not the event loop yet.
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (QThread::currentThread()->loopLevel() > 0)
            report();
        timer->start(0);
    });
    timer->start(0);
}

bool isMainWindow(QObject *object) {
    auto *window = qobject_cast<QWindow *>(object);
    if (!window || !window->isExposed())
        return false;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(widget) && widget->windowHandle() == window)
            return true;
    }
    return false;
}

class ExposeWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *object, QEvent *event) override {
        if (event->type() == QEvent::Expose && !m_seen && isMainWindow(object)) {
            m_seen = true;
            atFirstIdleTurn();
        }
        return false;
    }

private:
    bool m_seen = false;
};

void install() {
    if (qEnvironmentVariableIntValue("BRAMBIX_BENCH_EXPOSED"))
        qApp->installEventFilter(new ExposeWatch(qApp));
    else
        atFirstIdleTurn();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
