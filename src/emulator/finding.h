#pragma once

// One thing the check before a launch found in a configuration, of a kind the window and the tests can tell apart.

#include <QString>

namespace emulator {

struct Finding {
    enum class Kind {
        // The media: a launch with these fails at once, so it stops.
        ImageMissing, // an image or cartridge file that is not there
        ImageNotFile, // a folder, a fifo, a device
        SharedImage,  // one file in two drives
        NoFolder,     // a bare name in a row whose folder is not set
        NotCartridge, // a cartridge file the emulator cannot read as one
        // The media the emulator would take but not read.
        DriveTooSmall, // a drive type that cannot hold its image
        TooDense,      // an image recorded more densely than its controller reads
        NotChd,        // a hard disk image that is no CHD
        // The form against this MAME.
        CardLeftOut,         // a card this MAME lacks, left out of the command
        CartridgeNotListed,  // a software-list name the list does not have
        CartridgeSetMissing, // a software-list cartridge whose ROM set is not in the ROM path
        // What MAME says itself.
        NotAsked,        // MAME gave no answer about the configuration
        UnknownSystem,   // it has no such system
        RefusedCard,     // a slot option it does not have
        UnknownSlot,     // a slot the configuration does not have
        UnknownMedium,   // a medium option the configuration does not have
        UnknownOption,   // an option it does not know
        AuditFailed,     // the audit of the system's set gave no verdict
        RomSetMissing,   // a ROM set found nowhere
        RomFilesMissing, // a ROM set found without some of its files
    };
    QString text; // one paragraph, in the form's terms
    Kind kind = Kind::NotAsked;

    bool stops() const {
        return kind == Kind::ImageMissing || kind == Kind::ImageNotFile || kind == Kind::SharedImage ||
               kind == Kind::NoFolder || kind == Kind::NotCartridge;
    }
};

} // namespace emulator
