#pragma once

// The ROM path in a mame.ini: when no folder of it takes files, one more is added there.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace roms {

// Adds `folder` at the end of the rompath line MAME uses (the last of them) of the ini file at `iniPath`,
// every other line kept as it is. Without such a line (or without the file) the line is added with
// `currentRomPath` before the folder, since it would otherwise replace what MAME uses now; a new file starts
// as a copy of `startFrom` when that is given. A folder whose
// name MAME's path list cannot carry (a ';', a '"', a line break) is refused with the reason. Written whole
// and atomically; false with *error.
bool addRomFolderToIni(const QString &iniPath, const QString &folder, const QStringList &currentRomPath, QString *error,
                       const QString &startFrom = QString());

// Where a change of MAME's settings goes: MAME reads the first mame.ini of its inipath folders, so the file is
// in the first folder that is there or can be made, and takes new files; `startFrom` is the mame.ini MAME reads
// now when that is a later one, whose settings the new file must carry on. Empty `file` with `problem`.
struct IniTarget {
    QString file, startFrom, problem;
};
IniTarget iniToEdit(const QStringList &iniPath);

// The rompath value of an ini file's text as MAME reads it (the last line), its folders as written; empty when
// there is none (*hasLine then false).
QStringList iniRomPath(const QByteArray &ini, bool *hasLine = nullptr);

} // namespace roms
