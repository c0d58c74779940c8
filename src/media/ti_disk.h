#pragma once

// The catalog of a TI disk image (its volume information block, file index and file descriptor records)
// and new, initialised sector dumps. Plain functions, no widgets.

#include "media/disk_images.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace media {

struct DiskFile {
    QString name;
    QString type;         // "DIS/FIX", "DIS/VAR", "INT/FIX", "INT/VAR" or "PROGRAM"
    int recordLength = 0; // 0 for a program
    int sectors = 0;      // data sectors allocated, without the descriptor record
    qint64 bytes = 0;     // bytes in use: a program's or variable file's up to its end, a fixed file's records
    bool isProtected = false;
    int clusters = 0; // runs of consecutive sectors its data is kept in
    int descriptorSector = 0;
    QList<QPair<int, int>> runs; // its data chain's clusters as read: first sector, sector count
};

struct DiskCatalog {
    QString error; // set when the image holds no readable TI volume; nothing else is then
    QString volumeName;
    bool trackDump = false; // read from a track dump, whose sectors were taken from its ID fields
    int totalSectors = 0;   // as the volume block says
    int sectorsPerTrack = 0;
    int tracks = 0; // per side
    int sides = 0;
    Density density = Density::Single;
    bool protectedVolume = false;
    qint64 imageSize = 0;
    int usedSectors = 0; // from the allocation bitmap, within the disk
    int freeSectors = 0;
    QList<DiskFile> files; // in index order
    QStringList problems;  // damage found on a readable volume: one sentence each

    bool ok() const { return error.isEmpty(); }
};

// The catalog of an image given whole: a sector dump, or a track dump as disk_images tells them apart.
DiskCatalog diskCatalog(const QByteArray &image);
// The same for a file; only a regular file is read, and none much larger than any TI disk.
DiskCatalog readDiskCatalog(const QString &path);
// Opens `path` as only a regular file is opened (host::openRegular); the sentence that says why not, with the
// file named by its name alone, else empty.
QString openDiskFile(QFile &file, const QString &path);

// "Format, geometry" of a readable catalog: "DSDD, 40 tracks, 18 sectors per track, 1440 sectors (360 KiB)".
QString describeCatalogFormat(const DiskCatalog &catalog);
// A line for a field's tooltip: "Volume GAMES, 12 files", or the catalog's error.
QString catalogSummary(const DiskCatalog &catalog);

// Sectors per allocation unit: the bitmap's 1600 bits each stand for a unit, so a disk of 1601 to 3200 sectors
// counts in units of 2, one of up to 6400 in units of 4. A file's data chain says where its clusters start in
// units too; the file index and the sector counts stay in sectors.
int allocationUnit(int totalSectors);

// The sectors of a track dump in logical order, as a sector dump holds them; nothing when a track lacks a
// sector or the size is no track dump's. Side 1 counts from the last track inwards, as the TI controllers do.
std::optional<QByteArray> trackDumpSectors(const QByteArray &image, const DiskGeometry &geometry);

// The geometries a new disk can have.
struct NewDiskFormat {
    QString name; // "SSSD", "DSSD", "DSDD", "DSDD 80 tracks", "DSHD"
    int tracks, sides, sectorsPerTrack;
    Density density;

    int totalSectors() const { return tracks * sides * sectorsPerTrack; }
    qint64 size() const { return qint64(totalSectors()) * 256; }
    // "DSDD, 360 KiB (40 tracks, 2 sides, 18 sectors per track)"
    QString describe() const;
};
const QList<NewDiskFormat> &newDiskFormats();

// The formats a drive of one of `driveTypes` holds and a controller reading up to `controllerDensity` writes.
QList<NewDiskFormat> offeredFormats(const QStringList &driveTypes, Density controllerDensity);
// The same for the drives and density of a slot-8 controller as the form names it; empty for none.
QList<NewDiskFormat> offeredFormats(const QString &controllerCard);

// Why the text cannot be a volume name (1 to 10 printable ASCII characters, no blank and no period), or empty.
QString volumeNameProblem(const QString &name);

// An initialised sector dump: the volume block with an allocation bitmap marking sectors 0 and 1 and all
// beyond the disk's end, and an empty file index.
QByteArray newDiskImage(const NewDiskFormat &format, const QString &volumeName);

struct NewDiskResult {
    bool ok = false;
    bool exists = false; // refused: the file is there and `overwrite` was not given
    QString error;
};
// Writes the new disk whole; a file already there is replaced only with `overwrite`, and is left as it was when
// the write fails. A symbolic link is refused, dangling or not: it is never written through.
NewDiskResult writeNewDisk(const QString &path, const NewDiskFormat &format, const QString &volumeName, bool overwrite);

} // namespace media
