#include "storage/drive_options.h"

#include "launch/args.h"
#include "machine/catalogue.h"
#include "storage/media.h"

namespace storage {

namespace {

// The slot-8 card, when the system has an expansion box for it.
const machine::ControllerCard *controllerFor(const QString &prefix, const QString &card) {
    return prefix.isEmpty() ? nullptr : machine::controllerCard(card);
}

bool isDisk(const QString &path) {
    return path.size() >= 3;
}

QString hardOption(const QString &prefix, const QString &connector, int number, const QString &path) {
    return QStringLiteral(" %1%2 -hard%3 ").arg(prefix, connector).arg(number) + launch::quoted(path);
}

} // namespace

QString quotedImagePath(const QString &diskFolder, const QString &name) {
    return launch::quoted(mediaPath(diskFolder, name));
}

int controllerDriveCount(const QString &prefix, const QString &card) {
    const machine::ControllerCard *c = controllerFor(prefix, card);
    return c ? c->drives() : 0;
}

std::array<QString, 5> floppyDriveOptions(const FloppyDrives &drives) {
    std::array<QString, 5> options{};
    const machine::ControllerCard *c = controllerFor(drives.prefix, drives.card);
    if (!c)
        return options;
    const QString &device = c->device;
    for (int n = 1; n <= c->drives(); ++n) {
        QString &option = options[n];
        option = QLatin1Char(' ') + drives.prefix + QStringLiteral("slot8 ") + device;
        if (!drives.type[n].isEmpty())
            option +=
                QStringLiteral(" %1slot8:%2:%3 %4").arg(drives.prefix, device, c->driveTags[n - 1], drives.type[n]);
        if (!drives.image[n].isEmpty() && !(drives.hexbusFloppy && n <= 2))
            option += QStringLiteral(" -flop%1 ").arg(n) + quotedImagePath(drives.diskFolder, drives.image[n]);
    }
    return options;
}

HardDiskOptions hardDiskOptions(const HardDisks &disks) {
    HardDiskOptions o;
    int next = 0;
    if (disks.slot7Card == machine::ideCard) {
        next = 1; // drive 0 is always there, with or without an image
        if (isDisk(disks.ide[1]))
            o.ide[1] = hardOption(disks.prefix, QStringLiteral("slot7:ide:ata:0 hdd"), 1, disks.ide[1]);
        if (isDisk(disks.ide[2]))
            o.ide[2] = hardOption(disks.prefix, QStringLiteral("slot7:ide:ata:1 hdd"), ++next, disks.ide[2]);
    } else if (disks.slot7Card == machine::scsiCard) {
        for (int id = 0; id <= 6; ++id) {
            if (isDisk(disks.scsi[id]))
                o.scsi[id] = hardOption(disks.prefix, QStringLiteral("slot7:whtscsi:scsibus:%1 harddisk").arg(id),
                                        ++next, disks.scsi[id]);
        }
    }
    if (disks.slot8Card == machine::hfdcCard) {
        for (int k = 1; k <= 3; ++k) {
            if (isDisk(disks.hfdc[k]))
                o.hfdc[k] =
                    hardOption(disks.prefix, QStringLiteral("slot8:hfdc:h%1 generic").arg(k), ++next, disks.hfdc[k]);
        }
    }
    o.hard = next;
    return o;
}

} // namespace storage
