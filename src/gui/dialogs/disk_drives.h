#pragma once

// The drives of running machines that hold a disk image: a disk is not changed under a running machine, so the
// catalog empties those drives for a change and loads them again afterwards.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace live {
class RunningMachine;
}

namespace gui {

class DiskDrives {
public:
    struct Drive {
        QPointer<QObject> machine; // whose drive it is; gone when that machine ended
        QString systemName;        // "TI-99/4A Home Computer US"
        QString brief;             // "flop1", as MAME names the drive
        // "DSK1 of the running TI-99/4A Home Computer US"
        QString text() const;
    };
    using Done = std::function<void(const QString &error)>; // empty when done

    virtual ~DiskDrives() = default;
    // The drives that hold `path`; with *error, and none, when a running machine cannot tell yet.
    virtual QList<Drive> holding(const QString &path, QString *error) = 0;
    // Loads `path` into the drive, or empties it for an empty path; `done` runs on the window's thread, at once
    // when the machine cannot be asked.
    virtual void set(const Drive &drive, const QString &path, Done done) = 0;
};

// A change of the disk at `path` while the drives `held` hold it: they are emptied one after another, `change`
// runs once all are, and they are loaded again after it, written or not; `change` calls what it is given with
// its own sentence and the name the disk shows now ("WORK (work.dsk)"). When a drive cannot be emptied, those
// emptied before get the disk back and `change` does not run. `finished` gets the status line. Nothing more
// runs once `context` is gone.
using DiskChanged = std::function<void(const QString &said, const QString &heldAs)>;
void changeWithDrivesEmptied(DiskDrives &drives, const QList<DiskDrives::Drive> &held, const QString &path,
                             std::function<void(DiskChanged changed)> change,
                             std::function<void(const QString &status)> finished, QObject *context);

// The machines this window started, as they report their drives.
class RunningDrives : public DiskDrives {
public:
    explicit RunningDrives(std::function<QList<live::RunningMachine *>()> machines) : m_machines(std::move(machines)) {}

    QList<Drive> holding(const QString &path, QString *error) override;
    void set(const Drive &drive, const QString &path, Done done) override;

private:
    std::function<QList<live::RunningMachine *>()> m_machines;
};

} // namespace gui
