#pragma once

// One chdman run away from the window's thread, so the window stays usable while chdman writes an image,
// with the size written so far and a cancel that ends chdman and everything it started.

#include "outside/chdman.h"

#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <functional>

Q_DECLARE_METATYPE(outside::ChdmanResult)

namespace hdtools {

class ChdmanJob : public QObject {
    Q_OBJECT

public:
    // A run of chdman as outside::runChdman does it; nothing starts before start().
    ChdmanJob(host::Processes &processes, const QString &toolsFolder,
              std::function<QStringList(const QString &output)> arguments, const QString &target,
              QObject *parent = nullptr);
    // Cancels a run under way and waits for its end, so neither chdman nor its scratch image outlives the job.
    ~ChdmanJob() override;
    ChdmanJob(const ChdmanJob &) = delete;
    ChdmanJob &operator=(const ChdmanJob &) = delete;

    // Emits started() and runs chdman on a worker thread; finished() follows once, on this object's thread.
    // Only the first call starts.
    void start();
    bool isRunning() const { return m_running; }
    // Ends chdman's process group; finished() then tells a cancelled run.
    void cancel();

signals:
    void started(const QString &target);
    // The size of the image chdman is writing, each time it has grown.
    void progress(qint64 bytesWritten);
    void finished(const outside::ChdmanResult &result);

private:
    void pollProgress();
    void end(const outside::ChdmanResult &result);

    host::Processes &m_processes;
    QString m_toolsFolder, m_target;
    std::function<QStringList(const QString &output)> m_arguments;
    std::atomic_bool m_cancel{false}; // read by the worker's run
    QMutex m_lock;                    // around m_scratch, which the worker sets
    QString m_scratch;                // the path chdman writes, once its arguments are made
    QTimer m_poll;
    qint64 m_written = 0;
    bool m_started = false;
    bool m_running = false;
    QThreadPool m_worker;
};

} // namespace hdtools
