/*
 * Puts questions on a pool of one thread and brings each answer back to the window's thread by a
 * queued call. The count raised in ask() falls only after the answer has run, so busy() covers
 * held, queued and running questions alike. Runs without a cancel of their own get m_ending as
 * theirs, which is how abandon() cuts short the one being waited for.
 */
#include "gui/shared/emulator_thread.h"

#include <QRunnable>

namespace gui {

host::ProcessResult WindowProcesses::run(const host::ProcessSpec &spec, int msecs) {
    if (spec.cancel)
        return m_processes.run(spec, msecs); // its owner ends it
    if (m_ending) {
        // As a run ended by its cancel before it began.
        host::ProcessResult ended;
        ended.started = ended.crashed = ended.cancelled = true;
        return ended;
    }
    host::ProcessSpec ending = spec;
    ending.cancel = &m_ending;
    return m_processes.run(ending, msecs);
}

EmulatorThread::EmulatorThread(host::Processes *processes) {
    if (processes)
        m_processes.emplace(*processes);
    m_pool.setMaxThreadCount(1);
}

void EmulatorThread::ask(std::function<std::function<void()>()> work) {
    ++m_questions;
    if (m_holding) {
        m_held.push_back(std::move(work));
        return;
    }
    start(std::move(work));
}

void EmulatorThread::release() {
    m_holding = false;
    // Emptied by the swap before anything starts, so a second release() starts nothing twice.
    std::vector<std::function<std::function<void()>()>> held;
    held.swap(m_held);
    for (auto &work : held)
        start(std::move(work));
}

void EmulatorThread::start(std::function<std::function<void()>()> work) {
    m_pool.start(QRunnable::create([this, work = std::move(work)] {
        std::function<void()> done = work();
        // Back on the window's thread; an answer still queued when this object goes is dropped with it.
        QMetaObject::invokeMethod(
            this,
            [this, done = std::move(done)] {
                done();
                // Lowered after done(): a question that done() itself asks takes the count from 1
                // to 2 and back to 1, so busy() never drops in between.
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

void EmulatorThread::abandon() {
    // Waiting work is dropped before the running process is ended, or the freed thread would begin
    // the next question.
    m_held.clear();
    m_pool.clear();
    if (m_processes)
        m_processes->endWaitedRuns();
    m_pool.waitForDone();
}

} // namespace gui
