// The TI disk catalog on any image: no crash or endless walk, a readable volume's sectors add up, an unreadable
// one says why and lists nothing; a new disk of any geometry and volume name the writer takes reads back empty.
// Input: a head byte, then the image's first bytes. The head's low four bits pick the image's size (0: the
// input's own length; else one of the TI sector or track dump sizes), its top bit repeats the bytes to fill it,
// so one track of a track dump can stand for all.

#include "fuzz_support.h"
#include "media/ti_disk.h"

#include <cstring>

namespace {

const qint64 sizes[] = {0,       92160,  184320, 163840, 368640, 327680, 737280,
                        1474560, 260240, 520480, 491520, 549760, 983040, 1099520};

const QStringList fileTypes = {QStringLiteral("DIS/FIX"), QStringLiteral("DIS/VAR"), QStringLiteral("INT/FIX"),
                               QStringLiteral("INT/VAR"), QStringLiteral("PROGRAM")};

QByteArray imageOf(const QByteArray &bytes, int head) {
    const int size = int(sizes[(head & 0x0F) % std::size(sizes)]);
    if (size == 0)
        return bytes;
    QByteArray image(size, '\0');
    int filled = qMin(int(bytes.size()), size);
    std::memcpy(image.data(), bytes.constData(), size_t(filled));
    // Doubling a prefix of whole repeats keeps it whole repeats: a few copies even for a one-byte input.
    while (head & 0x80 && filled > 0 && filled < size) {
        const int more = qMin(filled, size - filled);
        std::memcpy(image.data() + filled, image.constData(), size_t(more));
        filled += more;
    }
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzing::InputReader in(data, size);
    const int head = in.byte();
    const QByteArray image = imageOf(in.bytes(size), head);

    const media::DiskCatalog c = media::diskCatalog(image);
    if (c.ok()) {
        fuzzing::require(c.volumeName.size() <= 10, "a volume name has ten characters at most");
        fuzzing::require(c.usedSectors >= 0 && c.freeSectors >= 0, "sector counts are not negative");
        fuzzing::require(c.usedSectors + c.freeSectors <= c.totalSectors, "used and free sectors are on the disk");
        fuzzing::require(c.files.size() <= 127, "an index holds 127 files at most");
        for (const media::DiskFile &f : c.files) {
            fuzzing::require(fileTypes.contains(f.type), "a file has one of the five types");
            fuzzing::require(f.bytes >= 0 && f.sectors >= 0 && f.clusters <= 76, "a file's sizes are its record's");
            fuzzing::require(f.name.size() <= 10, "a file name has ten characters at most");
        }
        fuzzing::require(!media::describeCatalogFormat(c).isEmpty(), "a readable volume's format is described");
    } else {
        fuzzing::require(c.files.isEmpty() && c.problems.isEmpty(), "an unreadable image lists nothing");
        fuzzing::require(media::catalogSummary(c) == c.error, "the summary of an unreadable image is its error");
    }

    const std::optional<media::DiskGeometry> g = media::diskGeometry(image.left(256), image.size());
    if (g && g->format == media::DiskGeometry::Format::TrackDump) {
        const std::optional<QByteArray> sectors = media::trackDumpSectors(image, *g);
        fuzzing::require(!sectors || (sectors->size() % 256 == 0 && sectors->size() <= image.size()),
                         "a track dump's sectors are whole and fewer than its bytes");
        fuzzing::require(
            bool(sectors) ==
                (c.ok() || c.error != QLatin1String("The track dump has a track without all its sectors.")),
            "a track dump is read exactly when its tracks are whole");
    }

    // A new disk: the head picks its geometry, the first bytes its volume name.
    const QList<media::NewDiskFormat> &formats = media::newDiskFormats();
    const media::NewDiskFormat &format = formats.at(head % formats.size());
    const QString volume = QString::fromLatin1(image.left(head >> 4 & 0x0F));
    if (media::volumeNameProblem(volume).isEmpty()) {
        const media::DiskCatalog fresh = media::diskCatalog(media::newDiskImage(format, volume));
        fuzzing::require(fresh.ok() && fresh.problems.isEmpty() && fresh.files.isEmpty(),
                         "a new disk reads back empty");
        fuzzing::require(fresh.volumeName == volume, "a new disk has its volume name");
        fuzzing::require(fresh.freeSectors + fresh.usedSectors == format.totalSectors() && fresh.usedSectors <= 4,
                         "a new disk is free but for its first sectors");
    }
    return 0;
}
