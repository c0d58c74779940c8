#pragma once

// The configuration as one value: everything the form holds that the command, the checks and the launch
// read, typed, with the settings in force and what the installed MAME offers. The window makes it from its
// widgets; the command builder, the media checks and the emulator's verdict take it and nothing else.

#include "launch/general_options.h"
#include "machine/offers.h"
#include "machine/tipi.h"
#include "storage/drive_options.h"

#include <array>
#include <tuple>

namespace launch {

struct Configuration {
    // MAME's name of the system; the Geneve's carries its boot ROM option ("geneve -bios 1.00").
    QString srom;
    QString ss8;                       // the slot-8 card as last chosen
    bool lastWindowed = false;         // the window option stays in force while neither window button is checked
    QString executable;                // the emulator executable in force
    std::array<QString, 9> slotCard{}; // texts of comboslot2..comboslot8
    // The TIPI connection: radio buttons, host field, and the step that last wrote each TIPI slot.
    bool tipiThisComputer = false, tipiNamedHost = false;
    QString tipiHost;
    std::array<machine::TipiStep, 9> tipiStep{};
    bool printJobChecked = false;
    QString printJob; // the print job file the launch writes into, empty for none
    // System, keys, window, cartridges, joystick and mouse; the builder fills in the slot prefix, the RS232
    // card and the Hexbus fields from the rest.
    GeneralForm general;
    // Drive types and images, the disk folder, the Hexbus box; the prefix and card come from srom and ss8.
    storage::FloppyDrives floppy;
    // The hard disk rows and the slot 7 and 8 cards; the prefix comes from srom.
    storage::HardDisks disks;
    // What the installed MAME offers: the names its cards and boot ROMs go by.
    machine::EmulatorOffers offers;

    auto tie() const {
        return std::tie(srom, ss8, lastWindowed, executable, slotCard, tipiThisComputer, tipiNamedHost, tipiHost,
                        tipiStep, printJobChecked, printJob, general, floppy, disks, offers);
    }
    bool operator==(const Configuration &other) const { return tie() == other.tie(); }
    bool operator!=(const Configuration &other) const { return !(*this == other); }
};

} // namespace launch
