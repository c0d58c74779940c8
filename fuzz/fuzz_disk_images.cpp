// The floppy geometry and CHD header readers on any first bytes and size: no crash, a geometry is one a TI
// drive could have and names the size it was given, and the file readers agree with the reader of bytes.
// Input: the size as 8 bytes (little-endian), then the file's first bytes.

#include "fuzz_support.h"
#include "media/disk_images.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// One scratch file for the run, removed at its end.
struct Scratch {
    const QString path =
        QDir::tempPath() + QStringLiteral("/fuzz_disk_images_%1.img").arg(QCoreApplication::applicationPid());
    ~Scratch() { QFile::remove(path); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzing::InputReader in(data, size);
    qint64 stated = 0;
    for (int i = 0; i < 8; ++i)
        stated |= qint64(in.byte()) << (8 * i);
    const QByteArray head = in.bytes(size);

    const std::optional<media::DiskGeometry> g = media::diskGeometry(head, stated);
    if (g) {
        fuzzing::require(g->size == stated, "the geometry names the size it was given");
        fuzzing::require(g->tracks > 0 && (g->sides == 1 || g->sides == 2), "tracks and sides of a TI disk");
        fuzzing::require(!media::describeGeometry(*g).isEmpty(), "a geometry is described");
    }

    // The same bytes as a file (its size is theirs).
    static const Scratch scratch;
    const QString &path = scratch.path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(head) != head.size())
        return 0;
    file.close();
    const std::optional<media::DiskGeometry> read = media::readDiskGeometry(path);
    const std::optional<media::DiskGeometry> expected = media::diskGeometry(head.left(256), head.size());
    fuzzing::require(bool(read) == bool(expected), "the file reader finds a geometry where the byte reader does");
    if (read)
        fuzzing::require(read->tracks == expected->tracks && read->sides == expected->sides &&
                             read->sectorsPerTrack == expected->sectorsPerTrack && read->size == expected->size,
                         "the file reader finds the same geometry");
    fuzzing::require(!media::chdHeaderOk(path) || head.startsWith("MComprHD"), "a CHD is known by its first bytes");
    return 0;
}
