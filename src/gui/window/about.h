#pragma once

#include <QString>

namespace gui {

struct FormParts;

struct AboutFacts {
    QString programVersion, qtVersion;
    QString emulator;        // the executable setting, or the one found when none is set; empty: neither
    QString emulatorVersion; // empty when it could not be asked
    QString programFolder;
    bool found = false; // `emulator` was found where MAME is usually installed, not set
};

// The About box's text.
QString aboutText(const AboutFacts &facts);

// The About box, once MAME has told its version away from the window.
void showAbout(FormParts &parts);

} // namespace gui
