/*
 * Judges the image files a configuration would hand to the emulator: it works out a floppy's
 * layout from its first bytes and its size, compares that with the drive types and reports what
 * does not fit. Both driveTypeChanges and mediaProblems start from driveImages, which builds the
 * launch command and picks the file names out of its pieces. A floppy image that can be read then
 * goes through diskGeometry, and driveHolds compares the layout with the drive's capacity. An
 * unknown layout is left unjudged, without a complaint. Nothing here alters the form; the callers
 * get lists of changes and problems.
 */
#include "media/disk_images.h"

#include "host/files.h"
#include "launch/builder.h"
#include "launch/general_options.h"
#include "launch/outcome.h"
#include "machine/catalogue.h"
#include "media/image_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <tuple>

namespace media {

namespace {

constexpr int sectorSize = 256;

// The sizes the emulator's TI sector dump format takes without a sound volume information block.
struct SectorDumpSize {
    qint64 size;
    int tracks, sides, sectorsPerTrack;
    Density density;
};
// Each size is tracks x sides x sectors x 256, as 40 x 2 x 18 x 256 = 368640. Some sizes fit a
// second layout too: 184320 is also 80 tracks on one side with 9 sectors, which only a volume
// block can tell.
const SectorDumpSize sectorDumpSizes[] = {
    {92160, 40, 1, 9, Density::Single},   {163840, 40, 1, 16, Density::Double}, {184320, 40, 2, 9, Density::Single},
    {327680, 40, 2, 16, Density::Double}, {368640, 40, 2, 18, Density::Double}, {737280, 80, 2, 18, Density::Double},
    {1474560, 80, 2, 36, Density::High},
};

// The emulator's TI track dumps always hold both sides; the track length gives the density (3253 bytes
// for FM, 6144 for 16 and 6872 for 18 MFM sectors), the size then the track count.
struct TrackDumpSize {
    qint64 size;
    int tracks;
    Density density;
};
// Each size is tracks x 2 sides x track length, as 40 x 2 x 3253 = 260240. No size here occurs in
// sectorDumpSizes, so the size alone tells the two formats apart.
const TrackDumpSize trackDumpSizes[] = {
    {260240, 40, Density::Single}, {520480, 80, Density::Single}, {491520, 40, Density::Double},
    {983040, 80, Density::Double}, {549760, 40, Density::Double}, {1099520, 80, Density::Double},
};

struct DriveTypeRow {
    const char *type;
    DriveCapacity capacity;
};
// The emulator's floppy drive types; a 5.25" quad density drive is one of 80 tracks.
const DriveTypeRow driveTypeRows[] = {
    {"525sssd", {40, 1, Density::Single}}, {"525sd", {40, 2, Density::Single}}, {"525ssdd", {40, 1, Density::Double}},
    {"525dd", {40, 2, Density::Double}},   {"525qd", {80, 2, Density::Double}}, {"525hd", {80, 2, Density::High}},
    {"35ssdd", {80, 1, Density::Double}},  {"35dd", {80, 2, Density::Double}},  {"35hd", {80, 2, Density::High}},
    {"35ed", {80, 2, Density::High}},
};

int byteAt(const QByteArray &data, int offset) {
    // A plain char may be signed, so a byte such as 0xE5 would come out as -27 without the cast.
    // The offset is not checked here; the caller makes sure the data is long enough.
    return static_cast<unsigned char>(data.at(offset));
}

// Sector 0 of a sector dump, when it is sound and agrees with the file's size.
std::optional<DiskGeometry> fromVolumeBlock(const QByteArray &head, qint64 size) {
    // The length test comes first because the reads below use fixed offsets up to 0x13.
    if (head.size() < sectorSize || head.mid(0x0D, 3) != "DSK")
        return std::nullopt;
    DiskGeometry g;
    g.tracks = byteAt(head, 0x11);
    g.sides = byteAt(head, 0x12);
    g.sectorsPerTrack = byteAt(head, 0x0C);
    const int density = byteAt(head, 0x13);
    if (g.tracks < 1 || g.tracks > 80 || g.sides < 1 || g.sides > 2 || g.sectorsPerTrack < 1 ||
        g.sectorsPerTrack > 36 || density > 3)
        return std::nullopt;
    // The block must account for the whole file: 40 tracks, 2 sides and 9 sectors need exactly
    // 184320 bytes. Otherwise the block is ignored and diskGeometry goes on to judge by size
    // alone.
    if (qint64(g.tracks) * g.sides * g.sectorsPerTrack * sectorSize != size)
        return std::nullopt;
    // Early controllers left the density byte empty; the sectors per track tell it then.
    if (density >= 1)
        g.density = Density(density);
    else
        g.density = g.sectorsPerTrack <= 9    ? Density::Single
                    : g.sectorsPerTrack <= 18 ? Density::Double
                                              : Density::High;
    g.fromVolumeBlock = true;
    g.size = size;
    return g;
}

QString densityName(Density d) {
    switch (d) {
    case Density::Single:
        return QStringLiteral("single density");
    case Density::Double:
        return QStringLiteral("double density");
    case Density::High:
        return QStringLiteral("high density");
    }
    return QString();
}

QString sizeName(const QString &type) {
    // The result only serves to compare two types by their disk size, in betterDriveType.
    return type.startsWith(QLatin1String("35")) ? QStringLiteral("35") : QStringLiteral("525");
}

// Every drive type some floppy controller of the catalogue offers, in the catalogue's order.
QStringList controllerDriveTypes() {
    // A type that several controllers share is listed once, at its first place.
    QStringList all;
    for (const machine::ControllerCard &card : machine::controllerCards())
        for (const QString &type : card.driveTypes)
            if (!all.contains(type))
                all << type;
    return all;
}

// One image the command hands to a drive.
struct DriveImage {
    QString drive; // as the form names it
    QString path;
    bool floppy = false;
    // driveTypeChanges skips row 0, so only drives of a slot-8 controller can have their type
    // changed.
    int row = 0;         // floppy row of a slot-8 controller's drive, else 0
    QString type;        // floppy: the drive type in the command; empty when it has none
    QStringList offered; // floppy: the types the drive's controller offers
    QString controller;
    // When this and floppy are both false, the image belongs to a hard disk.
    bool cartridge = false;
    // High is the top of the scale, so the density check in mediaProblems cannot fire for a drive
    // whose controller has no entry in the catalogue.
    machine::Density controllerDensity = machine::Density::High; // the densest the controller reads
};

QString valueAfter(const QStringList &args, const QString &optionStart) {
    // The option is matched by its start, so "-flop" finds "-flop1" and "-flop2" alike. The loop
    // stops one short of the end, since an option in last place has no value to return.
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i].startsWith(optionStart))
            return args[i + 1];
    return QString();
}

