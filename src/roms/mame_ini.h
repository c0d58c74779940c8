#pragma once

// The ROM path in a mame.ini: when no folder of it takes files, one more is added there.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace roms {

// Adds `folder` at the end of the rompath line MAME uses (the last of them) of the ini file at `iniPath`,
// every other line kept as it is. Without such a line (or without the file) the line is added with
// `currentRomPath` before the folder, since it would otherwise replace what MAME uses now. A folder whose
// name MAME's path list cannot carry (a ';', a '"', a line break) is refused with the reason. Written whole
// and atomically; false with *error.
bool addRomFolderToIni(const QString &iniPath, const QString &folder, const QStringList &currentRomPath,
                       QString *error);

// The rompath value of an ini file's text as MAME reads it (the last line), its folders as written; empty when
// there is none (*hasLine then false).
QStringList iniRomPath(const QByteArray &ini, bool *hasLine = nullptr);

} // namespace roms
