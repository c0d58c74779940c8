/*
 * Hashes files and archive entries while reading them, and keeps their bytes only where the
 * caller's KeepBytes asks for it. Both readers feed a fresh Hasher per file, block by block or
 * whole, and take its result after the last byte. Archives go through libarchive and hand each
 * finished entry to the sink before the next is read, so at most one entry is held here at a time.
 */
#include "roms/digest.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <memory>

namespace roms {

namespace {

// 256 KiB, the piece in which a file that is not kept is read.
constexpr qint64 chunkBytes = qint64(1) << 18;
// 64 MiB, or 67108864 bytes: the most that is buffered of an entry whose size is not known
// beforehand.
constexpr qint64 maximumUnsizedBytes = qint64(64) << 20;

// zlib's crc32 takes its length as uInt.
quint32 crcOf(quint32 crc, const char *data, qint64 length) {
    while (length > 0) {
        // Pieces of at most 1 GiB fit uInt; 2.5 GiB takes three rounds of 1, 1 and 0.5, each
        // continuing from the previous CRC.
        const uInt part = uInt(qMin<qint64>(length, qint64(1) << 30));
        crc = quint32(crc32(crc, reinterpret_cast<const Bytef *>(data), part));
        data += part;
        length -= part;
    }
    return crc;
}

} // namespace

Hasher::Hasher() : m_sha1(QCryptographicHash::Sha1), m_crc(quint32(crc32(0, nullptr, 0))) {}

// Blocks must come in file order, and each length must fit an int, which is what addData is given.
void Hasher::add(const char *data, qint64 length) {
    m_crc = crcOf(m_crc, data, length);
    m_sha1.addData(data, int(length));
    m_size += length;
}

Digest Hasher::result() {
    return {m_size, m_crc, m_sha1.result()};
}

std::optional<ReadFile> readFile(const QString &path, const KeepBytes &keep, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 could not be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    ReadFile read;
    read.name = path;
    Hasher hasher;
    // Asked before reading, with the size the file has now.
    if (keep(file.size())) {
        // Kept whole anyway: one read, and the hashes over the buffer.
        read.bytes = file.readAll();
        // readAll has no error return, so a short result is the only sign that reading failed or
        // the file changed meanwhile.
        if (read.bytes.size() != file.size()) {
            *error = QStringLiteral("%1 could not be read: %2").arg(path, file.errorString());
            return std::nullopt;
        }
        hasher.add(read.bytes.constData(), read.bytes.size());
    } else {
        QByteArray buffer(int(chunkBytes), Qt::Uninitialized);
        for (;;) {
            const qint64 n = file.read(buffer.data(), chunkBytes);
            // Negative is a read error and zero the end of the file; confusing them would give a
            // digest of half a file.
            if (n < 0) {
                *error = QStringLiteral("%1 could not be read: %2").arg(path, file.errorString());
                return std::nullopt;
            }
            if (n == 0)
                break;
            hasher.add(buffer.constData(), n);
        }
    }
    read.digest = hasher.result();
    return read;
}

// Goes by the first bytes, not the file's extension. A file that cannot be opened counts as no
// archive, so a following readFile reports the reason.
bool isArchive(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(6);
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06") ||
           head == QByteArray("7z\xBC\xAF\x27\x1C", 6);
}

bool readArchive(const QString &path, const KeepBytes &keep, const FileSink &sink, const std::atomic_bool *cancel,
                 QString *error) {
    // The deleter frees the reader on every return path; entry and block point into its memory and
    // are not freed here.
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_7zip(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), 65536) != ARCHIVE_OK) {
        *error = QStringLiteral("%1 could not be opened: %2")
                     .arg(path, QString::fromLocal8Bit(archive_error_string(reader.get())));
        return false;
    }
    archive_entry *entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        // Cancelling returns true without an error, so the caller has to look at its own flag to
        // tell it from a full read.
        if (cancel && *cancel)
            return true;
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        ReadFile read;
        read.name = path + QLatin1Char('/') + QString::fromUtf8(archive_entry_pathname_utf8(entry));
        // A zip written as a stream may give an entry's size only after its data: such an entry is kept up to
        // a size no ROM reaches, and decided on at its end.
        const bool sized = archive_entry_size_is_set(entry);
        bool keepIt = sized ? keep(archive_entry_size(entry)) : true;
        Hasher hasher;
        const void *block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        int r;
        while ((r = archive_read_data_block(reader.get(), &block, &length, &offset)) == ARCHIVE_OK) {
            // Every block is hashed, kept or not, so the digest covers the whole entry.
            hasher.add(static_cast<const char *>(block), qint64(length));
            // Past the limit the buffer is dropped and only hashing goes on. An entry of known
            // size is exempt, as keep has already decided on it.
            if (keepIt && read.bytes.size() + qint64(length) > maximumUnsizedBytes && !sized) {
                keepIt = false;
                read.bytes.clear();
            }
            if (keepIt)
                read.bytes.append(static_cast<const char *>(block), int(length));
        }
        // Anything but a clean end means the data is incomplete, so the entry is not handed on.
        if (r != ARCHIVE_EOF) {
            *error = QStringLiteral("%1 could not be read: %2")
                         .arg(read.name, QString::fromLocal8Bit(archive_error_string(reader.get())));
            return false;
        }
        read.digest = hasher.result();
        // Now the true size is known, and keep can be asked for an entry that was buffered
        // provisionally.
        if (!sized && keepIt && !keep(read.digest.size))
            read.bytes.clear();
        if (!sink(std::move(read)))
            return true;
    }
    // The loop ends on any status but OK; only end of archive means that all entries were seen.
    if (status != ARCHIVE_EOF) {
        *error = QStringLiteral("%1 could not be read: %2")
                     .arg(path, QString::fromLocal8Bit(archive_error_string(reader.get())));
        return false;
    }
    return true;
}

} // namespace roms
