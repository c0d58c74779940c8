#pragma once

// "Add ROM Files": every file the user names, and every file inside a zip or 7z archive among them, is read
// once for its CRC-32 and SHA-1 and matched against the ROMs of the catalog; each match is written where
// MAME looks for it, into the first ROM folder that takes files: <folder>/<set>/<rom>, which for a
// cartridge is <folder>/ti99_cart/<name>/<rom>. The user's files are only read.

#include "roms/catalog.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace roms {

struct Placement {
    enum class Outcome {
        Placed,         // written to `target`
        AlreadyPresent, // MAME finds a good copy at `target` already
        Conflict,       // a different file of that name is at `target`; left as it is
        Failed,         // could not be written: `detail` says why
    };
    QString source; // the user's file, "<archive>/<entry>" for an archive's
    QString set, rom;
    QString target;
    Outcome outcome = Outcome::Placed;
    QString detail; // why it failed; for a placed file, what MAME takes before it
};

struct IdentifyResult {
    QVector<Placement> placements; // in the order of the files read, each match of a file
    QStringList unrecognised;      // files that are no ROM of the catalog
    QStringList unreadable;        // "<path>: <reason>"
    QString targetFolder;          // the ROM folder written to; empty when none takes files
    QString folderProblem;         // why no ROM folder takes files
    bool cancelled = false;
    int filesRead = 0;
};

// One line per file of the result: where each match went, what was there already, what is not a ROM.
QStringList describe(const IdentifyResult &result);

using Progress = std::function<void(int done, int total)>;

// The files of `paths`, folders searched through, in a stable order.
QStringList expandInputs(const QStringList &paths);

// The first folder of the ROM path that takes new files (made when missing), or empty with *problem.
QString writableRomFolder(const QStringList &romPath, QString *problem);

// The whole job on the caller's thread; `threads` read files side by side.
IdentifyResult identifyAndPlace(const QStringList &paths, const RomCatalog &catalog, const QStringList &romPath,
                                const std::atomic_bool &cancel, const Progress &progress, int threads = 0);

// The job on a thread of its own. finished() comes once, also after cancel(), on the thread that owns the job.
class IdentifyJob : public QObject {
    Q_OBJECT
public:
    IdentifyJob(std::shared_ptr<const RomCatalog> catalog, QStringList romPath, QStringList paths,
                QObject *parent = nullptr);
    ~IdentifyJob() override; // cancels and waits for the thread, which stops within a block of its reading
    void start();
    bool isRunning() const;

public slots:
    void cancel();

signals:
    void progress(int done, int total);
    void finished(const roms::IdentifyResult &result);

private:
    std::shared_ptr<const RomCatalog> m_catalog;
    QStringList m_romPath, m_paths;
    std::atomic_bool m_cancel{false};
    QThread *m_thread = nullptr;
};

} // namespace roms

Q_DECLARE_METATYPE(roms::IdentifyResult)
