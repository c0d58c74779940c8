/*
 * Reads plain files and zip or 7z archives in blocks, taking size, CRC-32 and SHA-1 and, where
 * wanted, holding the bytes. The public readers open the file once and hand it to readOpenFile()
 * or readOpenArchive(). These push the blocks through a Reading, which feeds a Hasher and decides
 * whether the bytes are still held; finish() then yields the ReadFile. The loaded libcrypto
 * functions are shared by all hashers, while the other state belongs to a single reading.
 */
#include "roms/digest.h"

#include "host/files.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <memory>
#include <type_traits>
#include <utility>

#ifdef BRAMBIX_CRYPTO_LIBRARY
#include <dlfcn.h>
#endif

namespace roms {

namespace {

// 256 KiB: the most read from a plain file between two looks at the cancel flag.
constexpr qint64 chunkBytes = qint64(1) << 18;

// zlib's crc32 takes its length as uInt.
quint32 crcOf(quint32 crc, const char *data, qint64 length) {
    // Works in pieces of at most 1 GiB, each continuing from the CRC of the one before: 2.5 GiB
    // takes rounds of 1, 1 and 0.5 GiB. A length of 0 returns crc unchanged.
    while (length > 0) {
        const uInt part = uInt(qMin<qint64>(length, qint64(1) << 30));
        crc = quint32(crc32(crc, reinterpret_cast<const Bytef *>(data), part));
        data += part;
        length -= part;
    }
    return crc;
}

// libcrypto is opened on the first hash rather than linked: linked, it would be mapped at every start of the
// program for what only the ROM Sets dialog uses.
struct Crypto {
    void *(*contextNew)() = nullptr;
    void (*contextFree)(void *) = nullptr;
    const void *(*sha1)() = nullptr;
    int (*init)(void *, const void *, void *) = nullptr;
    int (*update)(void *, const void *, size_t) = nullptr;
    int (*final)(void *, unsigned char *, unsigned int *) = nullptr;
    // All or nothing: with one function missing, Hasher takes Qt's SHA-1 instead.
    bool usable() const { return contextNew && contextFree && sha1 && init && update && final; }
};

const Crypto &crypto() {
    // The initialiser of a local static runs once, even when several threads start hashing
    // together. The library is not closed again, so the pointers stay valid.
    static const Crypto loaded = [] {
        Crypto c;
#ifdef BRAMBIX_CRYPTO_LIBRARY
        // OpenSSL 3's, or 1.1's on older systems (Raspberry Pi OS 11): the functions below are in both.
        void *library = nullptr;
        for (const char *name : {BRAMBIX_CRYPTO_LIBRARY, "libcrypto.so.1.1"})
            if (!library)
                library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return c;
        const auto find = [library](auto &function, const char *name) {
            // decay_t strips the reference, leaving the function pointer type to cast to. A name
            // dlsym() cannot find gives null, which usable() catches.
            function = reinterpret_cast<std::decay_t<decltype(function)>>(dlsym(library, name));
        };
        find(c.contextNew, "EVP_MD_CTX_new");
        find(c.contextFree, "EVP_MD_CTX_free");
        find(c.sha1, "EVP_sha1");
        find(c.init, "EVP_DigestInit_ex");
        find(c.update, "EVP_DigestUpdate");
        find(c.final, "EVP_DigestFinal_ex");
#endif
        return c;
    }();
    return loaded;
}

} // namespace

Hasher::Hasher() : m_crc(quint32(crc32(0, nullptr, 0))) {
    const Crypto &c = crypto();
    if (c.usable()) {
        m_fast = c.contextNew();
        // When init fails, the context is freed and m_fast cleared so that the fallback below is
        // made. Exactly one of m_fast and m_portable is then set, which add() and result() rely
        // on.
        if (m_fast && c.init(m_fast, c.sha1(), nullptr) != 1) {
            c.contextFree(m_fast);
            m_fast = nullptr;
        }
    }
    if (!m_fast)
        m_portable = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha1);
}

Hasher::~Hasher() {
    if (m_fast)
        crypto().contextFree(m_fast);
}

