#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>

namespace host {

// The platform's text line end for the files the program writes.
inline const char *lineEnd() {
#ifdef Q_OS_WIN
    return "\r\n";
#else
    return "\n";
#endif
}

// A path as the platform's file calls take it: UTF-16 on Windows, elsewhere the encoding Qt's own file
// calls use, so a name reaches the file system the same way whichever of them opens it.
std::filesystem::path nativePath(const QString &path);
QString fromNativePath(const std::filesystem::path &path);

// Replaces `to` by `from` in one step where the platform allows it, so the old file is never lost half
// way; false with the reason.
bool replaceFile(const QString &from, const QString &to, QString *error);

// The folder MAME runs in, so that its mame.ini counts: the emulator folder, or this program's working
// folder when none is set.
QString emulatorRunFolder(const QString &emulatorFolder);

// Writes the whole file atomically: on any failure the old file is left as it was and *error says why.
bool writeWholeFile(const QString &path, const QByteArray &data, QString *error);

// Why no file can be written into the folder (missing, or not writable for this user), or empty when the
// folder takes new files. Tried with a real file, since permission bits do not tell for root or a read-only
// mount.
QString folderProblem(const QString &folder);

// The message for a program folder that takes no files, or empty when it does.
QString programFolderProblem(const QString &programFolder);

// What to tell when a file of the program folder could not be written: the program folder's own problem
// when it has one, else the usual text.
QString writeFailureText(const QString &programFolder, const QString &usual);

// Element text as the program's XML files hold it: "&", "<" and ">" escaped and a carriage return as the
// reference "&#13;" (a reader turns a bare one into a line feed); nothing else changed. Every text that
// xmlUnstorable() passes reads back equal.
QString xmlText(const QString &value);

// The first character of value that no XML 1.0 file can hold, as "U+0001", or empty when there is none:
// control characters other than tab, line feed and carriage return, U+FFFE, U+FFFF and a surrogate that is
// not half of a pair.
QString xmlUnstorable(const QString &value);

// Where a chooser for a field opens: the folder the field names, or the folder of the file it names, when
// that exists; otherwise `fallback`, or the home folder when that is empty too. Not the working folder: that
// is the program's own, where none of the user's files are.
QString dialogStartFolder(const QString &fieldValue, const QString &fallback = QString());

} // namespace host
