#pragma once

#include <QFile>
#include <QString>

namespace host {

// Why a file could not be opened as a regular file.
enum class OpenFailure { None, Missing, NotRegular, Unreadable };

// Opens `path` into `file` for reading, and only when the opened file is a regular one: the check is made on
// the open file itself, so a fifo or a device swapped in after any earlier look is refused too, and a fifo
// cannot hold the open waiting for a writer. On a failure `file` stays closed and *reason (when given) tells
// the system's reason.
OpenFailure openRegularFile(QFile &file, const QString &path, QString *reason = nullptr);

} // namespace host
