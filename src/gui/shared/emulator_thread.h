#pragma once

#include "host/services.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace gui {

// The window's child processes: a waited run without a cancel of its own is ended as soon as the window goes
// (and one asked after that is not started), so no close waits for MAME. The rest passes through.
class WindowProcesses : public host::Processes {
public:
    explicit WindowProcesses(host::Processes &processes) : m_processes(processes) {}
    void endWaitedRuns() { m_ending = true; }

    bool startDetached(const host::ProcessSpec &spec, QString *error) override {
        return m_processes.startDetached(spec, error);
    }
    host::ProcessResult run(const host::ProcessSpec &spec, int msecs = -1) override;
    bool startWatched(const host::ProcessSpec &spec, QObject *context, host::EndHandler ended,
                      QString *error) override {
        return m_processes.startWatched(spec, context, std::move(ended), error);
    }

private:
    host::Processes &m_processes;
    std::atomic_bool m_ending{false};
};

// The one thread the window asks the emulator on: the questions are asked in the order they were put, and
// the window stays usable meanwhile.
class EmulatorThread : public QObject {
    Q_OBJECT

public:
    // `processes` (none in tests that start nothing) are those the questions are asked through.
    explicit EmulatorThread(host::Processes *processes);

    // What the window's parts start and run processes through: the given ones, ended with abandon().
    host::Processes *processes() { return m_processes ? &*m_processes : nullptr; }

    // Runs `work` here; what it returns runs on the window's thread afterwards.
    void ask(std::function<std::function<void()>()> work);
    // While held, questions wait (still out) and are asked in their order on release(): the window's first
    // paint does not share the machine with a MAME starting.
    void hold() { m_holding = true; }
    void release();
    // A start waits behind the serial bridge's delay: it counts as a question still out until it is done.
    void startWaits() { ++m_startsWaiting; }
    void startDone();
    // Whether a question is still out (a check, the offers of a system, an explanation), or a start waits.
    bool busy() const { return m_questions > 0 || m_startsWaiting > 0; }
    // Returns once every question put is answered on this thread (its answer may still be queued).
    void waitForDone() {
        release();
        m_pool.waitForDone();
    }
    // For the window's end: the questions not begun are dropped, the one being asked has its MAME ended, and
    // no answer is told. Returns once this thread is idle.
    void abandon();

signals:
    void answered(); // a question is done and its answer shown, or a waiting start done

private:
    void start(std::function<std::function<void()>()> work);

    std::optional<WindowProcesses> m_processes;
    QThreadPool m_pool;
    bool m_holding = false;
    std::vector<std::function<std::function<void()>()>> m_held;
    int m_questions = 0;
    int m_startsWaiting = 0;
};

} // namespace gui
