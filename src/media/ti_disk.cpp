#include "media/ti_disk.h"

#include "host/files.h"
#include "launch/outcome.h"
#include "machine/catalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace media {

namespace {

constexpr int sectorSize = 256;
constexpr int bitmapStart = 0x38;
constexpr int bitmapUnits = (sectorSize - bitmapStart) * 8; // 200 bytes: 1600 allocation units
// A new disk marks the units past its end only up to 1440, as the TI controllers format it.
constexpr int formattedUnits = 1440;
constexpr int indexEntries = 127;
constexpr int chainStart = 0x1C;
constexpr int chainEntries = (sectorSize - chainStart) / 3;
// The largest TI image is a 1440 KiB sector dump; anything far above it is no disk of ours.
constexpr qint64 largestImage = 2 * 1024 * 1024;

// File status flags of a descriptor record.
constexpr int flagProgram = 0x01;
// This and the variable flag shape the type name only when the program flag is clear.
constexpr int flagInternal = 0x02;
constexpr int flagProtected = 0x08;
constexpr int flagVariable = 0x80;

// The cast keeps bytes from 0x80 up positive where char is signed; otherwise they would spoil the
// shifts and comparisons. The offset must lie inside the array, so callers make sure of whole
// sectors first.
int byteAt(const QByteArray &data, int offset) {
    return static_cast<unsigned char>(data.at(offset));
}

// High byte first: 0x05 0xA0 gives 1440.
int wordAt(const QByteArray &data, int offset) {
    return byteAt(data, offset) << 8 | byteAt(data, offset + 1);
}

// A name field: ten characters padded with blanks; a name shows what the disk holds, so only printable
// characters are kept as they are.
QString nameAt(const QByteArray &data, int offset) {
    QString name;
    for (int i = 0; i < 10; ++i) {
        const int c = byteAt(data, offset + i);
        name += c >= 0x20 && c < 0x7F ? QChar(c) : QChar(0xFFFD);
    }
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

QString fileType(int flags) {
    if (flags & flagProgram)
        return QStringLiteral("PROGRAM");
    return QStringLiteral("%1/%2").arg(flags & flagInternal ? QStringLiteral("INT") : QStringLiteral("DIS"),
                                       flags & flagVariable ? QStringLiteral("VAR") : QStringLiteral("FIX"));
}

QString plural(int count, const char *one) {
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(one)).arg(count == 1 ? "" : "s");
}

// Reads one descriptor record; what does not add up goes to *problems. The data chain counts allocation units of
// `unit` sectors where it says where a cluster starts.
void readFile(const QByteArray &image, int imageSectors, int unit, int sector, DiskFile *file, QStringList *problems) {
    const QByteArray fdr = image.mid(qint64(sector) * sectorSize, sectorSize);
    file->descriptorSector = sector;
    file->name = nameAt(fdr, 0);
    const int flags = byteAt(fdr, 0x0C);
    file->type = fileType(flags);
    file->isProtected = flags & flagProtected;
    file->sectors = wordAt(fdr, 0x0E);
    const int eof = byteAt(fdr, 0x10);
    file->recordLength = flags & flagProgram ? 0 : byteAt(fdr, 0x11);
    // The record count of a fixed file is the one little-endian word of the record.
    const int records = byteAt(fdr, 0x12) | byteAt(fdr, 0x13) << 8;
    if (file->sectors == 0)
        file->bytes = 0;
    else if (flags & (flagProgram | flagVariable))
        file->bytes = qint64(file->sectors - 1) * sectorSize + (eof == 0 ? sectorSize : eof);
    else
        file->bytes = qint64(records) * file->recordLength;

    // The data chain: runs of sectors, each with the file's highest sector offset so far.
    int covered = 0;
    for (int i = 0; i < chainEntries && covered < file->sectors; ++i) {
        const int at = chainStart + 3 * i;
        const int b0 = byteAt(fdr, at), b1 = byteAt(fdr, at + 1), b2 = byteAt(fdr, at + 2);
        const int start = (b0 | (b1 & 0x0F) << 8) * unit;
        const int highest = b1 >> 4 | b2 << 4;
        if (start == 0 && highest == 0)
            break;
        const int length = highest + 1 - covered;
        if (length <= 0) {
            *problems
                << QStringLiteral("File %1: its data chain runs backwards at cluster %2.").arg(file->name).arg(i + 1);
            return;
        }
        if (start < 2) {
            *problems << QStringLiteral("File %1: cluster %2 lies over the volume block and the file index.")
                             .arg(file->name)
                             .arg(i + 1);
            return;
        }
        if (start + length > imageSectors) {
            *problems << QStringLiteral("File %1: cluster %2 (sectors %3 to %4) lies outside the image's %5 sectors.")
                             .arg(file->name)
                             .arg(i + 1)
                             .arg(start)
                             .arg(start + length - 1)
                             .arg(imageSectors);
            return;
        }
        ++file->clusters;
        file->runs.append({start, length});
        covered = highest + 1;
    }
    if (covered != file->sectors)
        *problems << QStringLiteral("File %1: its data chain holds %2 of its %3.")
                         .arg(file->name, plural(covered, "sector"))
                         .arg(file->sectors);
}

// "5", "5 and 9", "5 to 7, 9 and 12 to 20": sorted sectors as runs.
QString sectorRuns(QList<int> sectors) {
    std::sort(sectors.begin(), sectors.end());
    QStringList runs;
    for (int i = 0; i < sectors.size();) {
        int j = i;
        while (j + 1 < sectors.size() && sectors[j + 1] == sectors[j] + 1)
            ++j;
        runs << (j == i ? QString::number(sectors[i]) : QStringLiteral("%1 to %2").arg(sectors[i]).arg(sectors[j]));
        i = j + 1;
    }
    return launch::joinedAnd(runs);
}

// Sectors in use that the allocation bitmap marks free: a controller would give them to the next file written,
// overwriting what is there.
void bitmapMarksUsedFree(const QByteArray &vib, int unit, DiskCatalog &c) {
    const auto markedFree = [&](int sector) {
        const int u = sector / unit;
        return u < bitmapUnits && !(byteAt(vib, bitmapStart + u / 8) >> (u % 8) & 1);
    };
    QList<int> system;
    for (int sector : {0, 1})
        if (markedFree(sector))
            system << sector;
    if (!system.isEmpty())
        c.problems << QStringLiteral("The allocation bitmap marks %1 free, which the volume block and the file "
                                     "index use.")
                          .arg(system.size() == 1 ? QStringLiteral("sector %1").arg(system[0])
                                                  : QStringLiteral("sectors 0 and 1"));
    for (const DiskFile &file : qAsConst(c.files)) {
        QList<int> free;
        if (markedFree(file.descriptorSector))
            free << file.descriptorSector;
        for (const QPair<int, int> &run : file.runs)
            for (int sector = run.first; sector < run.first + run.second; ++sector)
                if (markedFree(sector))
                    free << sector;
        if (!free.isEmpty())
            c.problems << QStringLiteral("The allocation bitmap marks %1 %2 free, which file %3 uses.")
                              .arg(free.size() == 1 ? QStringLiteral("sector") : QStringLiteral("sectors"),
                                   sectorRuns(free), file.name);
    }
}

// Sectors that two files hold, or a file and the volume block or index: a change to one overwrites the other,
// and deleting one frees what the other still uses.
void sectorsUsedTwice(DiskCatalog &c) {
    QHash<int, int> owner; // sector -> file index, -1 for the volume block and the index
    owner.insert(0, -1);
    owner.insert(1, -1);
    QMap<QPair<int, int>, QList<int>> shared; // (first owner, second) -> sectors
    const auto claim = [&](int sector, int file) {
        const auto it = owner.constFind(sector);
        if (it == owner.constEnd())
            owner.insert(sector, file);
        else
            shared[{it.value(), file}] << sector;
    };
    for (int i = 0; i < c.files.size(); ++i) {
        const DiskFile &file = c.files.at(i);
        claim(file.descriptorSector, i);
        for (const QPair<int, int> &run : file.runs)
            for (int sector = run.first; sector < run.first + run.second; ++sector)
                claim(sector, i);
    }
    for (auto it = shared.constBegin(); it != shared.constEnd(); ++it) {
        const QString sectors = QStringLiteral("%1 %2").arg(
            it.value().size() == 1 ? QStringLiteral("sector") : QStringLiteral("sectors"), sectorRuns(it.value()));
        if (it.key().first == it.key().second) {
            c.problems << QStringLiteral("File %1 uses %2 twice.").arg(c.files.at(it.key().first).name, sectors);
            continue;
        }
        const QString first = it.key().first < 0 ? QStringLiteral("the volume block or the file index")
                                                 : QStringLiteral("file %1").arg(c.files.at(it.key().first).name);
        c.problems << QStringLiteral("File %1 uses %2, which %3 uses too.")
                          .arg(c.files.at(it.key().second).name, sectors, first);
    }
}

void readVolume(const QByteArray &image, DiskCatalog *c) {
    const int imageSectors = int(image.size() / sectorSize);
    const QByteArray vib = image.left(sectorSize);
    if (vib.mid(0x0D, 3) != "DSK") {
        c->error = QStringLiteral("No TI volume block in sector 0.");
        return;
    }
    c->volumeName = nameAt(vib, 0);
    c->totalSectors = wordAt(vib, 0x0A);
    c->sectorsPerTrack = byteAt(vib, 0x0C);
    c->protectedVolume = byteAt(vib, 0x10) == 'P';
    c->tracks = byteAt(vib, 0x11);
    c->sides = byteAt(vib, 0x12);
    const int density = byteAt(vib, 0x13);
    c->density = density >= 1 && density <= 3 ? Density(density)
                 : c->sectorsPerTrack <= 9    ? Density::Single
                 : c->sectorsPerTrack <= 18   ? Density::Double
                                              : Density::High;
    if (c->totalSectors < 2) {
        c->error = QStringLiteral("The volume block gives the disk %1.").arg(plural(c->totalSectors, "sector"));
        return;
    }
    if (c->totalSectors > imageSectors) {
        // What is there is read; what the image lacks is named.
        const bool partial = image.size() % sectorSize != 0;
        c->problems << QStringLiteral("The image is cut off: it ends after %1 of the volume's %2 sectors, so %3 "
                                      "missing%4.")
                           .arg(imageSectors)
                           .arg(c->totalSectors)
                           .arg(c->totalSectors - imageSectors == 1
                                    ? QStringLiteral("1 sector is")
                                    : QStringLiteral("%1 sectors are").arg(c->totalSectors - imageSectors))
                           .arg(partial ? QStringLiteral(" (sector %1 is there in part)").arg(imageSectors)
                                        : QString());
    } else if (c->totalSectors != imageSectors) {
        c->problems << QStringLiteral("The volume block gives %1, the image holds %2.")
                           .arg(plural(c->totalSectors, "sector"))
                           .arg(imageSectors);
    }
    const int disk = qMin(c->totalSectors, imageSectors);

    const int unit = allocationUnit(c->totalSectors);
    const int units = qMin((disk + unit - 1) / unit, bitmapUnits);
    int used = 0;
    for (int u = 0; u < units; ++u)
        if (byteAt(vib, bitmapStart + u / 8) >> (u % 8) & 1)
            used += unit;
    c->usedSectors = qMin(used, disk);
    c->freeSectors = disk - c->usedSectors;

    const QByteArray index = image.mid(sectorSize, sectorSize);
    QSet<int> seen;
    QString previous;
    bool ended = false;
    for (int i = 0; i < indexEntries && !ended; ++i) {
        const int sector = wordAt(index, 2 * i);
        ended = sector == 0;
        if (ended)
            break;
        if (sector < 2 || sector >= imageSectors) {
            c->problems << QStringLiteral("Entry %1 of the file index points to sector %2, outside the image's %3.")
                               .arg(i + 1)
                               .arg(sector)
                               .arg(plural(imageSectors, "sector"));
            continue;
        }
        if (seen.contains(sector)) {
            c->problems << QStringLiteral("Entry %1 of the file index names sector %2 again.").arg(i + 1).arg(sector);
            continue;
        }
        seen.insert(sector);
        if (byteAt(image, sector * sectorSize) == 0) {
            c->problems << QStringLiteral("Entry %1 of the file index points to sector %2, which holds no file.")
                               .arg(i + 1)
                               .arg(sector);
            continue;
        }
        DiskFile file;
        readFile(image, imageSectors, unit, sector, &file, &c->problems);
        // The controllers search the index by halves, so a name out of order cannot be found.
        if (!previous.isNull() && file.name < previous)
            c->problems << QStringLiteral("The file index is out of order at %1.").arg(file.name);
        previous = file.name;
        c->files << file;
    }
    if (!ended && wordAt(index, 2 * indexEntries) != 0)
        c->problems << QStringLiteral("The file index is not ended by a zero.");
    bitmapMarksUsedFree(vib, unit, *c);
    sectorsUsedTwice(*c);
}

// Where each ID field of a track dump's track points to its sector's data: the byte after the data mark.
// FM tracks show their marks after a run of zeros, MFM ones after A1 sync bytes.
struct TrackSector {
    // The number comes from the ID field, not from the place on the track; sectors may lie there
    // in any order.
    int sector;
    int data;
};
QList<TrackSector> trackSectors(const QByteArray &track) {
    QList<TrackSector> found;
    const int length = track.size();
    // The scan starts at 1 because the byte before a mark is examined, and stops where the seven
    // bytes of an ID field no longer fit.
    for (int i = 1; i + 7 < length; ++i) {
        // Most bytes are no mark; memchr passes them quickly.
        const void *mark = std::memchr(track.constData() + i, 0xFE, size_t(length - 7 - i));
        if (!mark)
            break;
        i = int(static_cast<const char *>(mark) - track.constData());
        const int sync = byteAt(track, i - 1);
        // 0xFE also occurs as ordinary data. It counts as an ID mark only after a fitting sync
        // byte and with size code 1, which stands for 256-byte sectors in the standard ID field.
        if (byteAt(track, i) != 0xFE || (sync != 0x00 && sync != 0xA1) || byteAt(track, i + 4) != 1)
            continue;
        const int sector = byteAt(track, i + 3);
        // The data mark follows within the gap after the ID's CRC.
        const int from = i + 7, to = qMin(length - sectorSize - 1, i + 7 + 64);
        for (int j = from; j <= to; ++j) {
            const int mark = byteAt(track, j);
            // The byte before must be the ID's own sync byte, so an FM ID is not joined to an MFM
            // data mark or the reverse.
            if ((mark == 0xFB || mark == 0xF8) && byteAt(track, j - 1) == sync) {
                found << TrackSector{sector, j + 1};
                // Moves to the sector's last data byte, and the loop's step goes past it. Bytes
                // inside the data that look like an ID field are thus not read as one.
                i = j + sectorSize;
                break;
            }
        }
    }
    return found;
}

// The size check also turns away the empty array findSector gives when the track lacks the sector.
bool volumeBlockSound(const QByteArray &vib) {
    return vib.size() == sectorSize && vib.mid(0x0D, 3) == "DSK";
}

} // namespace

