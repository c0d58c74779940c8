#pragma once

#include "cmdline/piece.h"

#include <QString>

#include <array>
#include <tuple>
#include <vector>

namespace machine {
struct System;
}

namespace launch {

// The widgets the general options are made from, as read at launch.
struct GeneralForm {
    QString system;     // text of comborom
    QString prefix;     // slot prefix of the system
    bool rs232 = false; // an RS232 card is in one of slots 3 to 7
    QString uiKey;
    bool emulatedKeyboard = false, fullscreen = false, windowed = false;
    bool serialBridge = false;
    QString cartMode;
    std::array<QString, 5> cartField{}; // [1] .. [4]
    QString cartFolder;
    bool hexbusFloppy = false;
    std::array<QString, 5> dskImage{}; // [1], [2] are the Hexbus drives
    QString diskFolder;
    int hexbusFloppyOffset = 0; // floppy devices the emulator numbers before the Hexbus drives
    QString joystick, mouse;

    auto tie() const {
        return std::tie(system, prefix, rs232, uiKey, emulatedKeyboard, fullscreen, windowed, serialBridge, cartMode,
                        cartField, cartFolder, hexbusFloppy, dskImage, diskFolder, hexbusFloppyOffset, joystick, mouse);
    }
    bool operator==(const GeneralForm &other) const { return tie() == other.tie(); }
};

// The general options as pieces of the command.
struct GeneralPieces {
    cmdline::Piece uiKey, keyboard, window, serialBridge, cartridgePort, expansionBox, joystick, busMouse;
    std::vector<cmdline::Piece> cartridges; // in row order, only the rows the port mode carries
    std::vector<cmdline::Piece> hexbus;     // the unit, then its drives
};

// Whether one of slots 3 to 7 (texts indexed by slot) holds the RS232 card.
bool hasRs232Card(const std::array<QString, 9> &slotText);

// The UI mode key option for one of the five key texts; empty for any other text.
QString uiKeyOption(const QString &key);

// The argument of one cartridge: a software-list name quoted, a file quoted with its folder (a full path
// as it is).
QString cartridgeArgument(const QString &field, const QString &cartFolder);
// Whether a cartridge field names a software-list entry (no folder, no extension), which MAME looks up in its
// list, rather than a file.
bool isSoftwareListName(const QString &field);

// The general options of the form. The window option keeps its last value (`lastWindowed`) while neither
// window-mode button is checked.
GeneralPieces generalPieces(const GeneralForm &form, bool lastWindowed);
// The same with the system of `form.system` looked up already (nullptr: none).
GeneralPieces generalPieces(const GeneralForm &form, bool lastWindowed, const machine::System *system);

} // namespace launch
