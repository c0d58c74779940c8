/*
 * Runs chdman on a pool of one thread and reports by signals. Starting the job also starts a timer
 * that watches the output grow, and the worker posts its result back to end, which stops the timer
 * and announces the finish. The output's name passes from the worker to the timer under a lock.
 */
#include "hdtools/chdman_job.h"

#include <QFileInfo>
#include <QRunnable>

namespace hdtools {

ChdmanJob::ChdmanJob(host::Processes &processes, const QString &toolsFolder,
                     std::function<QStringList(const QString &output)> arguments, const QString &target,
                     QObject *parent)
    : QObject(parent), m_processes(processes), m_toolsFolder(toolsFolder), m_target(target),
      m_arguments(std::move(arguments)) {
    qRegisterMetaType<outside::ChdmanResult>();
    m_worker.setMaxThreadCount(1);
    // Often enough to see an image grow, seldom enough to cost nothing.
    m_poll.setInterval(250);
    connect(&m_poll, &QTimer::timeout, this, &ChdmanJob::pollProgress);
}

// Cancelling first asks the run to stop early, so the wait need not last for the whole conversion.
ChdmanJob::~ChdmanJob() {
    cancel();
    m_worker.waitForDone();
}

void ChdmanJob::start() {
    // One run per object: end resets m_running but not m_started, so a second call does nothing.
    if (m_started)
        return;
    m_started = m_running = true;
    emit started(m_target);
    m_poll.start();
    // The worker may use the members: the destructor waits for it.
    m_worker.start(QRunnable::create([this] {
        // Called with the output's name while the arguments are built, which is how pollProgress
        // learns which file to measure.
        const auto named = [this](const QString &output) {
            {
                const QMutexLocker locked(&m_lock);
                m_scratch = output;
            }
            return m_arguments(output);
        };
        const outside::ChdmanResult result = outside::runChdman(m_processes, m_toolsFolder, named, m_target, &m_cancel);
        // Dropped by Qt when this object is being destroyed by then.
        QMetaObject::invokeMethod(
            this, [this, result] { end(result); }, Qt::QueuedConnection);
    }));
}

void ChdmanJob::cancel() {
    m_cancel = true;
}

void ChdmanJob::pollProgress() {
    // The name is copied under the lock and the file is examined after its release, so a slow disk
    // never holds up the worker.
    QString scratch;
    {
        const QMutexLocker locked(&m_lock);
        scratch = m_scratch;
    }
    const QFileInfo image(scratch);
    // Only growth is reported: once 4096 bytes have been announced, another 4096 is silent and
    // 8192 is announced.
    if (scratch.isEmpty() || !image.exists() || image.size() <= m_written)
        return;
    m_written = image.size();
    emit progress(m_written);
}

// Queued onto this object's thread, so it does not run in the middle of a poll. The running flag
// drops before finished is emitted, so receivers find the job ended.
void ChdmanJob::end(const outside::ChdmanResult &result) {
    m_poll.stop();
    m_running = false;
    emit finished(result);
}

} // namespace hdtools