// Large disks keep their bitmap in units of several sectors, so that it still fits its 1440 bits.
int allocationUnit(int totalSectors) {
    // The division rounds up so that a last, partly filled unit gets its bit. 1440 sectors keep a
    // unit of 1, 2880 need 2 and 5760 need 4.
    int unit = 1;
    while ((totalSectors + unit - 1) / unit > bitmapUnits)
        unit *= 2;
    return unit;
}

std::optional<QByteArray> trackDumpSectors(const QByteArray &image, const DiskGeometry &g) {
    // The exact size matters: the tracks below are cut from the image by computed offsets, without
    // another bounds check.
    if (g.format != DiskGeometry::Format::TrackDump || g.tracks < 1 || g.sides != 2 || image.size() != g.size)
        return std::nullopt;
    const int fileTracks = g.tracks;
    const int trackLength = int(g.size / (2 * fileTracks));
    // The dump holds all tracks of side 0, then all of side 1. With 40 tracks, side 1's track 0 is
    // the 41st piece.
    auto track = [&](int side, int index) {
        // A view, not a copy: the image outlives every use of its tracks.
        return QByteArray::fromRawData(image.constData() + qint64(side * fileTracks + index) * trackLength,
                                       trackLength);
    };
    auto findSector = [&](const QByteArray &t, int sector) -> QByteArray {
        for (const TrackSector &s : trackSectors(t))
            if (s.sector == sector)
                return t.mid(s.data, sectorSize);
        return QByteArray();
    };
    // A 40-track disk in an 80-track dump is there twice over, each track on two steps of the drive.
    int tracks = fileTracks;
    const QByteArray vib = findSector(track(0, 0), 0);
    // If the volume block says 40 tracks and the dump has 80, tracks becomes 40 and step 2, so
    // tracks 0, 2, 4 and so on are read.
    if (volumeBlockSound(vib) && byteAt(vib, 0x11) * 2 == fileTracks)
        tracks = fileTracks / 2;
    const int step = fileTracks / tracks;

    QByteArray sectors;
    int perTrack = 0;
    for (int side = 0; side < 2; ++side) {
        for (int t = 0; t < tracks; ++t) {
            // Side 1 counts from the last track inwards.
            const int physical = side == 0 ? t : tracks - 1 - t;
            const QByteArray data = track(side, physical * step);
            const QList<TrackSector> found = trackSectors(data);
            // The first track sets the count, and every later track must have exactly that many
            // different sectors, or the dump is refused.
            if (perTrack == 0)
                perTrack = int(found.size());
            QByteArray logical(perTrack * sectorSize, '\0');
            QSet<int> present;
            for (const TrackSector &s : found) {
                // Numbers count from 0, so one equal to perTrack would already be written past the
                // end of this track's buffer.
                if (s.sector >= perTrack)
                    return std::nullopt;
                logical.replace(s.sector * sectorSize, sectorSize, data.mid(s.data, sectorSize));
                present.insert(s.sector);
            }
            // The set counts different numbers, so a sector found twice cannot hide a missing one:
            // 0, 0, 1 to 7 are nine finds but only eight sectors.
            if (perTrack == 0 || present.size() != perTrack)
                return std::nullopt;
            sectors += logical;
        }
    }
    return sectors;
}

