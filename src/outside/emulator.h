#pragma once

#include "host/services.h"

#include <QString>

namespace outside {

// The emulator started with the command's arguments, the first naming the program. Standard output and
// standard error both go into the log file, where the emulator reports unknown options and missing files.
host::ProcessSpec emulatorCall(QStringList arguments, const QString &workingFolder, const QString &logFile);

} // namespace outside
