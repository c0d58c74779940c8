#pragma once

// A file's size, CRC-32 and SHA-1, as MAME compares ROM files, taken in one pass over the bytes.

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace roms {

struct Digest {
    qint64 size = 0;
    quint32 crc = 0;
    QByteArray sha1; // 20 bytes
    bool operator==(const Digest &o) const { return size == o.size && crc == o.crc && sha1 == o.sha1; }
    bool operator!=(const Digest &o) const { return !(*this == o); }
};

// CRC-32 and SHA-1 over the same blocks. The SHA-1 is libcrypto's where it can be opened (its own code for
// the processor's SHA instructions, twice the speed of a portable one), else Qt's.
class Hasher {
public:
    Hasher();
    ~Hasher();
    Hasher(Hasher &&other) noexcept;
    Hasher &operator=(Hasher &&other) noexcept;
    Hasher(const Hasher &) = delete;
    Hasher &operator=(const Hasher &) = delete;
    void add(const char *data, qint64 length);
    Digest result();

private:
    void *m_fast = nullptr; // libcrypto's digest context
    std::unique_ptr<QCryptographicHash> m_portable;
    quint32 m_crc;
    qint64 m_size = 0;
};

// One file read: its digest and, when asked for, its bytes.
struct ReadFile {
    QString name; // the path, or for an archive's entry "<archive path>/<entry path>"
    Digest digest;
    QByteArray bytes;
};

// Whether a file of this size is to be kept in memory while it is read. Asked of the size a header or the
// file system gives before the reading, and of the size read after it: only a file whose bytes read are
// of a size kept is kept, and never more than maximumKeptBytes of it.
using KeepBytes = std::function<bool(qint64 size)>;
constexpr qint64 maximumKeptBytes = qint64(64) << 20;
inline bool keepNothing(qint64) {
    return false;
}
// Called for each file read; false stops the reading.
using FileSink = std::function<bool(ReadFile &&file)>;

// Every reader takes regular files only, each opened once (see host::openRegularFile), and stops within one
// block of its reading once *cancel is set: a file or an entry it was reading then is not handed on.

// Reads a plain file; nullopt with *error when it cannot be read or the reading was cancelled.
std::optional<ReadFile> readFile(const QString &path, const KeepBytes &keep, QString *error,
                                 const std::atomic_bool *cancel = nullptr);

// Reads every regular entry of a zip or 7z archive, in the archive's order. False with *error when the
// archive is damaged; entries handed on before that stay handed on.
bool readArchive(const QString &path, const KeepBytes &keep, const FileSink &sink, const std::atomic_bool *cancel,
                 QString *error);

// The file as readArchive() reads it when it starts as a zip or 7z archive does, else as readFile() does.
bool readFileOrArchive(const QString &path, const KeepBytes &keep, const FileSink &sink, const std::atomic_bool *cancel,
                       QString *error);

} // namespace roms