QList<DriveImage> driveImages(const launch::Configuration &form) {
    QList<DriveImage> images;
    // Reading the built command instead of the form's fields means that the checks see the paths
    // and types the emulator would be given.
    const launch::BuiltCommand built = launch::buildCommand(form);
    for (const cmdline::Piece &piece : built.command.pieces()) {
        const cmdline::PieceOrigin &o = piece.origin();
        const QStringList args = piece.arguments();
        DriveImage image;
        if (o.kind == cmdline::Origin::FloppyDrive) {
            image.floppy = true;
            image.row = o.number;
            image.path = valueAfter(args, QStringLiteral("-flop"));
            // The fourth argument is the type unless it is absent or is itself an option. An empty
            // type has no known capacity, so neither a better type nor a misfit is worked out for
            // that drive.
            image.type = args.size() > 3 && !args[3].startsWith(QLatin1Char('-')) ? args[3] : QString();
            image.offered = machine::driveTypes(o.detail);
            image.controller = o.detail;
            if (const machine::ControllerCard *card = machine::controllerCard(o.detail))
                image.controllerDensity = card->density;
        } else if (o.kind == cmdline::Origin::Hexbus && o.number > 0) {
            // The row stays 0 and the offered list holds just the current type, so this drive is
            // checked but never switched to another type.
            image.floppy = true;
            image.path = valueAfter(args, QStringLiteral("-flop"));
            image.type = args.value(1);
            image.offered = QStringList{image.type};
            image.controller = QStringLiteral("Hexbus floppy unit");
        } else if (o.kind == cmdline::Origin::HardDisk) {
            // The sub-slot, its device, the medium by this MAME's name ("-hard1"), the image.
            image.path = args.size() == 4 ? args.last() : QString();
        } else if (o.kind == cmdline::Origin::Cartridge) {
            const QString value = args.value(1);
            // A software list name refers to no file on disk, so there is nothing to check.
            if (launch::isSoftwareListName(value))
                continue;
            image.path = value;
            image.cartridge = true;
        } else {
            continue;
        }
        image.drive = launch::originName(o, form.general.system);
        // A piece without an image path drops out here, which includes a hard disk piece that does
        // not have exactly four arguments.
        if (!image.path.isEmpty())
            images << image;
    }
    return images;
}

