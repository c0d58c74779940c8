#pragma once

#include <QString>

class Main;

namespace app {

// Loads brambix.xml of the program folder into the settings values and the form.
void getbrxconfig(Main &window);

// Ends the program with status 0 once the event loop returns; started processes keep running.
void close_application();

// The platform identifier from the host's system name, machine type and processor description:
// "Windows", "Linux", "macos", "rpi", or empty when no platform matches.
QString platformId(const QString &systemName, const QString &machineType, const QString &processor);

} // namespace app
