#pragma once

#include "launch/launch_state.h"

#include <QString>

namespace launch {

// The sets of systems that share one command template.
enum class CommandGroup { None, Geneve, Sgcpu, Ti994a, Ti992, Ti998 };

// The command group of a system by its text in comborom; None for any other text.
CommandGroup commandGroupOf(const QString &systemText);

// The finished command line of a command group, from the fragments in the state.
QString assembleCommand(CommandGroup group, const LaunchState &state);

// With TIPI cards in more than one slot, their connection options are numbered in slot order
// ("-conn1", "-conn2", ...); a single card keeps "-conn". Slots are indexed by their own number.
std::array<QString, 9> numberTipiConnections(const std::array<QString, 9> &slot);

} // namespace launch
