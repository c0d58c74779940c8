#pragma once

// Where MAME finds the files of a ROM set: in each folder of its ROM path, a folder named after the set or
// a .zip or .7z archive of that name. A card's files may also sit in the system's set, where the launch
// looks for them after the card's own set; -verifyroms of the card's set alone does not.

#include <QHash>
#include <QString>
#include <QStringList>

namespace emulator {

// The files of `files` that no set of `sets` holds, sorted; names compare without case, as MAME compares them
// in archives. A file of another size still counts: MAME starts the machine with it and warns.
QStringList filesNotInSets(const QStringList &romPath, const QStringList &sets, const QStringList &files);

} // namespace emulator
