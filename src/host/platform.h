#pragma once

#include <QString>

namespace host {

// The platform identifier from the host's system name, machine type and processor description:
// "Windows", "Linux", "macos", "rpi", or empty when no platform matches.
QString platformId(const QString &systemName, const QString &machineType, const QString &processor);

} // namespace host
