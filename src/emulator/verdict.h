#pragma once

// One verdict on the form's configuration before anything starts: its media, the cards this MAME lacks, what
// MAME refuses and every ROM set the command needs. Check shows it whole; Launch shows the same and stops on
// what would make the start fail at once. Plain values and functions, so the questions to MAME can run on a
// thread of their own.

#include "emulator/finding.h"
#include "emulator/preflight.h"
#include "host/services.h"
#include "launch/builder.h"
#include "machine/offers.h"

#include <QList>
#include <QString>

namespace emulator {

struct Verdict {
    QList<Finding> findings;

    bool isEmpty() const { return findings.isEmpty(); }
    // A finding the launch cannot go past.
    bool stops() const;
    // Whether the launch has anything to ask: an emulator that could not be asked is left to the start, which
    // tells why it did not run.
    bool asksBeforeLaunch() const;
    // A ROM set of the system, a card, a device or a cartridge is missing or lacks files.
    bool lacksRomSets() const;
    // The paragraphs under the heading of a box.
    QString text() const;
};

// Everything the check reads of the window, copied, so that it can run away from it.
struct CheckRequest {
    launch::Configuration form;
    QString executable;
    QString folder;      // MAME's working folder, as at the launch
    QString cacheFolder; // of the answers' cache; empty for none
};

struct CheckResult {
    machine::EmulatorOffers offers; // what this MAME offers the form's system
    launch::BuiltCommand built;     // the command with the names this MAME gives the cards
    Verdict verdict;
};

// What the form's system offers in this MAME (its slots' card names, the Geneve's BIOS sets); empty when there
// is no executable or it does not answer.
machine::EmulatorOffers learnFormOffers(host::Processes &processes, const CheckRequest &request);

// The file extensions the configuration's floppy drives take in this MAME (its slot-8 controller's and the
// Hexbus unit's); empty when it has none or MAME does not answer.
QStringList learnFloppyExtensions(host::Processes &processes, const CheckRequest &request);

// The file extensions the system's cartridge port takes in this MAME; empty when it has none or MAME does not
// answer.
QStringList learnCartridgeExtensions(host::Processes &processes, const CheckRequest &request);

// Learns the offers, builds the command with them and judges it. Blocks while MAME is asked (a cold check
// takes a few tenths of a second, a hanging MAME its time-out): run it away from the window.
CheckResult checkConfiguration(host::Processes &processes, const CheckRequest &request);

// Every ROM set the form's configuration needs: the system's, each card's and device's, each software-list
// cartridge's, named as the form names them; with MAME's ROM path. `error` says why MAME could not be asked.
struct NeededSets {
    QList<SetOwner> sets;
    QStringList romPath;
    QString error;
};

// Asks `mame` as the check does (through its cache): run it away from the window.
NeededSets neededRomSets(Mame &mame, const CheckRequest &request);

} // namespace emulator
