#pragma once

#include "app/services.h"

#include <QString>

namespace outside {

// The emulator started with the command's arguments, the first naming the program. Standard output and
// standard error both go into the log file, where the emulator reports unknown options and missing files.
app::ProcessSpec emulatorCall(QStringList arguments, const QString &workingFolder, const QString &logFile);

// The text viewer that opens a log file on the platform `myos`. On Linux and the Raspberry Pi the terminal
// editor needs a terminal: with `terminalAvailable` it runs inside x-terminal-emulator, otherwise the
// desktop's default application opens the file.
app::ProcessSpec logViewerCall(const QString &myos, const QString &file, bool terminalAvailable);

// The terminal program the Linux log viewer runs in.
QString terminalProgram();

} // namespace outside
