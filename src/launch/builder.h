#pragma once

// The command from a plain snapshot of the form and the settings: no widgets, no files, no state of the
// window. The launch, its tests and a preview all get the command from buildCommand.

#include "launch/command.h"
#include "launch/general_options.h"
#include "launch/launch_state.h"
#include "machine/offers.h"
#include "machine/tipi.h"
#include "storage/drive_options.h"

#include <QList>

#include <array>

namespace launch {

struct FormSnapshot {
    // The values the form's handlers keep: srom, ss8, win (its last value), mexec, and the rest.
    LaunchState state;
    std::array<QString, 9> slotCard{}; // texts of comboslot2..comboslot8
    // The TIPI connection: radio buttons, host field, and the step that last wrote each TIPI slot.
    bool tipiThisComputer = false, tipiNamedHost = false;
    QString tipiHost;
    std::array<machine::TipiStep, 9> tipiStep{};
    bool printJobChecked = false;
    QString printJob; // the print job file the launch writes into, empty for none
    // System, keys, window, cartridges, joystick and mouse; the builder fills in the slot prefix, the RS232
    // card and the Hexbus fields from the rest of the snapshot.
    GeneralForm general;
    // Drive types and images, the disk folder, the Hexbus box; the prefix and card come from the state.
    storage::FloppyDrives floppy;
    // The hard disk rows and the slot 7 and 8 cards; the prefix comes from the state.
    storage::HardDisks disks;
    // What the installed MAME offers: the names its cards and boot ROMs go by.
    machine::EmulatorOffers offers;
};

// A card of the form that this MAME does not have: it stays on the form and out of the command.
struct LeftOutCard {
    int slot = 0;
    QString card;
};

struct BuiltCommand {
    // The snapshot's state with every field the launch computes: the fragments as printed, cmd included.
    LaunchState state;
    Command command;
    CommandGroup group = CommandGroup::None;
    QList<LeftOutCard> leftOut;
};

BuiltCommand buildCommand(const FormSnapshot &form);

// The hard disk options of the form, numbered in the emulator's device order.
storage::HardDiskPieces hardDiskPieces(const FormSnapshot &form);

// The slot pieces of the form: each card's option, TIPI cards with their connection; the cards this MAME
// lacks go into `leftOut` when it is given.
std::array<Piece, 9> slotPieces(const FormSnapshot &form, QList<LeftOutCard> *leftOut = nullptr);

// "the SID Master 99 in slot 3 is not in MAME 0.289", one card a part, joined with "; ".
QString leftOutText(const QList<LeftOutCard> &cards, const QString &version);

} // namespace launch
