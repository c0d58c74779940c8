#pragma once

// ROM folders of zero-filled files of the names and sizes MAME asks for, so a machine runs headless without
// any real ROM: MAME warns that it might not run correctly, and runs it.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testing {

// The environment a headless MAME runs in: no display or sound device, its HOME in `home`.
QProcessEnvironment headlessMame(const QString &home);

// Fills `romFolder` with stand-ins for every set the machine of these arguments (after the program: the
// system and its options) misses, as MAME names them; false with *error when MAME names none it can list.
bool makeStandInRoms(const QString &mame, const QStringList &machine, const QString &romFolder, QString *error);

} // namespace testing