QString capitalised(QString text) {
    // Drive names are capitalised where they open a sentence; an empty text has no first character
    // to change.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A name the row joins to its folder when the folder is not set: the file could be anywhere.
QString noFolderText(bool cartridge, const QString &drive, const QString &name) {
    const QString setting = cartridge ? QStringLiteral("Cartridge folder") : QStringLiteral("Disk folder");
    // All four texts go into one arg call, so a "%1" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral("%1 holds the name %2 without a folder, and no %3 is set, so no file is known to give "
                          "the emulator. Set it in \"%4\" on the Settings tab, or choose the file with the row's "
                          "button.")
        .arg(capitalised(drive), name, setting.toLower(), setting);
}

QString sameFileKey(const QString &path) {
    const QFileInfo info(path);
    // The canonical path resolves symbolic links, so two names of one file give one key. It is
    // empty for a file that does not exist; the absolute path then still lets two rows with the
    // same missing file match.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

std::optional<DiskGeometry> diskGeometry(const QByteArray &head, qint64 size) {
    // The volume block goes first because it states the layout, where a size can only suggest one.
    // A short or empty head fails that test and leaves the decision to the size tables.
    if (std::optional<DiskGeometry> g = fromVolumeBlock(head, size))
        return g;
    for (const TrackDumpSize &t : trackDumpSizes) {
        if (t.size == size) {
            DiskGeometry g;
            g.format = DiskGeometry::Format::TrackDump;
            g.tracks = t.tracks;
            g.sides = 2;
            g.density = t.density;
            g.size = size;
            return g;
        }
    }
    for (const SectorDumpSize &s : sectorDumpSizes) {
        if (s.size == size) {
            DiskGeometry g;
            g.tracks = s.tracks;
            g.sides = s.sides;
            g.sectorsPerTrack = s.sectorsPerTrack;
            g.density = s.density;
            g.size = size;
            return g;
        }
    }
    return std::nullopt;
}

std::optional<DiskGeometry> readDiskGeometry(const QString &path) {
    // Only a regular file, judged once opened: reading a fifo would wait for a writer with the window.
    QFile file;
    if (host::openRegular(file, path) != host::OpenFailure::None)
        return std::nullopt;
    // One sector and the file length are all that diskGeometry needs, whatever the image's size.
    return diskGeometry(file.read(sectorSize), file.size());
}

QString describeGeometry(const DiskGeometry &g) {
    const QString layout = QStringLiteral("%1 tracks, %2, %3")
                               .arg(g.tracks)
                               .arg(g.sides == 1 ? QStringLiteral("single-sided") : QStringLiteral("double-sided"))
                               .arg(densityName(g.density));
    if (g.format == DiskGeometry::Format::TrackDump)
        return layout + QStringLiteral(" (track dump)");
    // A 368640 byte dump gives "40 tracks, double-sided, double density (360 KiB sector dump)".
    // The division drops fractions, so 80640 bytes show as 78 KiB.
    return layout + QStringLiteral(" (%1 KiB sector dump)").arg(g.size / 1024);
}

std::optional<DriveCapacity> driveCapacity(const QString &type) {
    for (const DriveTypeRow &row : driveTypeRows)
        if (type == QLatin1String(row.type))
            return row.capacity;
    return std::nullopt;
}

bool driveHolds(const QString &type, const DiskGeometry &g) {
    const std::optional<DriveCapacity> c = driveCapacity(type);
    // All three limits must hold, so a 525dd drive (40 tracks) refuses an 80 track disk even at
    // double density. An unknown type gives false as well, which is why callers test driveCapacity
    // first to tell unknown from too small.
    return c && g.tracks <= c->tracks && g.sides <= c->sides && int(g.density) <= int(c->density);
}

QStringList typesThatHold(const QStringList &types, const DiskGeometry &g) {
    QStringList out;
    for (const QString &type : types)
        if (driveHolds(type, g))
            out << type;
    return out;
}

QString betterDriveType(const QStringList &offered, const QString &current, const DiskGeometry &g) {
    // Empty means "leave the type alone": it is unknown, it already holds the disk or, further
    // down, no offered type does.
    if (!driveCapacity(current) || driveHolds(current, g))
        return QString();
    const QStringList fitting = typesThatHold(offered, g);
    if (fitting.isEmpty())
        return QString();
    // The least drive that takes the disk; among equals one of the size the user had.
    auto rank = [&](const QString &type) {
        // The dereference relies on fitting holding only types that driveHolds accepted, and those
        // have a capacity.
        const DriveCapacity c = *driveCapacity(type);
        // Tuples compare from left to right and false sorts before true. For an 80 track,
        // double-sided, double density disk and a current 525dd, 525qd and 35dd tie on the first
        // three values and 525qd wins by its size.
        return std::make_tuple(c.tracks, int(c.density), c.sides, sizeName(type) != sizeName(current));
    };
    // Should a tie remain, min_element returns the first, so the order of the offered list
    // decides.
    return *std::min_element(fitting.begin(), fitting.end(),
                             [&](const QString &a, const QString &b) { return rank(a) < rank(b); });
}

bool chdHeaderOk(const QString &path) {
    return chdProblem(path).isEmpty();
}

QList<DriveTypeChange> driveTypeChanges(const launch::Configuration &form) {
    QList<DriveTypeChange> changes;
    for (const DriveImage &image : driveImages(form)) {
        if (image.row == 0)
            continue;
        const std::optional<DiskGeometry> g = readDiskGeometry(image.path);
        if (!g)
            continue;
        const QString type = betterDriveType(image.offered, image.type, *g);
        // A disk that none of the offered types holds also ends here; mediaProblems reports it as
        // Unfit.
        if (type.isEmpty())
            continue;
        changes << DriveTypeChange{image.row, type,
                                   QStringLiteral("Floppy drive %1 set to %2: %3 cannot hold %4, %5.")
                                       .arg(image.row)
                                       .arg(type, image.type, QFileInfo(image.path).fileName(), describeGeometry(*g))};
    }
    return changes;
}

QList<MediaProblem> mediaProblems(const launch::Configuration &form) {
    QList<MediaProblem> problems;
    // Maps the key of each file to the first drive that named it.
    QHash<QString, QString> driveOfFile;
    for (const DriveImage &image : driveImages(form)) {
        MediaProblem p;
        p.drive = image.drive;
        p.path = image.path;
        // This precedes the file checks because a relative name would be looked up in the
        // program's working directory.
        if (QDir::isRelativePath(image.path) && (image.cartridge || image.floppy)) {
            p.kind = MediaProblem::Kind::NoFolder;
            p.text = noFolderText(image.cartridge, image.drive, image.path);
            problems << p;
            continue;
        }
        const QString key = sameFileKey(image.path);
        // The later drive gets the problem and its other checks are skipped, as they were made for
        // the first. A third drive is also reported against the first one, since duplicates are
        // not inserted.
        if (driveOfFile.contains(key)) {
            p.kind = MediaProblem::Kind::SharedImage;
            p.text = QStringLiteral("%1 and %2 both name %3; an image can be in one drive only.")
                         .arg(capitalised(driveOfFile.value(key)), image.drive, image.path);
            problems << p;
            continue;
        }
        // Entered before the file is known to exist, so two drives naming one missing file count
        // as shared too.
        driveOfFile.insert(key, image.drive);
        const QFileInfo info(image.path);
        const QString what = image.cartridge ? QStringLiteral("cartridge file") : QStringLiteral("image");
        // Something exists under that name but is, for instance, a folder; a name with nothing
        // behind it falls through to Missing.
        if (info.exists() && !info.isFile()) {
            p.kind = MediaProblem::Kind::NotFile;
            p.text = QStringLiteral("The %1 of %2 is not a regular file: %3").arg(what, image.drive, image.path);
            problems << p;
            continue;
        }
        if (!info.isFile()) {
            p.kind = MediaProblem::Kind::Missing;
            p.text = QStringLiteral("The %1 of %2 is missing: %3").arg(what, image.drive, image.path);
            problems << p;
            continue;
        }
        // A cartridge or hard disk file the emulator would not open, and why.
        if (image.cartridge || !image.floppy) {
            const QString problem = image.cartridge ? cartridgeProblem(image.path) : chdProblem(image.path);
            if (!problem.isEmpty()) {
                p.kind = image.cartridge ? MediaProblem::Kind::NotCartridge : MediaProblem::Kind::NotChd;
                p.text = (image.cartridge
                              ? QStringLiteral("The cartridge file of %1 is no cartridge MAME can load: %2: %3.")
                              : QStringLiteral("The image of %1 is not a CHD hard disk image MAME can open: %2: %3."))
                             .arg(image.drive, image.path, problem);
                problems << p;
            }
            // Density and drive type concern floppies alone, so cartridges and hard disks stop
            // here with or without a problem.
            continue;
        }
        const std::optional<DiskGeometry> g = readDiskGeometry(image.path);
        if (!g)
            continue;
        if (int(g->density) > int(image.controllerDensity)) {
            // A copy, because p is still needed below: one floppy can be both too dense for its
            // controller and unfit for its drive type.
            MediaProblem dense = p;
            dense.kind = MediaProblem::Kind::TooDense;
            QStringList readers;
            // A controller is suggested only if its chip reads the density and at least one of its
            // drive types holds the disk.
            for (const machine::ControllerCard &card : machine::controllerCards())
                if (int(card.density) >= int(g->density) && !typesThatHold(card.driveTypes, *g).isEmpty())
                    readers << card.card;
            dense.text =
                QStringLiteral("The %1 reads %2 only; %3 in %4 is %5, which it cannot read.%6")
                    .arg(
                        image.controller, densityName(image.controllerDensity), QFileInfo(image.path).fileName(),
                        image.drive, describeGeometry(*g),
                        readers.isEmpty()
                            ? QString()
                            : QStringLiteral(" Controllers that read it: %1.").arg(readers.join(QStringLiteral(", "))));
            problems << dense;
        }
        if (!driveCapacity(image.type) || driveHolds(image.type, *g))
            continue;
        p.kind = MediaProblem::Kind::Unfit;
        // The first list covers every controller, the second just this drive's. Together they
        // separate a disk no type holds, one that needs another controller and one that a
        // different type here would take. A Hexbus unit offers only the type that has just failed,
        // so it never reaches the last case.
        const QStringList fit = typesThatHold(controllerDriveTypes(), *g);
        const QStringList offeredFit = typesThatHold(image.offered, *g);
        QString which;
        if (fit.isEmpty())
            which = QStringLiteral("No floppy drive type of the TI controllers holds it.");
        else if (offeredFit.isEmpty())
            which = QStringLiteral("Drive types that would: %1; the %2 offers none of them.")
                        .arg(fit.join(QStringLiteral(", ")), image.controller);
        else
            which = QStringLiteral("Drive types that would: %1.").arg(offeredFit.join(QStringLiteral(", ")));
        p.text = QStringLiteral("%1 (%2) cannot hold %3, %4. %5")
                     .arg(capitalised(image.drive), image.type, QFileInfo(image.path).fileName(), describeGeometry(*g),
                          which);
        problems << p;
    }
    return problems;
}

} // namespace media