DiskCatalog diskCatalog(const QByteArray &image) {
    DiskCatalog c;
    c.imageSize = image.size();
    const std::optional<DiskGeometry> g = diskGeometry(image.left(sectorSize), image.size());
    if (g && g->format == DiskGeometry::Format::TrackDump) {
        c.trackDump = true;
        const std::optional<QByteArray> sectors = trackDumpSectors(image, *g);
        if (!sectors) {
            c.error = QStringLiteral("The track dump has a track without all its sectors.");
            return c;
        }
        readVolume(*sectors, &c);
        return c;
    }
    // A sector dump cut off inside a sector is still read when its volume block is there.
    if (image.size() % sectorSize != 0 && !g && !volumeBlockSound(image.left(sectorSize))) {
        c.error = QStringLiteral("A file of %1 bytes is neither a TI sector dump nor a track dump.").arg(image.size());
        return c;
    }
    if (image.size() < 2 * sectorSize) {
        c.error = QStringLiteral("A file of %1 bytes is too small for a TI disk.").arg(image.size());
        return c;
    }
    readVolume(image, &c);
    return c;
}

QString openDiskFile(QFile &file, const QString &path) {
    const QString name = QFileInfo(path).fileName();
    QString reason;
    switch (host::openRegular(file, path, &reason)) {
    case host::OpenFailure::None:
        return QString();
    case host::OpenFailure::Missing:
        return QStringLiteral("%1 is not there.").arg(name);
    case host::OpenFailure::NotRegular:
        return QStringLiteral("%1 is not a regular file.").arg(name);
    case host::OpenFailure::Unreadable:
        break;
    }
    return QStringLiteral("%1 cannot be read: %2").arg(name, reason);
}

