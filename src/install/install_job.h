#pragma once

// The URL index update, the release listing and the installation as one asynchronous job: the transfers,
// the unpacking, the configuration run and chmod run on a worker thread; what the window shows arrives
// by queued signals, and the end by finished() on the job's own thread. No widget is touched here.

#include "install/links.h"
#include "install/network.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace host {
class Processes;
}

namespace install {

// What the window tells the job: where the program lives, what it may use, and the limits of a transfer.
struct JobContext {
    QString programFolder; // the folder of mameurls.xml, brambix.xml and temp/
    QString platformId;    // as install::platformFor takes it
    Network *network = nullptr;
    host::Processes *processes = nullptr;
    int idleMsecs = 30000;
    int lowSpeedBytes = 1024;
    int lowSpeedSecs = 60;
    qint64 unpackLimitBytes = -1; // the ceiling for one archive; -1: the built-in one
};

// What an installation is asked to do.
struct InstallRequest {
    QString installFolder;
    QString release; // the archive's name
    QString source;  // where its listing's link led
};

struct JobResult {
    enum class Box { None, Information, Warning };
    bool ok = false;
    bool cancelled = false;
    // The box the window shows at the end, if any.
    Box box = Box::None;
    QString boxTitle, boxText;
    // The listing: what it offers.
    Listing listing;
    // The installation: the emulator folder with its trailing "/" and its executable's name, and the setup
    // step the window goes on with (the settings belong to the window); -1 when nothing is left to it.
    QString emulator, executable;
    int resumeAt = -1;
};

class InstallJob : public QObject {
    Q_OBJECT

public:
    explicit InstallJob(const JobContext &context, QObject *parent = nullptr);
    // Cancels a job still running and waits for its worker: the program is ending.
    ~InstallJob() override;

    // Each starts the job on a worker thread; false when one is running already.
    bool startIndexUpdate(const QString &address);
    bool startListing(const QString &listingUrl);
    bool startInstallation(const InstallRequest &request);

    bool running() const { return m_worker != nullptr; }
    // From any thread: the running step stops as cancelled at its next look.
    void cancel() { m_cancel = true; }
    const std::atomic_bool &cancelFlag() const { return m_cancel; }

signals:
    void line(const QString &text);     // a line for the status pane
    void progress(int percent);         // the installation's progress, 0 to 100
    void activity(const QString &text); // what a transfer or an unpacking is doing now; empty when done
    void finished(const install::JobResult &result);

private:
    bool begin(std::function<JobResult()> work);

    JobContext m_context;
    std::atomic_bool m_cancel{false};
    std::unique_ptr<QThread> m_worker;
    JobResult m_result;

    friend struct Installation;
};

} // namespace install

Q_DECLARE_METATYPE(install::JobResult)
