#pragma once

#include <QByteArray>
#include <QString>

namespace launch {

// The log file of launch number `launch`: the program folder's "logs/" + launch + "log.txt".
QString logFilePath(const QString &programFolder, int launch);

// The number of the next log file: one above the highest "<N>log.txt" in the logs folder, so a new log never
// replaces an earlier one, also after a restart.
int nextLogNumber(const QString &logsFolder);

// Creates the next log file of the program folder's "logs" folder, holding `header`, and never an existing
// one. Returns its path, or the empty string with the reason in `error`. `next`, when given, is the number to
// try first (0: look at the folder), and is set to the one after the log made: a folder of thousands of logs
// is then listed once per run, not at every launch.
QString createLog(const QString &programFolder, const QByteArray &header, QString *error, int *next = nullptr);

// After the emulator's end: whether its output was cut because the log could not grow (a full disk, a file size
// limit). A cut log gets cutOutputNote() in place of its last bytes, as a full disk leaves no room to add it.
bool markCutOutput(const QString &log);
QByteArray cutOutputNote();

// The next print job file of the print folder: "printjob" + N + ".txt", where N is the number of plain
// files in the folder plus one, raised until the name is free so that no earlier print job is emptied.
QString nextPrintJobPath(const QString &printFolder);

} // namespace launch