DiskCatalog readDiskCatalog(const QString &path) {
    DiskCatalog c;
    // Only a regular file, judged once opened: a fifo, even one put there after any look, would wait for a
    // writer with the window.
    QFile file;
    c.error = openDiskFile(file, path);
    if (!c.error.isEmpty())
        return c;
    if (file.size() > largestImage) {
        c.error = QStringLiteral("A file of %1 KiB is larger than any TI disk.").arg(file.size() / 1024);
        return c;
    }
    return diskCatalog(file.read(largestImage + 1));
}

// The density letter is picked by index, so the density must be 1 to 3, as readVolume leaves it.
// For 1440 sectors the size comes to 1440 * 256 / 1024 = 360 KiB.
QString describeCatalogFormat(const DiskCatalog &c) {
    // "SSSD", "DSDD", "DSHD": sides, then single, double or high density.
    const QString kind =
        QStringLiteral("%1S%2D").arg(QLatin1Char(c.sides == 1 ? 'S' : 'D')).arg(QLatin1Char("SDH"[int(c.density) - 1]));
    return QStringLiteral("%1, %2, %3 per track, %4 (%5 KiB%6)")
        .arg(kind, plural(c.tracks, "track"), plural(c.sectorsPerTrack, "sector"), plural(c.totalSectors, "sector"))
        .arg(qint64(c.totalSectors) * sectorSize / 1024)
        .arg(c.trackDump ? QStringLiteral(", track dump") : QString());
}

