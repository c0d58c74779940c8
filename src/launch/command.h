#pragma once

#include "cmdline/piece.h"
#include "machine/catalogue.h"

#include <QString>

#include <array>
#include <vector>

namespace launch {

using machine::CommandGroup;

// The command group of a system by its text in comborom; None for any other text.
CommandGroup commandGroupOf(const QString &systemText);

// Every piece a command template chooses from; empty pieces are left out.
struct CommandParts {
    cmdline::Piece executable, driver, cartridgePort;
    std::vector<cmdline::Piece> cartridges;
    cmdline::Piece joystick, busMouse;
    std::vector<cmdline::Piece> hexbus;
    cmdline::Piece expansionBox;
    std::array<cmdline::Piece, 9> slot{}; // [2] .. [7]
    cmdline::Piece printJob, serialBridge;
    std::array<cmdline::Piece, 3> ide{};    // [1], [2]
    std::array<cmdline::Piece, 7> scsi{};   // [0] .. [6]
    std::array<cmdline::Piece, 5> floppy{}; // [1] .. [4]
    std::array<cmdline::Piece, 4> hfdc{};   // [1] .. [3]
    cmdline::Piece window, keyboard, uiKey;
};

// The command of a command group: the template's pieces in the order of the command line.
cmdline::Command assembleCommand(CommandGroup group, const CommandParts &parts);

// The argument list the launch starts: the command's, with MAME's own messages asked for the log.
QStringList startedArguments(const cmdline::Command &command);

// With TIPI cards in more than one slot, their connection options are numbered in slot order
// ("-conn1", "-conn2", ...); a single card keeps "-conn". Slots are indexed by their own number.
void numberTipiConnections(std::array<cmdline::Piece, 9> &slot);

} // namespace launch
