#pragma once

#include <QByteArray>
#include <QString>

namespace app {

// The platform's text line end for the files the program writes.
inline const char *lineEnd() {
#ifdef Q_OS_WIN
    return "\r\n";
#else
    return "\n";
#endif
}

// Writes the whole file atomically: on any failure the old file is left as it was and *error says why.
bool writeWholeFile(const QString &path, const QByteArray &data, QString *error);

// Element text as the program's XML files hold it: "&", "<" and ">" escaped, nothing else changed.
QString xmlText(const QString &value);

} // namespace app
