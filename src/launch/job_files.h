#pragma once

#include "host/services.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace launch {

// The log file of launch number `launch`: the program folder's "logs/" + launch + "log.txt".
QString logFilePath(const QString &programFolder, int launch);

// The number of the next log file: one above the highest "<N>log.txt" in the logs folder, so a new log never
// replaces an earlier one, also after a restart.
int nextLogNumber(const QString &logsFolder);

// The number a launch log's file name ("<N>log.txt") carries; *ok false for any other name.
qulonglong logNumber(const QString &fileName, bool *ok);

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

// The launch logs of the folder ("<N>log.txt"), as paths, the newest (highest N) first.
QStringList logFiles(const QString &logsFolder);

// The end of a log, whole lines only, at most `limit` bytes of it: the emulator's last words are at the end.
struct LogTail {
    QString text;
    qint64 size = 0;  // of the whole file
    bool cut = false; // the text starts later than the file
    QString error;    // why it could not be read; the rest is empty then
};
LogTail readLogTail(const QString &path, qint64 limit);

// What the view reads of one log: a few MiB show at once, and that is where the emulator's messages are.
constexpr qint64 logViewLimit = 2 * 1024 * 1024;

// The desktop's file manager on the folder, for `myos`.
host::ProcessSpec folderOpenerCall(const QString &myos, const QString &folder);

// Why the desktop's opener failed, from how it ended: "xdg-open ended with status 3 (a program it needs was
// not found)".
QString openerEndText(const QString &program, const host::ProcessEnd &end);

} // namespace launch
