#pragma once

// The command from the configuration: no widgets, no files, no state of the window. The launch, its tests
// and a preview all get the command from buildCommand.

#include "launch/command.h"
#include "launch/configuration.h"

#include <QList>

#include <array>
#include <optional>

namespace launch {

// A card of the form that this MAME does not have: it stays on the form and out of the command. Slot 0: the
// Geneve's boot ROM, which leaves MAME its default.
struct LeftOutCard {
    int slot = 0;
    QString card;
};

struct BuiltCommand {
    cmdline::Command command;
    CommandGroup group = CommandGroup::None;
    QList<LeftOutCard> leftOut;
};

BuiltCommand buildCommand(const Configuration &form);

// The command of the latest configuration asked for, built again only when the configuration has changed:
// the preview, Copy, Export and the checks of one state of the form share one build.
class DerivedCommand {
public:
    const BuiltCommand &of(const Configuration &configuration);

private:
    std::optional<Configuration> m_configuration;
    BuiltCommand m_built;
};

// The hard disk options of the form, numbered in the emulator's device order.
storage::HardDiskPieces hardDiskPieces(const Configuration &form);

// The slot pieces of the form: each card's option, TIPI cards with their connection; the cards this MAME
// lacks go into `leftOut` when it is given.
std::array<cmdline::Piece, 9> slotPieces(const Configuration &form, QList<LeftOutCard> *leftOut = nullptr);

// "the SID Master 99 in slot 3 is not in MAME 0.289" ("the Geneve Boot ROM 2.00 (2021) is not in ..."), one
// card a part, joined with "; ".
QString leftOutText(const QList<LeftOutCard> &cards, const QString &version);

} // namespace launch