QString catalogSummary(const DiskCatalog &c) {
    if (!c.ok())
        return c.error;
    // Both texts are put in by one call, so a volume name that contains %2 is not filled in
    // itself.
    return QStringLiteral("Volume %1, %2").arg(c.volumeName, plural(int(c.files.size()), "file"));
}

QString NewDiskFormat::describe() const {
    return QStringLiteral("%1, %2 KiB (%3, %4, %5 per track)")
        .arg(name)
        .arg(size() / 1024)
        .arg(plural(tracks, "track"), plural(sides, "side"), plural(sectorsPerTrack, "sector"));
}

const QList<NewDiskFormat> &newDiskFormats() {
    // Built on the first call and kept, so the returned reference stays valid. offeredFormats
    // keeps this order.
    static const QList<NewDiskFormat> all = {
        {QStringLiteral("SSSD"), 40, 1, 9, Density::Single},
        {QStringLiteral("DSSD"), 40, 2, 9, Density::Single},
        {QStringLiteral("DSDD"), 40, 2, 18, Density::Double},
        {QStringLiteral("DSDD 80 tracks"), 80, 2, 18, Density::Double},
        {QStringLiteral("DSHD"), 80, 2, 36, Density::High},
    };
    return all;
}

QList<NewDiskFormat> offeredFormats(const QStringList &driveTypes, Density controllerDensity) {
    QList<NewDiskFormat> offered;
    for (const NewDiskFormat &f : newDiskFormats()) {
        DiskGeometry g;
        g.tracks = f.tracks;
        g.sides = f.sides;
        g.density = f.density;
        g.sectorsPerTrack = f.sectorsPerTrack;
        g.size = f.size();
        // The comparison relies on the density values rising from single to high. One drive type
        // that holds the geometry is enough.
        if (int(f.density) <= int(controllerDensity) && !typesThatHold(driveTypes, g).isEmpty())
            offered << f;
    }
    return offered;
}

