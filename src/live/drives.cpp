/*
 * Answers questions about floppy drives from a machine report and words the result for the user.
 * The drive number is turned into MAME's brief name, and that name finds the image in the report;
 * nothing here asks the running MAME.
 */
#include "live/drives.h"

#include <QFileInfo>

namespace live {

QString floppyBrief(int drive) {
    return QStringLiteral("flop%1").arg(drive);
}

QStringList floppyFiles(const MachineReport &machine) {
    QStringList files;
    for (int drive = 1; drive <= 4; ++drive) {
        const Image *image = machine.image(floppyBrief(drive));
        files << (image ? image->file : QString());
    }
    return files;
}

// Compares the paths as text first, which also works for a file that no longer exists, then by
// canonical path, so a symbolic link to a held disk is found too.
QString driveHolding(const MachineReport &machine, const QString &path, const QString &brief) {
    if (path.isEmpty())
        return QString();
    const QFileInfo wanted(path);
    const QString canonical = wanted.canonicalFilePath();
    for (const Image &image : machine.images) {
        if (image.brief == brief || image.file.isEmpty())
            continue;
        const QString held = QFileInfo(image.file).canonicalFilePath();
        if (image.file == wanted.absoluteFilePath() || (!canonical.isEmpty() && held == canonical))
            return image.brief;
    }
    return QString();
}

QString driveText(int drive, const QString &systemName, const QString &path, const QString &volume) {
    const QString head = QStringLiteral("DSK%1 of the running %2").arg(drive).arg(systemName);
    if (path.isEmpty())
        return head + QStringLiteral(" is empty");
    const QString name = QFileInfo(path).fileName();
    // Both texts go in with one arg call, so a "%2" inside a volume name is not taken for a
    // placeholder.
    return volume.isEmpty() ? head + QStringLiteral(" holds %1").arg(name)
                            : head + QStringLiteral(" holds %1 (%2)").arg(volume, name);
}

} // namespace live
