#pragma once

// What the installed MAME offers the form, learned from MAME itself: the options of each slot and the
// system's BIOS sets. Nothing learned (no emulator set, or one that cannot be asked) leaves every card at its
// oldest option name and every boot ROM at its table name, and the emulator judges them at the launch.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace machine {

struct BiosSet {
    QString name, description;
    bool operator==(const BiosSet &other) const { return name == other.name && description == other.description; }
};

struct EmulatorOffers {
    QString version; // "0.289"
    QString system;  // the driver name the answers are for
    // "ioport:peb:slot3" -> its option names; with the sub-slots of the hard disk controllers as each offers
    // them in its slot ("ioport:peb:slot7:ide:ata:1" -> "cdrom", "hdd", ...)
    QMap<QString, QStringList> slotOptions;
    QList<BiosSet> biosSets; // of the system, in MAME's order
    QString hardDiskMedium;  // what MAME numbers hard disk media by ("hard": "-hard1"); empty: not learned

    bool learned() const { return !slotOptions.isEmpty(); }
    bool operator==(const EmulatorOffers &other) const {
        return version == other.version && system == other.system && slotOptions == other.slotOptions &&
               biosSets == other.biosSets && hardDiskMedium == other.hardDiskMedium;
    }
    bool operator!=(const EmulatorOffers &other) const { return !(*this == other); }
};

} // namespace machine
