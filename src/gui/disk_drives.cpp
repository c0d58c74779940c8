/*
 * Finds the drives of running machines that hold a given file, and changes what one such drive
 * holds. A Drive found by the search carries its machine and the drive's brief name, which is what
 * the change needs to address it. The result of a change comes through a callback, where an empty
 * text means success.
 */
#include "gui/disk_drives.h"

#include "live/running_machine.h"

#include <QFileInfo>

namespace gui {

namespace {

// The same file, named either way: as given, or through a link or another spelling of its folder.
bool sameFile(const QString &a, const QString &b) {
    // Without this, a drive holding nothing would match an empty path.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo x(a), y(b);
    if (x.absoluteFilePath() == y.absoluteFilePath())
        return true;
    // Empty when the file does not exist, so two different missing files must not count as equal.
    const QString canonical = x.canonicalFilePath();
    return !canonical.isEmpty() && canonical == y.canonicalFilePath();
}

} // namespace

QString DiskDrives::Drive::text() const {
    QString name = brief;
    // "flop1" becomes "DSK1"; other names stay as they are.
    if (name.startsWith(QLatin1String("flop")))
        name = QStringLiteral("DSK") + name.mid(4);
    return QStringLiteral("%1 of the running %2").arg(name, systemName);
}

QList<DiskDrives::Drive> RunningDrives::holding(const QString &path, QString *error) {
    QList<Drive> drives;
    for (live::RunningMachine *machine : m_machines()) {
        if (machine->hasEnded())
            continue;
        if (!machine->isReady()) {
            // Until its first report only its command tells what it holds.
            for (const QString &argument : machine->startedArguments())
                if (sameFile(argument, path)) {
                    *error = QStringLiteral("The running %1 has not told yet what its drives hold; try again once "
                                            "it has started.")
                                 .arg(machine->systemName());
                    // Drives already found on earlier machines are dropped too. The error text,
                    // written only here, tells this from a file no drive holds.
                    return {};
                }
            continue;
        }
        for (const live::Image &image : machine->machine().images)
            if (sameFile(image.file, path))
                drives << Drive{machine, machine->systemName(), image.brief};
    }
    return drives;
}

void RunningDrives::set(const Drive &drive, const QString &path, Done done) {
    auto *machine = qobject_cast<live::RunningMachine *>(drive.machine.data());
    if (!machine) {
        // Here done runs before set returns.
        done(QStringLiteral("the machine has ended"));
        return;
    }
    machine->setDrive(drive.brief, path, [done](const live::Reply &reply) {
        // A failure without a text becomes "refused", as an empty one would read as success.
        done(reply.ok ? QString() : reply.error.isEmpty() ? QStringLiteral("refused") : reply.error);
    });
}

} // namespace gui
