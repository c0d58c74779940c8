#pragma once

#include <QString>

namespace app {

struct AboutFacts {
    QString programVersion, qtVersion;
    QString emulator;        // the executable setting, empty when none is set
    QString emulatorVersion; // empty when it could not be asked
    QString programFolder;
};

// The About box's text.
QString aboutText(const AboutFacts &facts);

} // namespace app
