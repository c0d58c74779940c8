#pragma once

// The longest time the window's event loop stood still while something ran: a 10 ms timer notes the gap
// between its turns. Bounded generously by the tests; a loop blocked by the work would stand still for seconds.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace testing {

class LoopWatch {
public:
    // `eachTurn`, when given, runs at every turn too: a test's look at the window meanwhile.
    explicit LoopWatch(std::function<void()> eachTurn = {}) : m_eachTurn(std::move(eachTurn)) {
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            note();
            if (m_eachTurn)
                m_eachTurn();
        });
    }
    void start() {
        m_longest = 0;
        m_last = 0;
        m_clock.start();
        m_tick.start(10);
    }
    // Stops watching, the time since the last turn counted too; the longest gap in milliseconds.
    qint64 stop() {
        note();
        m_tick.stop();
        return m_longest;
    }
    qint64 longest() const { return m_longest; }

private:
    void note() {
        const qint64 now = m_clock.elapsed();
        m_longest = qMax(m_longest, now - m_last);
        m_last = now;
    }
    std::function<void()> m_eachTurn;
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_longest = 0;
};

} // namespace testing
