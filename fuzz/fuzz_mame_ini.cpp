// Adding a ROM folder to a mame.ini: the first byte's low six bits are the folder name's length in bytes
// (UTF-8), the folder follows, the rest is the ini. The edit is refused, with a reason and the file as it
// was, whenever the name holds what MAME's path list cannot carry; an accepted edit leaves MAME (as
// iniRomPath reads it, the last line counting) the folders it used before with the new one at the end, and
// every other line as it was.

#include "fuzz_support.h"
#include "roms/mame_ini.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

QByteArray readBack(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzing::InputReader input(data, size);
    const QString folder = QString::fromUtf8(input.bytes(input.byte() & 0x3f));
    const QByteArray ini = input.bytes(size);
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mame.ini"));
    {
        QFile file(path);
        fuzzing::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(ini) == ini.size(),
                         "the ini is written");
    }
    const QStringList current{QStringLiteral("/usr/share/games/mame/roms")};
    bool hadLine = false;
    QStringList expected = roms::iniRomPath(ini, &hadLine);
    if (!hadLine)
        expected = current;
    QString error;
    const bool added = roms::addRomFolderToIni(path, folder, current, &error);
    const QByteArray after = readBack(path);
    const bool unfit =
        folder.isEmpty() || std::any_of(folder.begin(), folder.end(), [](QChar c) {
            return c == QLatin1Char(';') || c == QLatin1Char('"') || (c.unicode() < 0x20 && c != QLatin1Char('\t'));
        });
    if (unfit)
        fuzzing::require(!added, "a folder MAME cannot take is refused");
    if (!added) {
        fuzzing::require(!error.isEmpty(), "a refusal says why");
        fuzzing::require(after == ini, "a refused edit leaves the file as it was");
        return 0;
    }
    // Every line but the one edited, or the one added at the end, is as it was.
    const QList<QByteArray> oldLines = ini.split('\n'), newLines = after.split('\n');
    if (hadLine) {
        fuzzing::require(newLines.size() == oldLines.size(), "the rompath line is edited in its place");
        int changed = 0;
        for (int i = 0; i < oldLines.size(); ++i)
            changed += oldLines.at(i) != newLines.at(i);
        fuzzing::require(changed <= 1, "only the rompath line is edited");
    } else {
        for (int i = 0; i + 1 < oldLines.size(); ++i)
            fuzzing::require(oldLines.at(i) == newLines.at(i), "the lines before the added one are kept");
    }
    if (!expected.contains(folder))
        expected << folder;
    fuzzing::require(roms::iniRomPath(after) == expected, "MAME then uses the folders it used and the new one");
    return 0;
}
