/*
 * Turns the form's floppy and hard disk rows into command line pieces for the emulator. Floppy
 * pieces follow the catalogue entry of the slot-8 card; hard disk pieces follow the cards in slots
 * 7 and 8 and the connector names of their drives. One running number passes through the hard disk
 * blocks, so their order decides which medium number each image gets. Result arrays are indexed by
 * the row's own number, and a row that yields no option keeps its default piece.
 */
#include "storage/drive_options.h"

#include "cmdline/args.h"
#include "machine/catalogue.h"
#include "storage/media.h"

namespace storage {

namespace {

// The slot-8 card, when the system has an expansion box for it.
const machine::ControllerCard *controllerFor(const QString &prefix, const QString &card) {
    return prefix.isEmpty() ? nullptr : machine::controllerCard(card);
}

// Only the length is tested; whether the file exists is not looked up here.
bool isDisk(const QString &path) {
    return path.size() >= 3;
}

// With medium "hard" and number 2 the media option becomes "-hard2", followed by the quoted path.
cmdline::Piece hardPiece(const QString &controller, int drive, const QString &connector, const QString &device,
                         const QString &medium, int number, const QString &path) {
    return cmdline::Piece(cmdline::Origin::HardDisk, drive, controller)
        .arg(QLatin1Char('-') + connector)
        .arg(device)
        .arg(QStringLiteral("-%1%2").arg(medium).arg(number))
        .quotedArg(path);
}

} // namespace

QString quotedImagePath(const QString &diskFolder, const QString &name) {
    return cmdline::quoted(mediaPath(diskFolder, name));
}

int controllerDriveCount(const QString &prefix, const QString &card) {
    const machine::ControllerCard *c = controllerFor(prefix, card);
    return c ? c->drives() : 0;
}

std::array<cmdline::Piece, 5> floppyDrivePieces(const FloppyDrives &drives) {
    std::array<cmdline::Piece, 5> pieces{};
    const machine::ControllerCard *c = controllerFor(drives.prefix, drives.card);
    if (!c)
        return pieces;
    const QString &device = c->device;
    const QString connector = drives.prefix + QStringLiteral("slot8");
    // Drives count from 1 but driveTags from 0, so drive 1 takes driveTags[0]. The array has room
    // for drives 1 to 4 only.
    for (int n = 1; n <= c->drives(); ++n) {
        cmdline::Piece &piece = pieces[n];
        piece = cmdline::Piece(cmdline::Origin::FloppyDrive, n, c->card).arg(connector).arg(device);
        if (!drives.type[n].isEmpty())
            piece.arg(QStringLiteral("%1:%2:%3").arg(connector, device, c->driveTags[n - 1])).arg(drives.type[n]);
        if (!drives.image[n].isEmpty() && !(drives.hexbusFloppy && n <= 2))
            piece.arg(QStringLiteral("-flop%1").arg(n)).quotedArg(mediaPath(drives.diskFolder, drives.image[n]));
    }
    return pieces;
}

HardDiskPieces hardDiskPieces(const HardDisks &disks) {
    HardDiskPieces o;
    int next = 0;
    // A controller's drives as the builder named them, else as every release so far names them.
    const auto drivesOf = [&](const machine::HardDiskDrives &named, int slot, const QString &card) {
        // The table steps in only when both names are empty: a device given without connectors is
        // kept, and then no row gets a drive.
        return named.connectors.isEmpty() && named.device.isEmpty()
                   ? machine::tableHardDiskDrives(disks.prefix, slot, card)
                   : named;
    };
    // Row `row` of a controller whose first row is `first`; a drive this MAME does not have takes no number.
    const auto has = [](const machine::HardDiskDrives &drives, int row, int first) {
        // With two connectors and first row 1, row 2 passes (1 < 2) and row 3 does not (2 < 2).
        return row - first < drives.connectors.size();
    };
    const auto piece = [&](const QString &controller, const machine::HardDiskDrives &drives, int row, int first,
                           int number, const QString &path) {
        return hardPiece(controller, row, drives.connectors[row - first], drives.device, disks.medium, number, path);
    };
    if (disks.slot7Card == machine::ideCard) {
        const machine::HardDiskDrives drives = drivesOf(disks.ideDrives, 7, machine::ideCard);
        next = 1; // drive 0 is always there, with or without an image
        // An image in row 2 alone still gets number 2, because number 1 stays with the first
        // drive.
        for (int n = 1; n <= 2; ++n) {
            if (isDisk(disks.ide[n]) && has(drives, n, 1))
                o.ide[n] = piece(QStringLiteral("IDE"), drives, n, 1, n == 1 ? 1 : ++next, disks.ide[n]);
        }
    } else if (disks.slot7Card == machine::scsiCard) {
        const machine::HardDiskDrives drives = drivesOf(disks.scsiDrives, 7, machine::scsiCard);
        for (int id = 0; id <= 6; ++id) {
            // The number is raised only for a row that passes both tests: disks at IDs 0 and 3
            // become 1 and 2.
            if (isDisk(disks.scsi[id]) && has(drives, id, 0))
                o.scsi[id] = piece(QStringLiteral("SCSI"), drives, id, 0, ++next, disks.scsi[id]);
        }
    }
    // Counting goes on from slot 7: after an IDE card without images, the first disk here gets
    // number 2.
    if (disks.slot8Card == machine::hfdcCard) {
        const machine::HardDiskDrives drives = drivesOf(disks.hfdcDrives, 8, machine::hfdcCard);
        for (int k = 1; k <= 3; ++k) {
            if (isDisk(disks.hfdc[k]) && has(drives, k, 1))
                o.hfdc[k] = piece(QStringLiteral("HFDC"), drives, k, 1, ++next, disks.hfdc[k]);
        }
    }
    o.hard = next;
    return o;
}

} // namespace storage
