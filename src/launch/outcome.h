#pragma once

// How an emulator run ended, read from its exit status and its log, and explained in the form's terms:
// the pieces of the command say which part of the form put each argument there.

#include "cmdline/piece.h"
#include "host/services.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace launch {

// The part of the form a piece comes from, named as the form names it ("the Myarc Hard/Floppy Disk
// Controller Card in slot 8", "floppy drive 2", "cartridge 1").
QString originName(const cmdline::PieceOrigin &origin, const QString &systemDisplay);

enum class FailureKind {
    None,
    MissingFiles,
    UnknownSlotOption,
    UnknownOption,
    UnknownSystem,
    ImageLoad,
    NoDisplay, // SDL found no video device: no window could be opened
    Signal,
    Other
};

struct MissingSet {
    QString set;       // the set MAME looked for the files in first
    QStringList tried; // every set it tried, the machine last
    QStringList files;
};

struct Failure {
    FailureKind kind = FailureKind::None;
    int status = 0; // exit status, or the signal for FailureKind::Signal
    QList<MissingSet> missing;
    QString slot, slotOption;          // unknown slot option: "ioport:peb:slot3", "nosuchcard"
    QString option;                    // unknown option: "-nosuchopt"
    QString system;                    // unknown system
    QString device, file, imageReason; // an image that could not be loaded
    QString displayReason;             // what SDL said when it found no display
    QStringList lastLines;             // the end of the log
    QStringList openedImages;          // the files MAME said it opened, in order
    // When the log ends as MAME starts a device: that device's description and tag ("Texas Instruments
    // TMS9900", ":maincpu"); empty otherwise.
    QString startingDevice, startingTag;
};

// The failure an emulator run's end and log show; FailureKind::None for a clean exit.
Failure readFailure(const host::ProcessEnd &end, const QByteArray &log);

// Whether readFailure() reads this line of the log as MAME saying why it stopped.
bool isFailureLine(const QString &line);

// "a, b and c": the parts as a sentence names them.
QString joinedAnd(const QStringList &parts);

// The system a command starts: its first argument after the program.
QString commandSystem(const cmdline::Command &command);

// What the emulator itself says about the user's setup, asked after a failure.
struct EmulatorFacts {
    QStringList romPath;                       // where it looks for ROM sets
    QHash<QString, QString> deviceOptions;     // device ROM set ("ti99_hfdc") -> slot option ("hfdc")
    QHash<QString, QStringList> slotDefaults;  // device -> the devices its slots hold by default
    QHash<QString, QString> defaultSlots;      // device the system holds by default -> its slot
    QList<QPair<QString, QString>> slotOffers; // options of the failing slot: name, description
    QString version;
    // The installer has a URL index, so its Install tab can fetch ROM sets; else the ROM Sets dialog is named.
    bool urlIndex = true;
    QHash<QString, QString> unreadableCartridges; // a cartridge file of the command -> why MAME cannot load it
};

struct Explanation {
    QString text;        // the box's text: what went wrong and what to do
    QString shortReason; // for the status bar
    QString details;     // text for the clipboard: the explanation, the command and the end of the log
};

Explanation explain(const Failure &failure, const cmdline::Command &command, const QString &systemDisplay,
                    const EmulatorFacts &facts);

// "0.4 s", "12 s", "3 min 5 s", "1 h 2 min".
QString durationText(qint64 msecs);

} // namespace launch
