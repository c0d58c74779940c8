#pragma once

// Before a launch: the command's pieces compared with what this MAME offers for the same system and slot
// options, so a piece the emulator would reject or a missing ROM set is named in the form's terms before
// anything starts.

#include "cmdline/piece.h"
#include "emulator/finding.h"
#include "emulator/mame.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace emulator {

// What this MAME answers about one command, asked once; preflight() judges it without running anything.
struct Facts {
    QString version;
    QString error; // MAME gave no answer at all: nothing else here holds
    bool systemKnown = true;
    // The command's arguments (without the program) MAME accepts, and what it offers with them.
    QStringList accepted;
    SlotOffers offers;
    QMap<QString, QString> refused; // slot -> the option MAME refused in it
    QStringList unknownOptions;     // options MAME does not know, without the "-", in the order it told them
    QStringList media; // brief names of the media options ("flop1", "hard", ...), asked only for an unknown option
    QStringList romPath;
    // The system's set first, then the sets of the cards the command chooses, each with the slot option
    // that chose it.
    QList<RomAudit> audits;
    QHash<QString, QString> setOptions; // card set -> its slot option's argument ("-ioport:peb:slot8")
    QString auditError;                 // why the audit of the system's set gave no verdict
};

// Asks `mame` what `command` needs (each answer cached by `mame`).
Facts gatherFacts(Mame &mame, const cmdline::Command &command);

// What MAME's answers show; the kinds from NotAsked on.
using Problem = Finding;

// Every piece of `command` this MAME would refuse, and every ROM set it lacks; empty when the emulator
// accepts the configuration. `systemDisplay` is the system as the form names it.
QList<Problem> preflight(const cmdline::Command &command, const Facts &facts, const QString &systemDisplay);

// A ROM set the configuration needs, with the part of the form that needs it.
struct SetOwner {
    QString set;   // "ti99_hfdc", "ti99_cart/parsec"
    QString owner; // "the TI-99/4A Home Computer US", "the Myarc Hard/Floppy Disk Controller Card in slot 8"
};

// The system's set and those of the cards and devices the command chooses, as `facts` audited them.
QList<SetOwner> auditedSets(const cmdline::Command &command, const Facts &facts, const QString &systemDisplay);

// The text of a box listing the problems.
QString problemsText(const QList<Problem> &problems);

} // namespace emulator
