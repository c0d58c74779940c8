#pragma once

#include "live/report.h"

#include <QString>
#include <QStringList>

namespace live {

// The drive MAME names for floppy row `drive` (DSK1 is "flop1").
QString floppyBrief(int drive);
// What floppy drives DSK1 to DSK4 of the machine hold, by MAME's report: [0] is DSK1's file, empty for an
// empty drive or one MAME did not build.
QStringList floppyFiles(const MachineReport &machine);
// The drive other than `brief` that holds this file already; empty when none does.
QString driveHolding(const MachineReport &machine, const QString &path, const QString &brief);
// "DSK2 of the running TI-99/4A holds GAMES (games.dsk)", or that it is empty; `volume` may be unknown.
QString driveText(int drive, const QString &systemName, const QString &path, const QString &volume);

} // namespace live