// Leaves null in the source so the context is freed only once. The source then has neither hash
// and may only be destroyed or assigned to.
Hasher::Hasher(Hasher &&other) noexcept
    : m_fast(std::exchange(other.m_fast, nullptr)), m_portable(std::move(other.m_portable)), m_crc(other.m_crc),
      m_size(other.m_size) {}

Hasher &Hasher::operator=(Hasher &&other) noexcept {
    // Without this test a self-move would free the context it is about to keep.
    if (this != &other) {
        if (m_fast)
            crypto().contextFree(m_fast);
        m_fast = std::exchange(other.m_fast, nullptr);
        m_portable = std::move(other.m_portable);
        m_crc = other.m_crc;
        m_size = other.m_size;
    }
    return *this;
}

// Blocks must come in file order. QCryptographicHash takes its length as int, so a block must stay
// below 2 GiB.
void Hasher::add(const char *data, qint64 length) {
    m_crc = crcOf(m_crc, data, length);
    if (m_fast)
        crypto().update(m_fast, data, size_t(length));
    else
        m_portable->addData(data, int(length));
    m_size += length;
}

// To be called once, after the last add(): EVP_DigestFinal_ex ends the context, which takes no
// more data without a new init.
Digest Hasher::result() {
    QByteArray sha1;
    if (m_fast) {
        // SHA-1 fills only 20 of these bytes; size says how many to copy.
        unsigned char out[64];
        unsigned int size = 0;
        crypto().final(m_fast, out, &size);
        sha1 = QByteArray(reinterpret_cast<const char *>(out), int(size));
    } else {
        sha1 = m_portable->result();
    }
    return {m_size, m_crc, sha1};
}

namespace {

bool cancelled(const std::atomic_bool *cancel) {
    return cancel && cancel->load();
}

// A file's digest and, while they may still be kept, its bytes, block by block as they are read: the bytes
// stop being kept once they pass the size asked for beforehand, so a header's claim can only lower the
// memory taken.
class Reading {
public:
    // keep is held by reference and asked again in finish(), so it must outlive this object.
    Reading(QString name, const KeepBytes &keep, std::optional<qint64> claimed) : m_keep(keep) {
        m_read.name = std::move(name);
        // A claim that keep() turns down gives -1, so nothing is held; an accepted one limits the
        // bytes to the claim or 64 MiB, whichever is less. Without a claim up to 64 MiB are held
        // until finish() can ask.
        m_limit = claimed ? (keep(*claimed) ? qMin(*claimed, maximumKeptBytes) : -1) : maximumKeptBytes;
    }

    void add(const char *data, qint64 length) {
        m_hasher.add(data, length);
        if (m_limit < 0)
            return;
        // Holds all bytes or none: with a limit of 8192 and 8000 held, a block of 300 drops
        // everything. Hashing goes on, so the digest still covers the whole file.
        if (m_read.bytes.size() + length > m_limit) {
            m_limit = -1;
            m_read.bytes = QByteArray();
            return;
        }
        m_read.bytes.append(data, int(length));
    }

