#include "support/fifo.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing {

ScopedFifo::ScopedFifo(QString path) : m_path(std::move(path)) {
    m_made = ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
    if (!m_made)
        return;
    m_watchdog = std::thread([this] {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Far longer than any of the tests' own steps take; only a reader that waits for a writer stays.
        if (m_stopped.wait_for(lock, std::chrono::seconds(60), [this] { return m_stop; }))
            return;
        // A writer that opens and closes gives a waiting reader its end of file.
        while (!m_stop) {
            const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                m_held = true;
            }
            m_stopped.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop; });
        }
    });
}

ScopedFifo::~ScopedFifo() {
    if (m_watchdog.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_stopped.notify_all();
        m_watchdog.join();
    }
    if (m_made)
        ::unlink(QFile::encodeName(m_path).constData());
}

bool ScopedFifo::heldSomething() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

} // namespace testing
