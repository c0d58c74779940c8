// TI files from outside: any bytes as a TIFILES file, as text and as a program, and what is taken put on a new
// disk and read off it again.
// Input: a head byte (bit 0: long lines split; bits 1-3: the geometry of the disk; bit 4: the bytes are the disk
// instead, filled out to that geometry's size, and the edits run on it), then the file's bytes.

#include "fuzz_support.h"
#include "media/ti_disk.h"
#include "media/ti_files.h"

#include <algorithm>

namespace {

// What is accepted goes onto a disk and comes off as it went: the catalog finds nothing wrong.
void throughDisk(const media::TiFile &file, int head) {
    const QList<media::NewDiskFormat> &formats = media::newDiskFormats();
    const media::NewDiskFormat &format = formats.at((head >> 1 & 0x07) % formats.size());
    const QByteArray disk = media::newDiskImage(format, QStringLiteral("FUZZ"));
    const media::DiskEdit added = media::addFiles(disk, {file}, media::OnExisting::Refuse);
    if (!added.ok) {
        fuzzing::require(!added.error.isEmpty() && added.image.isEmpty(), "a refused edit says why and gives nothing");
        return;
    }
    const media::DiskCatalog c = media::diskCatalog(added.image);
    fuzzing::require(c.ok() && c.problems.isEmpty() && c.files.size() == 1, "the disk reads back whole");
    QString error;
    const std::optional<media::TiFile> back = media::fileOnDisk(added.image, file.name, &error);
    fuzzing::require(back && back->data == file.data && back->type == file.type &&
                         back->recordLength == file.recordLength && back->recordCount == file.recordCount &&
                         back->eofOffset == file.eofOffset,
                     "the file comes off the disk as it went on");
    QByteArray image = added.image;
    if (file.isProtected) {
        fuzzing::require(!media::deleteFiles(image, {file.name}).ok, "a protected file is not deleted");
        image = media::setProtected(image, {file.name}, false).image;
    }
    const media::DiskEdit gone = media::deleteFiles(image, {file.name});
    fuzzing::require(gone.ok && media::diskCatalog(gone.image).freeSectors == media::diskCatalog(disk).freeSectors,
                     "deleting the file frees what it took");
}

// Edits of any disk: refused with a reason, or an image of the same size in which the catalog finds no damage,
// with the file index as the edit leaves it.
void editsOf(const QByteArray &bytes, int head) {
    const QList<media::NewDiskFormat> &formats = media::newDiskFormats();
    const media::NewDiskFormat &format = formats.at((head >> 1 & 0x07) % formats.size());
    const QByteArray disk = bytes.leftJustified(int(format.size()), '\0', true);
    const media::DiskCatalog before = media::diskCatalog(disk);
    const auto holds = [&disk](const media::DiskEdit &edit) {
        fuzzing::require(edit.ok != !edit.error.isEmpty(), "an edit is made or refused with a reason");
        if (edit.ok) {
            const media::DiskCatalog after = media::diskCatalog(edit.image);
            fuzzing::require(edit.image.size() == disk.size() && after.ok() && after.problems.isEmpty(),
                             "an edited disk keeps its size and stays whole");
        }
        return edit.ok ? std::optional<media::DiskCatalog>(media::diskCatalog(edit.image)) : std::nullopt;
    };
    const std::optional<media::DiskCatalog> added = holds(
        media::addFiles(disk, {media::programFile("hello", QStringLiteral("ADDED"))}, media::OnExisting::Replace));
    if (added)
        fuzzing::require(std::any_of(added->files.begin(), added->files.end(),
                                     [](const media::DiskFile &f) { return f.name == QLatin1String("ADDED"); }),
                         "an added file is listed");
    if (before.files.isEmpty())
        return;
    const QString first = before.files.first().name;
    const std::optional<media::DiskCatalog> gone = holds(media::deleteFiles(disk, {first}));
    if (gone)
        fuzzing::require(gone->files.size() == before.files.size() - 1, "a deleted file is no longer listed");
    holds(media::renameFile(disk, first, QStringLiteral("RENAMED")));
    holds(media::setProtected(disk, {first}, true));
    QString error;
    const std::optional<media::TiFile> file = media::fileOnDisk(disk, first, &error);
    fuzzing::require(bool(file) == error.isEmpty(), "a file comes off a disk or is refused with a reason");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzing::InputReader in(data, size);
    const int head = in.byte();
    const QByteArray bytes = in.bytes(size);
    if (head & 0x10) {
        editsOf(bytes, head);
        return 0;
    }

    const media::TiFileRead read = media::readTiFiles(bytes);
    fuzzing::require(bool(read.file) == read.error.isEmpty(), "a TIFILES file is read or refused with a reason");
    if (read.file) {
        const media::TiFile &f = *read.file;
        fuzzing::require(f.data.size() % 256 == 0 && f.data.size() + 128 == bytes.size(),
                         "the sectors are the file's bytes after the header");
        fuzzing::require(f.name.isEmpty() || media::tiNameProblem(f.name).isEmpty(), "a name read is a TI name");
        media::TiFile named = f;
        if (named.name.isEmpty())
            named.name = QStringLiteral("FUZZ");
        const media::TiFileRead again = media::readTiFiles(media::tiFilesBytes(named));
        fuzzing::require(again.file && again.file->data == f.data && again.file->type == f.type &&
                             again.file->recordCount == f.recordCount && again.file->eofOffset == f.eofOffset &&
                             again.file->isProtected == f.isProtected && again.file->name == named.name,
                         "a file read writes back to the same file");
        throughDisk(named, head);
        if (f.type == QLatin1String("DIS/VAR"))
            fuzzing::require(bool(media::disVarText(f)), "a DIS/VAR file read gives its text");
    }

    const media::LongLines longLines = head & 1 ? media::LongLines::Split : media::LongLines::Refuse;
    const media::TiFileRead text = media::textAsDisVar80(bytes, QStringLiteral("TEXT"), longLines);
    fuzzing::require(bool(text.file) == text.error.isEmpty(), "text is taken or refused with a reason");
    if (text.file) {
        const std::optional<QByteArray> lines = media::disVarText(*text.file);
        fuzzing::require(lines && !lines->contains('\r') && lines->endsWith('\n'), "the text comes back in lines");
        // Without splitting the lines come back as they were, line ends made LF.
        if (longLines == media::LongLines::Refuse) {
            QByteArray expected = QByteArray(bytes).replace("\r\n", "\n");
            // A carriage return at the very end ends the last line as a line feed would.
            if (expected.endsWith('\r'))
                expected[expected.size() - 1] = '\n';
            if (!expected.endsWith('\n'))
                expected += '\n';
            fuzzing::require(*lines == expected, "text comes back as it went");
        }
        fuzzing::require(media::readTiFiles(media::tiFilesBytes(*text.file)).file.has_value(),
                         "text makes a TIFILES file the reader takes");
        throughDisk(*text.file, head);
    }

    if (!bytes.isEmpty()) {
        const media::TiFile program = media::programFile(bytes.left(4096 * 256), QStringLiteral("PROG"));
        throughDisk(program, head);
    }

    const QString ti = media::tiNameFromHost(QString::fromUtf8(bytes.left(64)));
    fuzzing::require(media::tiNameProblem(ti).isEmpty(), "a suggested TI name is a TI name");
    const QString host = media::hostNameFromTi(QString::fromLatin1(bytes.left(10)));
    fuzzing::require(!host.isEmpty() && !host.contains(QLatin1Char('/')) && !host.contains(QLatin1Char('\\')),
                     "a host name is one part of a path");
    return 0;
}
