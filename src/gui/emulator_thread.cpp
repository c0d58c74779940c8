#include "gui/emulator_thread.h"

#include <QRunnable>

namespace gui {

EmulatorThread::EmulatorThread() {
    m_pool.setMaxThreadCount(1);
}

void EmulatorThread::ask(std::function<std::function<void()>()> work) {
    ++m_questions;
    m_pool.start(QRunnable::create([this, work = std::move(work)] {
        std::function<void()> done = work();
        // Back on the window's thread; the window waits for this thread before it goes.
        QMetaObject::invokeMethod(
            this,
            [this, done = std::move(done)] {
                done();
                --m_questions;
                emit answered();
            },
            Qt::QueuedConnection);
    }));
}

void EmulatorThread::startDone() {
    --m_startsWaiting;
    emit answered();
}

} // namespace gui
