#pragma once

// The launch's command as a script the user can run without Brambix: it changes to the emulator folder
// and starts the same argument list, each argument quoted so that the shell hands it over unchanged.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace launch {

// No script can carry U+0000 (a program's argument ends there) or a lone surrogate (no UTF-8 form) in an
// argument or the folder: each writer then returns the empty result with *problem naming the argument.

// Each argument quoted as the script of that kind quotes it, the program first. Nothing is refused here; the
// script writers refuse what they cannot carry.
QStringList scriptArguments(const QStringList &arguments, bool batch);
// The same joined by blanks: a line that the shell (or cmd.exe) gives back as the same argument list.
QString scriptCommandLine(const QStringList &arguments, bool batch);

// A POSIX shell script (Linux, macOS): every argument between single quotes, a quote inside as '\''.
QByteArray shellScript(const QStringList &arguments, const QString &folder, QString *problem);

// A cmd.exe batch file: every argument between double quotes with "%" doubled, CR LF line ends, delayed
// expansion off so "!" stays as it is. A double quote or a line break in an argument or the folder cannot be
// written so that cmd.exe gives it back, and no line may be longer than cmd.exe reads: then the result is
// empty and *problem says why.
QByteArray batchFile(const QStringList &arguments, const QString &folder, QString *problem);

} // namespace launch
