/*
 * Finds the rompath line of an ini text, reads its folder list and adds a folder to it. Reading
 * and changing both recognise the line through romPathValue(), and the first such line is the one
 * that counts. The text is split at line feeds and joined the same way, so other lines keep their
 * bytes, carriage returns included. The file is written only once the complete new text stands in
 * memory.
 */
#include "roms/mame_ini.h"

#include "host/files.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace roms {

namespace {

const QByteArray key = "rompath";

// The value of a "rompath   value" line, without MAME's quotes; nullopt for any other line.
std::optional<QByteArray> romPathValue(const QByteArray &line) {
    const QByteArray trimmed = line.trimmed();
    // The key must be followed by a blank, so an option whose name merely begins with it does not
    // match. The size test comes first to keep at() inside the array.
    if (!trimmed.startsWith(key) || trimmed.size() == key.size() || !QChar(trimmed.at(key.size())).isSpace())
        return std::nullopt;
    QByteArray value = trimmed.mid(key.size()).trimmed();
    // Two characters are the least for a pair of quotes; a lone quote both starts and ends the
    // value and is kept.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

QByteArray romPathLine(const QStringList &folders) {
    const QByteArray value = folders.join(QLatin1Char(';')).toUtf8();
    // MAME reads a value with blanks only in quotes.
    const bool quoted = value.contains(' ') || value.contains('\t');
    return key.leftJustified(26, ' ') + (quoted ? '"' + value + '"' : value);
}

} // namespace

QStringList iniRomPath(const QByteArray &ini) {
    for (const QByteArray &line : ini.split('\n'))
        if (const std::optional<QByteArray> value = romPathValue(line))
            return QString::fromUtf8(*value).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return {};
}

bool addRomFolderToIni(const QString &iniPath, const QString &folder, const QStringList &currentRomPath,
                       QString *error) {
    QByteArray text;
    if (QFileInfo::exists(iniPath)) {
        QFile file(iniPath);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1 could not be read: %2").arg(iniPath, file.errorString());
            return false;
        }
        text = file.readAll();
    }
    QList<QByteArray> lines = text.split('\n');
    bool replaced = false;
    for (QByteArray &line : lines) {
        const std::optional<QByteArray> value = romPathValue(line);
        if (!value)
            continue;
        QStringList folders = QString::fromUtf8(*value).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (!folders.contains(folder))
            folders << folder;
        // romPathValue() trimmed the carriage return away with the blanks, so it is noted here and
        // put back on the new line.
        const bool crlf = line.endsWith('\r');
        line = romPathLine(folders) + (crlf ? "\r" : "");
        replaced = true;
        break;
    }
    if (!replaced) {
        QStringList folders = currentRomPath;
        if (!folders.contains(folder))
            folders << folder;
        // A text ending in a line feed splits into a last empty piece. It is taken off and added
        // again after the new line: "a\n" becomes "a\n<rompath line>\n" with no blank line
        // between, and a missing file becomes the one line alone.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        lines << romPathLine(folders) << QByteArray();
    }
    return host::writeWholeFile(iniPath, lines.join('\n'), error);
}

} // namespace roms
