#pragma once

#include <QString>

namespace launch {

// The log file of launch number `launch`: the program folder's "logs/" + launch + "log.txt".
QString logFilePath(const QString &programFolder, int launch);

// The next print job file of the print folder: "printjob" + N + ".txt", where N is the number of plain
// files in the folder plus one, raised until the name is free so that no earlier print job is emptied.
QString nextPrintJobPath(const QString &printFolder);

} // namespace launch
