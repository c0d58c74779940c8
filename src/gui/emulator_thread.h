#pragma once

#include <QObject>
#include <QThreadPool>

#include <functional>

namespace gui {

// The one thread the window asks the emulator on: the questions are asked in the order they were put, and
// the window stays usable meanwhile.
class EmulatorThread : public QObject {
    Q_OBJECT

public:
    EmulatorThread();

    // Runs `work` here; what it returns runs on the window's thread afterwards.
    void ask(std::function<std::function<void()>()> work);
    // A start waits behind the serial bridge's delay: it counts as a question still out until it is done.
    void startWaits() { ++m_startsWaiting; }
    void startDone();
    // Whether a question is still out (a check, the offers of a system, an explanation), or a start waits.
    bool busy() const { return m_questions > 0 || m_startsWaiting > 0; }
    // Returns once every question put is answered on this thread (its answer may still be queued).
    void waitForDone() { m_pool.waitForDone(); }

signals:
    void answered(); // a question is done and its answer shown, or a waiting start done

private:
    QThreadPool m_pool;
    int m_questions = 0;
    int m_startsWaiting = 0;
};

} // namespace gui
