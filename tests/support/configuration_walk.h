#pragma once

// A wide table of configurations walked through the real window: every system (and boot ROM), every card
// in every slot with the open rows filled, and the combinations that matter (hard disks on every card
// pairing, drive types, the Hexbus drives, cartridge port modes, serial bridge and print job, TIPI cards,
// window mode and keyboard). The suites that feed the commands to the emulator and the recorded commands
// walk the same table.

#include "support/fakes.h"

#include <QString>

#include <functional>

namespace testing {

// Sets the emulator folder, the emulator and the tool, cartridge and disk folders of a started program.
void prepareWalk(TestProgram &program, const QString &emulator);

// Puts the form into each configuration in turn and calls launch with a label that names it.
void walkConfigurations(TestProgram &program, const std::function<void(const QString &label)> &launch);

} // namespace testing