    ReadFile finish() {
        m_read.digest = m_hasher.result();
        // The true size is known only now: if 8192 was claimed and accepted but 5000 bytes came,
        // keep() decides again on 5000.
        if (m_limit < 0 || !m_keep(m_read.digest.size))
            m_read.bytes = QByteArray();
        return std::move(m_read);
    }

private:
    const KeepBytes &m_keep;
    ReadFile m_read;
    Hasher m_hasher;
    qint64 m_limit; // the most bytes kept; -1 once none are
};

std::optional<ReadFile> readOpenFile(QFile &file, const QString &path, const KeepBytes &keep, QString *error,
                                     const std::atomic_bool *cancel) {
    // The size is only a claim, as the file may change while it is read.
    Reading reading(path, keep, file.size());
    QByteArray buffer(int(chunkBytes), Qt::Uninitialized);
    for (;;) {
        if (cancelled(cancel)) {
            *error = QStringLiteral("%1: the reading was cancelled.").arg(path);
            return std::nullopt;
        }
        const qint64 n = file.read(buffer.data(), chunkBytes);
        if (n < 0) {
            *error = QStringLiteral("%1 could not be read: %2").arg(path, file.errorString());
            return std::nullopt;
        }
        if (n == 0)
            break;
        reading.add(buffer.constData(), n);
    }
    return reading.finish();
}

bool isArchiveHead(const QByteArray &head) {
    // A zip starts with an entry or, when it has none, with its end record. The 7z test is an
    // equality, so head must be exactly six bytes; a shorter file does not match.
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06") ||
           head == QByteArray("7z\xBC\xAF\x27\x1C", 6);
}

bool readOpenArchive(QFile &file, const QString &path, const KeepBytes &keep, const FileSink &sink,
                     const std::atomic_bool *cancel, QString *error) {
    // The deleter frees the reader on every return below.
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_7zip(reader.get());
    // The descriptor already checked, read from its start; libarchive leaves it open.
    if (archive_read_open_fd(reader.get(), file.handle(), 65536) != ARCHIVE_OK) {
        *error = QStringLiteral("%1 could not be opened: %2")
                     .arg(path, QString::fromLocal8Bit(archive_error_string(reader.get())));
        return false;
    }
    archive_entry *entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        // Cancelling returns true and leaves *error alone, so a caller must look at its own flag
        // to tell a partial reading from a complete one.
        if (cancelled(cancel))
            return true;
        // Folders and links are passed over; the next header call skips any data left unread.
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        // A zip written as a stream may give an entry's size only after its data.
        Reading reading(path + QLatin1Char('/') + QString::fromUtf8(archive_entry_pathname_utf8(entry)), keep,
                        archive_entry_size_is_set(entry) ? std::optional<qint64>(archive_entry_size(entry))
                                                         : std::nullopt);
        const void *block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        int r;
        // The block belongs to libarchive and is valid until the next call, which is enough
        // because Reading hashes and copies it at once.
        while ((r = archive_read_data_block(reader.get(), &block, &length, &offset)) == ARCHIVE_OK) {
            if (cancelled(cancel))
                return true;
            reading.add(static_cast<const char *>(block), qint64(length));
        }
        // Finished before r is tested because the message needs read.name; a damaged entry does
        // not reach the sink.
        ReadFile read = reading.finish();
        if (r != ARCHIVE_EOF) {
            *error = QStringLiteral("%1 could not be read: %2")
                         .arg(read.name, QString::fromLocal8Bit(archive_error_string(reader.get())));
            return false;
        }
        if (!sink(std::move(read)))
            return true;
    }
    // Any status but the end of the archive counts as a failure, a warning included.
    if (status != ARCHIVE_EOF) {
        *error = QStringLiteral("%1 could not be read: %2")
                     .arg(path, QString::fromLocal8Bit(archive_error_string(reader.get())));
        return false;
    }
    return true;
}

} // namespace

std::optional<ReadFile> readFile(const QString &path, const KeepBytes &keep, QString *error,
                                 const std::atomic_bool *cancel) {
    QFile file;
    if (!host::openRegularFile(file, path, error))
        return std::nullopt;
    return readOpenFile(file, path, keep, error, cancel);
}

bool readArchive(const QString &path, const KeepBytes &keep, const FileSink &sink, const std::atomic_bool *cancel,
                 QString *error) {
    QFile file;
    return host::openRegularFile(file, path, error) && readOpenArchive(file, path, keep, sink, cancel, error);
}

bool readFileOrArchive(const QString &path, const KeepBytes &keep, const FileSink &sink, const std::atomic_bool *cancel,
                       QString *error) {
    QFile file;
    if (!host::openRegularFile(file, path, error))
        return false;
    // Six bytes cover the longest signature tested. The position has to go back to 0 afterwards,
    // since libarchive reads from the descriptor itself.
    const QByteArray head = file.read(6);
    // Read again from the start by whichever reader takes it.
    if (!file.seek(0)) {
        *error = QStringLiteral("%1 could not be read: %2").arg(path, file.errorString());
        return false;
    }
    if (isArchiveHead(head))
        return readOpenArchive(file, path, keep, sink, cancel, error);
    std::optional<ReadFile> read = readOpenFile(file, path, keep, error, cancel);
    // The sink's answer is not needed, as no further file follows.
    if (read)
        sink(std::move(*read));
    // Cancelling returns true as it does for an archive, although readOpenFile() has set *error;
    // the message counts only when the result is false.
    return read || cancelled(cancel);
}

} // namespace roms
