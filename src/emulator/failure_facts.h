#pragma once

// What the emulator says about a failed start, asked for the failure box.

#include "host/services.h"
#include "launch/outcome.h"

#include <QStringList>

namespace emulator {

// The arguments to ask the emulator about a configuration: the system and its slot options, without the
// slots `leaveOut` and those below them (they would fail the question as they failed the run).
QStringList configurationArguments(const cmdline::Command &command, const QStringList &leaveOut = {});

// Asks the emulator (the command's program, run in `folder`) what the explanation of this failure needs, and
// only that; answers come from the emulator cache in `cacheFolder` when it holds them.
launch::EmulatorFacts emulatorFacts(const launch::Failure &failure, const cmdline::Command &command,
                                    host::Processes &processes, const QString &folder,
                                    const QString &cacheFolder = QString());

} // namespace emulator
