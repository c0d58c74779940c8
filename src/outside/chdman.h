#pragma once

// chdman, the emulator's hard disk image tool: its program path, argument lists and a waited run that
// leaves an image under the target name only when chdman succeeded.

#include "host/services.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace outside {

// The tools folder followed by "/chdman"; without a tools folder, "chdman" of the search path.
QString chdmanProgram(const QString &toolsFolder);

// An MFM image: the geometry as "cylinders,heads,sectors", 256-byte sectors, always overwriting.
QStringList chdCreateMfmArguments(const QString &cylinders, const QString &heads, const QString &sectors,
                                  const QString &output);
// An IDE or SCSI image of the given size in bytes.
QStringList chdCreateArguments(qint64 bytes, const QString &output, bool overwrite);
// An uncompressed copy of a CHD image.
QStringList chdCopyArguments(const QString &source, const QString &output, bool overwrite);

struct ChdmanResult {
    bool ok = false;
    bool cancelled = false; // ended through the cancel flag; the target is as it was
    QString detail;         // on failure: what went wrong, for the user
};

// Runs chdman from the tools folder and waits. chdman writes under a scratch name beside the target,
// which replaces the target only after a zero exit status, so a failed or cancelled run leaves the target as
// it was. arguments() gets the path chdman is to write. Raising `cancel` (from any thread) ends chdman's
// process group.
ChdmanResult runChdman(host::Processes &processes, const QString &toolsFolder,
                       const std::function<QStringList(const QString &output)> &arguments, const QString &target,
                       const std::atomic_bool *cancel = nullptr);

// The last `count` non-blank lines of a program's output as a terminal shows them (progress lines are
// rewritten after carriage returns).
QString lastLines(const QByteArray &output, int count);

} // namespace outside