QList<NewDiskFormat> offeredFormats(const QString &controllerCard) {
    const machine::ControllerCard *card = machine::controllerCard(controllerCard);
    return card ? offeredFormats(card->driveTypes, card->density) : QList<NewDiskFormat>();
}

QString volumeNameProblem(const QString &name) {
    if (name.isEmpty())
        return QStringLiteral("The volume needs a name.");
    if (name.size() > 10)
        return QStringLiteral("A volume name has at most 10 characters.");
    // A blank is refused because blanks pad the name field and nameAt cuts them off. Keeping to
    // ASCII means that toLatin1 in newDiskImage loses nothing.
    for (const QChar c : name)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F || c == QLatin1Char('.'))
            return QStringLiteral("A volume name holds no blank, no period and only ASCII letters, digits and signs.");
    return QString();
}

QByteArray newDiskImage(const NewDiskFormat &f, const QString &volumeName) {
    const int total = f.totalSectors();
    QByteArray image(f.size(), '\0');
    image.replace(0, 10, volumeName.toLatin1().leftJustified(10, ' ', true));
    image[0x0A] = char(total >> 8);
    image[0x0B] = char(total & 0xFF);
    image[0x0C] = char(f.sectorsPerTrack);
    image.replace(0x0D, 3, "DSK");
    image[0x10] = ' ';
    image[0x11] = char(f.tracks);
    image[0x12] = char(f.sides);
    image[0x13] = char(int(f.density));
    // Units past the disk's end are marked used, so no controller hands them out.
    const int unit = allocationUnit(total);
    const int units = (total + unit - 1) / unit;
    for (int u = 0; u < formattedUnits; ++u)
        if (u * unit < 2 || u >= units)
            image[bitmapStart + u / 8] = char(byteAt(image, bitmapStart + u / 8) | 1 << (u % 8));
    return image;
}

NewDiskResult writeNewDisk(const QString &path, const NewDiskFormat &format, const QString &volumeName,
                           bool overwrite) {
    NewDiskResult result;
    const QString problem = volumeNameProblem(volumeName);
    if (!problem.isEmpty()) {
        result.error = problem;
        return result;
    }
    const QFileInfo info(path);
    // A link would be written through: a dangling one would make its target, wherever it points.
    if (info.isSymLink()) {
        result.error = QStringLiteral("%1 is a symbolic link; a new disk is written only as a file of its own. "
                                      "Choose another name.")
                           .arg(path);
        return result;
    }
    if (info.exists() && !info.isFile()) {
        result.error = QStringLiteral("%1 is not a regular file.").arg(path);
        return result;
    }
    if (info.exists() && !overwrite) {
        result.exists = true;
        result.error = QStringLiteral("%1 already exists.").arg(path);
        return result;
    }
    QString why;
    // A new file is made without following anything at its name, so a link put there after the look above is
    // not written through either; a file being replaced is replaced whole.
    const QByteArray image = newDiskImage(format, volumeName);
    const bool written = info.exists() ? host::writeWholeFile(path, image, &why)
                                       : host::writeNewFileBelow(info.absolutePath(), {info.fileName()}, image, &why);
    if (!written) {
        result.error = QStringLiteral("%1 could not be written: %2").arg(path, why);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace media
