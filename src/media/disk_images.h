#pragma once

// What a floppy or hard disk image holds, read from its first bytes and its size, and what the launch
// should say about the media of a form before the emulator starts. Plain functions, no widgets.

#include "machine/catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace launch {
struct Configuration;
}

namespace media {

using machine::Density;

struct DiskGeometry {
    enum class Format { SectorDump, TrackDump };
    Format format = Format::SectorDump;
    int tracks = 0; // per side
    int sides = 0;
    Density density = Density::Single;
    int sectorsPerTrack = 0;      // of a sector dump
    bool fromVolumeBlock = false; // a sector dump's sector 0 said so; otherwise its size did
    qint64 size = 0;
};

// The geometry of a TI disk image from its first sector (at least 256 bytes of a sector dump) and its size.
// A sector dump is read from its volume information block when that block is sound and matches the size,
// else from its size; a track dump from its size. Nothing for a size no TI format has.
std::optional<DiskGeometry> diskGeometry(const QByteArray &head, qint64 size);
// The same for a file; nothing when it cannot be read.
std::optional<DiskGeometry> readDiskGeometry(const QString &path);

// "DSDD, 40 tracks (360 KiB sector dump)" and the like.
QString describeGeometry(const DiskGeometry &geometry);

// What a floppy drive type can take; nothing for a type unknown here (which is then not judged).
struct DriveCapacity {
    int tracks, sides;
    Density density;
};
std::optional<DriveCapacity> driveCapacity(const QString &type);
bool driveHolds(const QString &type, const DiskGeometry &geometry);

// Of `types`, those whose drive holds the image.
QStringList typesThatHold(const QStringList &types, const DiskGeometry &geometry);

// The drive type to put in place of `current` for the image: empty when `current` holds it (or is not
// judged) or when none of `offered` does. The smallest drive that holds it, of the same size as `current`
// when there is a choice.
QString betterDriveType(const QStringList &offered, const QString &current, const DiskGeometry &geometry);

// Whether the file begins as a CHD image does.
bool chdHeaderOk(const QString &path);

// A floppy drive whose type the launch puts in place of the one the form shows.
struct DriveTypeChange {
    int drive = 0; // floppy row 1..4
    QString type;  // the new type
    QString text;  // what the status bar says
};
// For each drive of the slot-8 controller with an image its drive type cannot hold, the type that can,
// when the controller offers one.
QList<DriveTypeChange> driveTypeChanges(const launch::Configuration &form);

struct MediaProblem {
    enum class Kind {
        Missing,      // the image file is not there
        NotFile,      // a folder, a fifo, a device: nothing the emulator can load as an image
        SharedImage,  // one file in two drives
        Unfit,        // a floppy image the drive type cannot hold
        TooDense,     // a floppy image recorded more densely than its controller reads
        NotChd,       // a hard disk image that is no CHD
        NoFolder,     // a bare name in a row whose folder is not set
        NotCartridge, // a cartridge file the emulator cannot read as one
    };
    Kind kind = Kind::Missing;
    QString drive; // as the form names it (a cartridge's row as well)
    QString path;
    QString text; // one sentence for the box
    // Missing files, ones that are no files, a name with no folder, a file in two drives and a cartridge the
    // emulator cannot read stop the launch; the rest the user may launch anyway.
    bool refuses() const {
        return kind == Kind::Missing || kind == Kind::NotFile || kind == Kind::SharedImage || kind == Kind::NoFolder ||
               kind == Kind::NotCartridge;
    }
};

// What is wrong with the media the form's command names, drive by drive in command order, cartridge files
// included (a cartridge named by its software-list name is the emulator's to find).
QList<MediaProblem> mediaProblems(const launch::Configuration &form);

} // namespace media
