#pragma once

// The launch's command as a script the user can run without Brambix: it changes to the emulator folder
// and starts the same argument list, each argument quoted so that the shell hands it over unchanged.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace launch {

// A POSIX shell script (Linux, macOS): every argument between single quotes, a quote inside as '\''.
QByteArray shellScript(const QStringList &arguments, const QString &folder);

// A cmd.exe batch file: every argument between double quotes with "%" doubled, CR LF line ends, delayed
// expansion off so "!" stays as it is. A double quote or a line break in an argument or the folder cannot be
// written so that cmd.exe gives it back: then the result is empty and *problem names the argument.
QByteArray batchFile(const QStringList &arguments, const QString &folder, QString *problem);

} // namespace launch
