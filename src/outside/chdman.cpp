/*
 * Builds command lines for chdman and runs it so that a failed run leaves the target file alone.
 * runChdman picks a free scratch name, has the caller's function build the arguments around it,
 * waits for the run and then moves the scratch file onto the target. The argument builders only
 * put lists together and start nothing. A failure is told in the result's detail, while a
 * cancelled run sets just its flag.
 */
#include "outside/chdman.h"

#include "host/files.h"

#include <QFile>
#include <QFileInfo>

namespace outside {
namespace {

// A name beside the target that no file has yet, so chdman needs no overwrite to write it.
QString scratchPath(const QString &target) {
    // For game.chd this tries game.chd.part, then game.chd.2.part, game.chd.3.part and so on.
    QString path = target + QStringLiteral(".part");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1.%2.part").arg(target).arg(n);
    return path;
}

} // namespace

QString chdmanProgram(const QString &toolsFolder) {
    // Without a tools folder, the chdman of the search path (a packaged MAME puts it there).
    return toolsFolder.isEmpty() ? QStringLiteral("chdman") : toolsFolder + QStringLiteral("/chdman");
}

QStringList chdCreateMfmArguments(const QString &cylinders, const QString &heads, const QString &sectors,
                                  const QString &output) {
    // The geometry goes in as one argument, such as 612,4,32, with sectors of 256 bytes.
    // Overwriting is always allowed here, unlike in the two builders below.
    return {QStringLiteral("createhd"),
            QStringLiteral("--chs"),
            QStringList{cylinders, heads, sectors}.join(QLatin1Char(',')),
            QStringLiteral("-ss"),
            QStringLiteral("256"),
            QStringLiteral("-o"),
            output,
            QStringLiteral("-f")};
}

QStringList chdCreateArguments(qint64 bytes, const QString &output, bool overwrite) {
    QStringList arguments{QStringLiteral("createhd"), QStringLiteral("-s"), QString::number(bytes),
                          QStringLiteral("-o"), output};
    if (overwrite)
        arguments << QStringLiteral("-f");
    return arguments;
}

// The none after -c makes chdman write the copy uncompressed.
QStringList chdCopyArguments(const QString &source, const QString &output, bool overwrite) {
    QStringList arguments{QStringLiteral("copy"), QStringLiteral("-i"),  source, QStringLiteral("-o"), output,
                          QStringLiteral("-c"),   QStringLiteral("none")};
    if (overwrite)
        arguments << QStringLiteral("-f");
    return arguments;
}

QString lastLines(const QByteArray &output, int count) {
    QStringList lines;
    for (QString line : QString::fromLocal8Bit(output).split(QLatin1Char('\n'))) {
        // The return of a CRLF ending must go first, or the cut below would leave nothing of the
        // line. With it gone, 10%, 50% and done, parted by returns, come out as done.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A progress line is overwritten after each carriage return; only what follows the last one shows.
        line = line.mid(line.lastIndexOf(QLatin1Char('\r')) + 1).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    // With fewer lines than asked for, the start stays at 0 and all of them are given.
    return lines.mid(qMax(0, lines.size() - count)).join(QLatin1Char('\n'));
}

ChdmanResult runChdman(host::Processes &processes, const QString &toolsFolder,
                       const std::function<QStringList(const QString &output)> &arguments, const QString &target,
                       const std::atomic_bool *cancel) {
    ChdmanResult result;
    const QString program = chdmanProgram(toolsFolder);
    const QString scratch = scratchPath(target);
    host::ProcessSpec spec;
    spec.program = program;
    // The function gets the scratch path, not the target, and must name it as the output; a run
    // that writes elsewhere ends below as one without an image.
    spec.arguments = arguments(scratch);
    spec.cancel = cancel;
    const host::ProcessResult run = processes.run(spec, -1);

    const QString errorOutput = lastLines(run.standardError, 3);
    // The order matters: a cancelled run is told as such before its start, crash or exit status is
    // looked at.
    if (run.cancelled) {
        result.cancelled = true;
    } else if (!run.started) {
        result.detail = toolsFolder.isEmpty()
                            ? QStringLiteral("Could not start chdman: no tools folder is set and the search path "
                                             "has none (%1).")
                                  .arg(run.errorString)
                            : QStringLiteral("Could not start %1: %2").arg(program, run.errorString);
    } else if (run.crashed) {
        result.detail = QStringLiteral("%1 crashed.").arg(program);
        if (!errorOutput.isEmpty())
            result.detail += QLatin1Char('\n') + errorOutput;
    } else if (run.exitCode != 0) {
        result.detail = errorOutput.isEmpty()
                            ? QStringLiteral("%1 ended with status %2.").arg(program).arg(run.exitCode)
                            : errorOutput;
    } else if (!QFileInfo::exists(scratch)) {
        // Exit status 0 alone is not enough, since the move below needs the file.
        result.detail = QStringLiteral("%1 reported success but wrote no image.").arg(program);
    } else {
        QString error;
        result.ok = host::replaceFile(scratch, target, &error);
        if (!result.ok)
            result.detail = QStringLiteral("Could not move the new image to %1: %2").arg(target, error);
    }
    // Every way of failing comes through here, so no partial image stays behind. Where none was
    // written, the removal does nothing.
    if (!result.ok)
        QFile::remove(scratch);
    return result;
}

} // namespace outside
