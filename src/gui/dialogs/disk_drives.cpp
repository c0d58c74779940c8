/*
 * Empties the drives that hold a disk image, lets a caller change the image, and puts it back into
 * them. The work is a chain of callbacks: setEach asks for one drive, and the answer to that
 * request starts the next, so a call may return long before its outcome is known. RunningDrives
 * supplies both ends of the chain: holding finds the drives by comparing file paths, and set
 * passes the request to the machine. A failure travels as text, and an empty string means success.
 */
#include "gui/dialogs/disk_drives.h"

#include "live/running_machine.h"

#include <QFileInfo>

namespace gui {

namespace {

// The same file, named either way: as given, or through a link or another spelling of its folder.
bool sameFile(const QString &a, const QString &b) {
    // An empty path stands for no file, so two empty ones must not count as a match.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo x(a), y(b);
    if (x.absoluteFilePath() == y.absoluteFilePath())
        return true;
    const QString canonical = x.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; without this test two different
    // missing files would compare equal.
    return !canonical.isEmpty() && canonical == y.canonicalFilePath();
}

using Then = std::function<void(int count, const QStringList &failures)>;

// Sets the drives from `from` on to `path`, one after another; `then` gets the failures. With `stopAtFailure`
// none after a failure is tried, and `then` also gets how many took it before.
void setEach(DiskDrives &drives, const QList<DiskDrives::Drive> &list, const QString &path, bool stopAtFailure,
             const QPointer<QObject> &context, const Then &then, int from = 0, const QStringList &failures = {}) {
    if (from >= list.size() || (stopAtFailure && !failures.isEmpty())) {
        // After a failure `from` has already moved past the drive that refused. With three drives
        // and the second refusing, this runs with `from` at 2 and reports 1: one drive took the
        // path, and index 1 is the one that refused.
        then(stopAtFailure && !failures.isEmpty() ? from - 1 : from, failures);
        return;
    }
    const DiskDrives::Drive drive = list.at(from);
    // The list, path and failures are captured by value because the answer may come after this
    // call has returned. `drives` is captured by reference and must outlive the whole chain.
    drives.set(drive, path,
               [&drives, list, path, stopAtFailure, context, then, from, failures, drive](const QString &error) {
                   // Ends the chain without calling `then`, whose captures may belong to the
                   // object that is gone.
                   if (!context)
                       return;
                   QStringList now = failures;
                   // With stopAtFailure the bare error is kept, since the caller names the drive
                   // itself; otherwise several failures may be joined, so each carries its drive's
                   // name.
                   if (!error.isEmpty())
                       now << (stopAtFailure ? error : QStringLiteral("%1: %2").arg(drive.text(), error));
                   setEach(drives, list, path, stopAtFailure, context, then, from + 1, now);
               });
}

} // namespace

void changeWithDrivesEmptied(DiskDrives &drives, const QList<DiskDrives::Drive> &held, const QString &path,
                             std::function<void(DiskChanged changed)> change,
                             std::function<void(const QString &status)> finished, QObject *context) {
    const QPointer<QObject> guard(context);
    setEach(drives, held, QString(), true, guard, [=, &drives](int emptied, const QStringList &failures) {
        // Here `emptied` is both the number of drives emptied and the index in `held` of the one
        // that refused.
        if (!failures.isEmpty()) {
            const QString refused = QStringLiteral("Nothing was changed: %1 could not be emptied for the change (%2).")
                                        .arg(held.at(emptied).text(), failures.first());
            // The drives emptied before the refusal get the disk back.
            setEach(drives, held.mid(0, emptied), path, false, guard, [=](int, const QStringList &again) {
                finished(again.isEmpty() ? refused : refused + QLatin1Char(' ') + again.join(QLatin1Char(' ')));
            });
            return;
        }
        change([=, &drives](const QString &said, const QString &heldAs) {
            // Runs when the change reports back, whether it succeeded or not, and goes through the
            // whole list even if a drive fails, so that one refusal does not leave the others
            // empty.
            setEach(drives, held, path, false, guard, [=](int, const QStringList &failed) {
                QStringList names;
                for (const DiskDrives::Drive &drive : held)
                    names << drive.text();
                QString text = QStringLiteral("%1 %2 %3 emptied for the change")
                                   .arg(said, names.join(QStringLiteral(" and ")),
                                        held.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"));
                if (failed.isEmpty())
                    text += QStringLiteral(" and %1 %2 again.")
                                .arg(held.size() == 1 ? QStringLiteral("holds") : QStringLiteral("hold"), heldAs);
                else
                    text += QStringLiteral(" but did not take the disk again: %1. Load it from the floppy row.")
                                .arg(failed.join(QStringLiteral("; ")));
                finished(text);
            });
        });
    });
}

QString DiskDrives::Drive::text() const {
    QString name = brief;
    // Drops the four letters of the prefix and keeps the number: "flop1" becomes "DSK1". Other
    // names are shown as they are.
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
                    // Drives already found on other machines are dropped as well: the caller gets
                    // either a complete list or an error.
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
    // The QPointer is null once the machine is destroyed, and the cast then gives null too.
    auto *machine = qobject_cast<live::RunningMachine *>(drive.machine.data());
    if (!machine) {
        done(QStringLiteral("the machine has ended"));
        return;
    }
    machine->setDrive(drive.brief, path, [done](const live::Reply &reply) {
        // A refusal without a reason still needs some text, because an empty string would be taken
        // for success.
        done(reply.ok ? QString() : reply.error.isEmpty() ? QStringLiteral("refused") : reply.error);
    });
}

} // namespace gui
