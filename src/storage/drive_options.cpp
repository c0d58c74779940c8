/*
 * Turns the form's floppy and hard disk settings into command-line pieces, stored under each
 * drive's own number. Floppy drives follow the slot-8 controller, which is looked up only when the
 * system has a slot prefix. Hard disks share one running counter across slot 7 and slot 8, so the
 * order of the blocks in hardDiskPieces decides the "-hard" numbers.
 */
#include "storage/drive_options.h"

#include "cmdline/args.h"
#include "machine/catalogue.h"
#include "storage/media.h"

namespace storage {

namespace {

// The slot-8 card, when the system has an expansion box for it.
const machine::ControllerCard *controllerFor(const QString &prefix, const QString &card) {
    // Callers must test for null, which an empty prefix gives.
    return prefix.isEmpty() ? nullptr : machine::controllerCard(card);
}

bool isDisk(const QString &path) {
    return path.size() >= 3;
}

cmdline::Piece hardPiece(const QString &controller, int drive, const QString &connector, const QString &device,
                         int number, const QString &path) {
    return cmdline::Piece(cmdline::Origin::HardDisk, drive, controller)
        .arg(connector)
        .arg(device)
        .arg(QStringLiteral("-hard%1").arg(number))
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
    // Without a controller all pieces stay default-constructed.
    if (!c)
        return pieces;
    const QString &device = c->device;
    const QString connector = drives.prefix + QStringLiteral("slot8");
    // Index 0 stays unused. The arrays have five entries, so a card may have at most four drives.
    for (int n = 1; n <= c->drives(); ++n) {
        cmdline::Piece &piece = pieces[n];
        // Each drive's piece selects the card itself, so a drive with neither type nor image still
        // does so.
        piece = cmdline::Piece(cmdline::Origin::FloppyDrive, n, c->card).arg(connector).arg(device);
        // The tags count from zero: drive 1 uses driveTags[0].
        if (!drives.type[n].isEmpty())
            piece.arg(QStringLiteral("%1:%2:%3").arg(connector, device, c->driveTags[n - 1])).arg(drives.type[n]);
        // The Hexbus test affects only drives 1 and 2; drives 3 and 4 keep their images.
        if (!drives.image[n].isEmpty() && !(drives.hexbusFloppy && n <= 2))
            piece.arg(QStringLiteral("-flop%1").arg(n)).quotedArg(mediaPath(drives.diskFolder, drives.image[n]));
    }
    return pieces;
}

HardDiskPieces hardDiskPieces(const HardDisks &disks) {
    HardDiskPieces o;
    const QString &p = disks.prefix;
    int next = 0;
    if (disks.slot7Card == machine::ideCard) {
        next = 1; // drive 0 is always there, with or without an image
        for (int n = 1; n <= 2; ++n) {
            // Connectors count from zero, numbers from one. Drive 1 has the fixed number 1, so an
            // image in drive 2 gets "-hard2" and connector ata:1 even when drive 1 is empty.
            if (isDisk(disks.ide[n]))
                o.ide[n] = hardPiece(QStringLiteral("IDE"), n, p + QStringLiteral("slot7:ide:ata:%1").arg(n - 1),
                                     QStringLiteral("hdd"), n == 1 ? 1 : ++next, disks.ide[n]);
        }
    } else if (disks.slot7Card == machine::scsiCard) {
        // The ID fixes the connector but not the number: disks at IDs 2 and 5 become "-hard1" and
        // "-hard2".
        for (int id = 0; id <= 6; ++id) {
            if (isDisk(disks.scsi[id]))
                o.scsi[id] =
                    hardPiece(QStringLiteral("SCSI"), id, p + QStringLiteral("slot7:whtscsi:scsibus:%1").arg(id),
                              QStringLiteral("harddisk"), ++next, disks.scsi[id]);
        }
    }
    // Counting continues from slot 7: after an IDE card with no images, the first HFDC disk is
    // "-hard2"; with neither slot 7 card it is "-hard1".
    if (disks.slot8Card == machine::hfdcCard) {
        for (int k = 1; k <= 3; ++k) {
            if (isDisk(disks.hfdc[k]))
                o.hfdc[k] = hardPiece(QStringLiteral("HFDC"), k, p + QStringLiteral("slot8:hfdc:h%1").arg(k),
                                      QStringLiteral("generic"), ++next, disks.hfdc[k]);
        }
    }
    o.hard = next;
    return o;
}

} // namespace storage
