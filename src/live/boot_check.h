#pragma once

#include "live/report.h"

#include <QString>
#include <QStringList>

namespace live {

// What differs between the machine the started arguments name (each card in its slot, each drive's type,
// each image in its drive) and the machine MAME built: one plain sentence each, none when they match.
QStringList bootDifferences(const QStringList &arguments, const MachineReport &machine);

// The status line after the check: that the machine matches the form, or what differs.
QString bootCheckText(const QString &systemName, const QStringList &differences);

} // namespace live
