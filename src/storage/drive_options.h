#pragma once

#include "cmdline/piece.h"
#include "machine/catalogue.h"

#include <QString>

#include <array>
#include <tuple>

namespace storage {

// The floppy area of the form as the command builder reads it at launch. Arrays are indexed by drive 1..4.
struct FloppyDrives {
    QString prefix; // slot prefix of the system; empty without an expansion box
    QString card;   // the slot-8 card as last chosen (ss8)
    std::array<QString, 5> type{};
    std::array<QString, 5> image{}; // names in the disk folder, or full paths
    QString diskFolder;
    // Rows 1 and 2 belong to the Hexbus floppy unit: the controller's drives 1 and 2 keep their drive types
    // but get no image, so no file is written through two drives at once.
    bool hexbusFloppy = false;

    bool operator==(const FloppyDrives &o) const {
        return std::tie(prefix, card, type, image, diskFolder, hexbusFloppy) ==
               std::tie(o.prefix, o.card, o.type, o.image, o.diskFolder, o.hexbusFloppy);
    }
};

// The floppy drive options cmydsk1..4, indexed by drive: each drive of the slot-8 controller names the card,
// the drive type (left out when the drive has no type, since the emulator would take the next option as
// the type) and, with an image, the image.
std::array<cmdline::Piece, 5> floppyDrivePieces(const FloppyDrives &drives);

// How many floppy drives the slot-8 card puts into the command (0 for no card, or a card the prefix lacks).
int controllerDriveCount(const QString &prefix, const QString &card);

// A floppy image as one option argument: the disk folder and the name between double quotes.
QString quotedImagePath(const QString &diskFolder, const QString &name);

// The hard disk rows as read at launch: full image paths, indexed by their own number.
struct HardDisks {
    QString prefix;
    QString slot7Card, slot8Card;
    std::array<QString, 3> ide{};  // [1], [2]
    std::array<QString, 4> hfdc{}; // [1] .. [3]
    std::array<QString, 7> scsi{}; // [0] .. [6]
    // How this MAME names each controller's drives and numbers hard disk media ("hard"), as the builder fills
    // them in from what it offers; drives without names get those every release so far gives them, below
    // `prefix`.
    machine::HardDiskDrives ideDrives, scsiDrives, hfdcDrives;
    QString medium = QStringLiteral("hard");

    bool operator==(const HardDisks &o) const {
        return std::tie(prefix, slot7Card, slot8Card, ide, hfdc, scsi, ideDrives, scsiDrives, hfdcDrives, medium) ==
               std::tie(o.prefix, o.slot7Card, o.slot8Card, o.ide, o.hfdc, o.scsi, o.ideDrives, o.scsiDrives,
                        o.hfdcDrives, o.medium);
    }
};

struct HardDiskPieces {
    std::array<cmdline::Piece, 3> ide{};
    std::array<cmdline::Piece, 4> hfdc{};
    std::array<cmdline::Piece, 7> scsi{};
    int hard = 0; // hard disk devices in the command, and so the last "-hard" number in use
};

// The hard disk options, numbered in the emulator's device order: slot 7's disks first, then slot 8's.
// The IDE card always has its first drive; SCSI disks count in ID order; a path under three characters is
// no disk.
HardDiskPieces hardDiskPieces(const HardDisks &disks);

} // namespace storage
