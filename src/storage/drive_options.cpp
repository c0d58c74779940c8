#include "storage/drive_options.h"

#include "launch/args.h"
#include "machine/catalogue.h"

#include <algorithm>

namespace storage {

namespace {

struct Controller {
    const char *card;
    const char *device;
    std::array<const char *, 5> tag; // by drive; null: the card has no such drive
};

const Controller controllers[] = {
    {"Myarc Hard/Floppy Disk Controller Card", "hfdc", {nullptr, "f1", "f2", "f3", "f4"}},
    {"TI-99 Standard DS/SD Disk Controller Card", "tifdc", {nullptr, "0", "1", "2", nullptr}},
    {"CorComp Disk Controller Card", "ccdcc", {nullptr, "0", "1", "2", "3"}},
    {"CorComp Disk Controller Card REV A", "ccfdc", {nullptr, "0", "1", "2", "3"}},
    {"Myarc Disk Controller Card", "ddcc1", {nullptr, "0", "1", "2", "3"}},
    {"SNUG BwG Floppy Disk Controller Card", "bwg", {nullptr, "0", "1", "2", "3"}},
};

const Controller *controllerFor(const QString &prefix, const QString &card) {
    if (prefix.isEmpty())
        return nullptr;
    for (const Controller &c : controllers) {
        if (card == QLatin1String(c.card))
            return &c;
    }
    return nullptr;
}

bool isDisk(const QString &path) {
    return path.size() >= 3;
}

QString hardOption(const QString &prefix, const QString &connector, int number, const QString &path) {
    return QStringLiteral(" %1%2 -hard%3 ").arg(prefix, connector).arg(number) + launch::quoted(path);
}

} // namespace

QString quotedImagePath(const QString &diskFolder, const QString &name) {
    return launch::quoted(diskFolder + QLatin1Char('/') + name);
}

int controllerDriveCount(const QString &prefix, const QString &card) {
    const Controller *c = controllerFor(prefix, card);
    if (!c)
        return 0;
    return static_cast<int>(std::count_if(c->tag.begin() + 1, c->tag.end(), [](const char *t) { return t; }));
}

std::array<QString, 5> floppyDriveOptions(const FloppyDrives &drives) {
    std::array<QString, 5> options{};
    const Controller *c = controllerFor(drives.prefix, drives.card);
    if (!c)
        return options;
    const QString device = QLatin1String(c->device);
    for (int n = 1; n <= 4; ++n) {
        if (!c->tag[n])
            continue;
        QString &option = options[n];
        option = QLatin1Char(' ') + drives.prefix + QStringLiteral("slot8 ") + device;
        if (!drives.type[n].isEmpty())
            option += QStringLiteral(" %1slot8:%2:%3 %4")
                          .arg(drives.prefix, device, QLatin1String(c->tag[n]), drives.type[n]);
        if (!drives.image[n].isEmpty())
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
