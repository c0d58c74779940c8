#pragma once

// A fifo where a test puts a file, for code that must not open one. Should that code block in the fifo's
// open or read anyway, a watchdog lets it go after a generous while and marks the fifo as having held it,
// so the test fails instead of hanging.

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace testing {

class ScopedFifo {
public:
    explicit ScopedFifo(QString path);
    ~ScopedFifo(); // stops the watchdog and removes the fifo
    ScopedFifo(const ScopedFifo &) = delete;
    ScopedFifo &operator=(const ScopedFifo &) = delete;

    bool made() const { return m_made; }
    // Whether something held the fifo open for reading until the watchdog let it go.
    bool heldSomething() const;

private:
    QString m_path;
    bool m_made = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false, m_held = false;
    std::thread m_watchdog;
};

} // namespace testing
