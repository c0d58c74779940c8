#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

class QFile;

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

// Opens `path` for reading when it is a regular file, as the opened descriptor tells: a fifo is opened without
// waiting for a writer and refused, as is a device or a link to one, and nothing swapped in after a check is
// read. False with *error ("<path> is no regular file.", "<path> does not exist.", "<path> could not be read: ...").
bool openRegularFile(QFile &file, const QString &path, QString *error);

// The same, telling why it failed, for a reader that words it in its own terms; *reason (when given) the
// system's reason alone.
enum class OpenFailure { None, Missing, NotRegular, Unreadable };
OpenFailure openRegular(QFile &file, const QString &path, QString *reason = nullptr);

// The whole of a regular file (opened as openRegularFile() does) of at most maxBytes, counted as read;
// nullopt with *error.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, QString *error);

// Whether a name from outside (an archive's entry, MAME's listing) may be one part of a path below a folder:
// not empty, not "." or "..", without a separator or a control character, and no drive ("C:").
bool isSafePathPart(const QString &part);

// Components between "/" or "\\", empty ones left out.
QStringList splitPath(const QString &path);

// Starts at a root or with a drive: "/x", "\\x", "C:x".
bool isAbsolutePath(const QString &path);

// A relative path's parts, "." left out; false when it is absolute or a part is no safe path part.
bool safeRelativeParts(const QString &path, QStringList *parts);

// Writes a new file below the folder `root` at the relative path `parts`, whole and atomically, making the
// folders on the way: nothing is written through a symbolic link on the way or at the name (a dangling one
// too), and nothing already there is replaced. False with *error.
bool writeNewFileBelow(const QString &root, const QStringList &parts, const QByteArray &data, QString *error);

// Writes the whole file atomically: on any failure the old file is left as it was and *error says why.
bool writeWholeFile(const QString &path, const QByteArray &data, QString *error);

// Writes many files as writeWholeFile writes one, with one flush to the disk for them all instead of one each:
// each is written under a scratch name beside it and renamed into place once all are on the disk. Returns the
// number written; each file that failed adds "<file name>: <why>" to *failures and leaves what was there.
int writeWholeFiles(const QList<QPair<QString, QByteArray>> &files, QStringList *failures);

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
