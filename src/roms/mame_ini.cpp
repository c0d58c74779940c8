#include "roms/mame_ini.h"

#include "host/files.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <optional>

namespace roms {

namespace {

const QByteArray key = "rompath";
// MAME takes the ROM path under any of its names, the last line that sets it counting.
const QByteArray names[] = {key, "rp", "biospath", "bp"};
constexpr qint64 maximumIniBytes = qint64(16) << 20;

// The value of a "rompath   value" line as MAME reads it: up to a '#' outside quotes, blanks and the
// quotes around it left out; nullopt for any other line.
std::optional<QByteArray> romPathValue(const QByteArray &line) {
    const QByteArray trimmed = line.trimmed();
    int end = 0;
    while (end < trimmed.size() && !QChar(trimmed.at(end)).isSpace())
        ++end;
    if (end == trimmed.size() || std::find(std::begin(names), std::end(names), trimmed.left(end)) == std::end(names))
        return std::nullopt;
    QByteArray value = trimmed.mid(end);
    bool quoted = false;
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == '"')
            quoted = !quoted;
        else if (value.at(i) == '#' && !quoted)
            value.truncate(i);
    }
    value = value.trimmed();
    if (value.startsWith('"'))
        value.remove(0, 1);
    if (value.endsWith('"'))
        value.chop(1);
    return value;
}

QByteArray romPathLine(const QStringList &folders) {
    const QByteArray value = folders.join(QLatin1Char(';')).toUtf8();
    // MAME reads a value with blanks or a '#' (a comment's start) as it is written only in quotes.
    const bool quoted = value.contains(' ') || value.contains('\t') || value.contains('#');
    return key.leftJustified(26, ' ') + (quoted ? '"' + value + '"' : value);
}

// Why MAME could not take the folder in its ROM path: its list splits at ';', a value ends at the line's end
// and at a closing quote. Empty when it can.
QString unfitForRomPath(const QString &folder) {
    if (folder.isEmpty())
        return QStringLiteral("no folder is named");
    for (const QChar c : folder) {
        if (c == QLatin1Char(';'))
            return QStringLiteral("its name holds a ';', which MAME's path list takes as the start of another folder");
        if (c == QLatin1Char('"'))
            return QStringLiteral("its name holds a '\"', which ends a value in mame.ini");
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return QStringLiteral("its name holds a line break, which ends a line of mame.ini");
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            return QStringLiteral("its name holds a control character, which mame.ini cannot carry");
    }
    return QString();
}

} // namespace

QStringList iniRomPath(const QByteArray &ini, bool *hasLine) {
    // MAME reads every line: the last rompath is the one it uses.
    std::optional<QByteArray> last;
    for (const QByteArray &line : ini.split('\n'))
        if (std::optional<QByteArray> value = romPathValue(line))
            last = std::move(value);
    if (hasLine)
        *hasLine = last.has_value();
    return last ? QString::fromUtf8(*last).split(QLatin1Char(';'), Qt::SkipEmptyParts) : QStringList();
}

bool addRomFolderToIni(const QString &iniPath, const QString &folder, const QStringList &currentRomPath,
                       QString *error) {
    if (const QString why = unfitForRomPath(folder); !why.isEmpty()) {
        *error = QStringLiteral("%1 cannot be added to MAME's ROM path: %2.").arg(folder, why);
        return false;
    }
    QString readError;
    std::optional<QByteArray> text = host::readRegularFile(iniPath, maximumIniBytes, &readError);
    if (!text) {
        if (QFileInfo::exists(iniPath) || QFileInfo(iniPath).isSymLink()) {
            *error = readError;
            return false;
        }
        text.emplace(); // a new file
    }
    QList<QByteArray> lines = text->split('\n');
    int last = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (romPathValue(lines.at(i)))
            last = i;
    // The folders MAME uses now: the last line's, or without one the path it was found with.
    const QByteArray value = last >= 0 ? *romPathValue(lines.at(last)) : QByteArray();
    QStringList folders =
        last >= 0 ? QString::fromUtf8(value).split(QLatin1Char(';'), Qt::SkipEmptyParts) : currentRomPath;
    if (!folders.contains(folder))
        folders << folder;
    const QByteArray written = romPathLine(folders);
    // A folder already there may hold what a line cannot carry again (a '"' before a '#', bytes not UTF-8).
    if (romPathValue(written) != folders.join(QLatin1Char(';')).toUtf8() ||
        QString::fromUtf8(value).toUtf8() != value) {
        *error = QStringLiteral("The rompath line of %1 cannot be rewritten so that MAME reads the same folders.")
                     .arg(iniPath);
        return false;
    }
    if (last >= 0) {
        lines[last] = written + (lines.at(last).endsWith('\r') ? "\r" : "");
    } else {
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        lines << written << QByteArray();
    }
    return host::writeWholeFile(iniPath, lines.join('\n'), error);
}

} // namespace roms
