#include "install/archive.h"

#include "host/files.h"
#include "install/gzip_stream.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace install {
namespace {

using ReadArchive = std::unique_ptr<archive, int (*)(archive *)>;

constexpr size_t kBlock = 1 << 20;
constexpr int kMaxLinkHops = 40; // as the system's own limit for chains of links

// The staging folder inside the target: this prefix and six characters. A killed unpacking leaves one,
// which the next unpacking into that folder removes once it has been untouched for a while.
const QString kStagePrefix = QStringLiteral(".unpacking-");
constexpr int kStageNameLength = 17;
constexpr int kStaleStageSecs = 600;

bool isStageName(const QString &name) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive; // as the file system compares names
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return name.size() == kStageNameLength && name.startsWith(kStagePrefix, cs);
}

void removeStaleStages(const QString &root) {
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleStageSecs);
    const QFileInfoList folders =
        QDir(root).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders) {
        std::error_code ec;
        if (isStageName(folder.fileName()) && folder.lastModified().toUTC() < before)
            fs::remove_all(host::nativePath(folder.absoluteFilePath()), ec); // removes links, never what they point to
    }
}

QString archiveError(archive *a) {
    const char *text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown archive error");
}

QString sizeText(qint64 bytes) {
    if (bytes < (1 << 20))
        return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KB");
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// A .tar.gz is read through `gzip`, which inflates it and checks its trailers; a zip straight from the file.
ReadArchive openForReading(const QString &path, GzipStream *gzip, QString *error) {
    ReadArchive reader(archive_read_new(), archive_read_free);
    const ArchiveFormat format = archiveFormat(path);
    switch (format) {
    case ArchiveFormat::Zip:
        archive_read_support_format_zip(reader.get());
        break;
    case ArchiveFormat::TarGz:
        archive_read_support_format_tar(reader.get());
        break;
    case ArchiveFormat::Unknown:
        *error = QStringLiteral("%1 is neither a .zip nor a .tar.gz archive").arg(QFileInfo(path).fileName());
        return ReadArchive(nullptr, archive_read_free);
    }
    // Opening a fifo or a device would wait for ever.
    const QFileInfo file(path);
    if (!file.exists() || file.isSymLink() || !file.isFile()) {
        *error = QStringLiteral("%1 is not a regular file").arg(path);
        return ReadArchive(nullptr, archive_read_free);
    }
    if (format == ArchiveFormat::TarGz) {
        if (!gzip->open(path, error))
            return ReadArchive(nullptr, archive_read_free);
        if (gzip->openArchive(reader.get()) != ARCHIVE_OK) {
            *error = gzip->problem().isEmpty() ? archiveError(reader.get()) : gzip->problem();
            return ReadArchive(nullptr, archive_read_free);
        }
        return reader;
    }
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), kBlock) != ARCHIVE_OK) {
        *error = archiveError(reader.get());
        return ReadArchive(nullptr, archive_read_free);
    }
    return reader;
}

// The same rule for every name from outside that becomes a path part: no "..", separator, drive or control
// character.
using host::splitPath;
bool isAbsolute(const QString &path) {
    return host::isAbsolutePath(path);
}
bool relativeParts(const QString &path, QStringList *parts) {
    return host::safeRelativeParts(path, parts);
}

// A symbolic link's text, read on its own from the folder of the link, must stay inside the target folder.
bool linkTextStaysInside(const QStringList &linkParts, const QString &text) {
    if (isAbsolute(text))
        return false;
    int depth = linkParts.size() - 1; // the link's own folder
    for (const QString &part : splitPath(text)) {
        if (part == QLatin1String(".."))
            --depth;
        else if (part != QLatin1String("."))
            ++depth;
        if (depth < 0)
            return false;
    }
    return true;
}

using host::nativePath;

// What an entry is, by the kinds the unpacking knows.
enum class Kind { Missing, Folder, File, Link, Other };

// The target folder as this archive leaves it: what is on disk, the entries staged so far, which replace it
// once the archive has been read whole, and the symbolic links of the archive, which are written only once
// every entry is known, laid over both.
class TargetModel {
public:
    struct Link {
        QStringList parts; // the link's path below the target
        QString text;      // what it points to
        QString name;      // the entry's name in the archive
        bool live = true;  // false once refused or replaced by a later entry
    };

    TargetModel(const QString &root, const QString &stage) : m_root(root), m_stage(stage) {}

    // Where an entry is written: below the staging folder.
    QString staged(const QStringList &parts) const { return below(m_stage, parts); }
    QString target(const QStringList &parts) const { return below(m_root, parts); }
    // Where what the path holds is now: staged, or still the target's own.
    QString current(const QStringList &parts) const {
        return kindAt(staged(parts)) != Kind::Missing ? staged(parts) : target(parts);
    }
    // Whether the path begins with a staging folder's name, which no entry may take: it is this unpacking's, or
    // one that a later unpacking removes.
    static bool inStage(const QStringList &parts) { return !parts.isEmpty() && isStageName(parts.first()); }

    // The kind as it will be, without following a link; a link's text in *text. A staged entry replaces the
    // target's, and a staged folder hides what lies below a file or link of the target in its place.
    Kind onDisk(const QStringList &parts, QString *text = nullptr) const {
        if (const Kind kind = kindAt(staged(parts), text); kind != Kind::Missing)
            return kind;
        for (int n = 1; n < parts.size(); ++n) {
            const QStringList folder = parts.mid(0, n);
            const Kind kind = kindAt(staged(folder));
            if (kind == Kind::Missing)
                break;
            if (kind != Kind::Folder || kindAt(target(folder)) != Kind::Folder)
                return Kind::Missing;
        }
        return kindAt(target(parts), text);
    }

    Link *pendingLink(const QStringList &parts) {
        const auto found = m_linkAt.constFind(key(parts));
        if (found == m_linkAt.constEnd() || !m_links[*found].live)
            return nullptr;
        return &m_links[*found];
    }

    // The first of the path's folders that is a symbolic link (of this archive or on disk), or empty.
    QString linkOnTheWay(const QStringList &parts) {
        for (int n = 1; n < parts.size(); ++n) {
            const QStringList folder = parts.mid(0, n);
            const QString folderKey = key(folder);
            if (m_realFolders.contains(folderKey))
                continue;
            const Kind kind = onDisk(folder);
            if (pendingLink(folder) || kind == Kind::Link)
                return folder.join(QLatin1Char('/'));
            // A real folder stays so while no later entry replaces it: a link may not replace a folder.
            if (kind == Kind::Folder)
                m_realFolders.insert(folderKey);
        }
        return QString();
    }

    // A later entry of the same path replaces an earlier link.
    void replaced(const QStringList &parts) {
        if (Link *link = pendingLink(parts))
            link->live = false;
        m_realFolders.remove(key(parts));
    }

    void addLink(const QStringList &parts, const QString &text, const QString &name) {
        replaced(parts);
        m_linkAt.insert(key(parts), m_links.size());
        m_links.push_back(Link{parts, text, name});
    }

    std::vector<Link> &links() { return m_links; }

    // Why the link, followed through every link of the archive as it will be and of the disk, leads
    // outside the target folder; empty when it stays inside.
    QString leavesTarget(const Link &link) {
        QStringList at = link.parts.mid(0, link.parts.size() - 1);
        QStringList todo = splitPath(link.text);
        bool missing = false; // below a path that does not exist, ".." cannot be known to stay inside
        int hops = 0;
        while (!todo.isEmpty()) {
            const QString part = todo.takeFirst();
            if (part == QLatin1String("."))
                continue;
            if (part == QLatin1String("..")) {
                if (at.isEmpty())
                    return QStringLiteral("symbolic link to %1 leads outside the folder").arg(link.text);
                if (missing)
                    return QStringLiteral("symbolic link to %1 climbs out of %2, which does not exist")
                        .arg(link.text, at.join(QLatin1Char('/')));
                at.removeLast();
                continue;
            }
            const QStringList next = at + QStringList{part};
            if (missing) {
                at = next;
                continue;
            }
            QString text;
            Kind kind = Kind::Link;
            if (const Link *other = pendingLink(next))
                text = other->text;
            else
                kind = onDisk(next, &text);
            if (kind != Kind::Link) {
                at = next;
                missing = kind != Kind::Folder;
                continue;
            }
            if (++hops > kMaxLinkHops)
                return QStringLiteral("symbolic link to %1 goes round a chain of links").arg(link.text);
            if (isAbsolute(text))
                return QStringLiteral("symbolic link to %1 leads through %2 to %3")
                    .arg(link.text, next.join(QLatin1Char('/')), text);
            todo = splitPath(text) + todo;
        }
        return QString();
    }

private:
    static QString below(const QString &root, const QStringList &parts) {
        return parts.isEmpty() ? root : root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    }

    static Kind kindAt(const QString &path, QString *text = nullptr) {
        std::error_code ec;
        const fs::path at = nativePath(path);
        switch (fs::symlink_status(at, ec).type()) {
        case fs::file_type::not_found:
        case fs::file_type::none:
            return Kind::Missing;
        case fs::file_type::directory:
            return Kind::Folder;
        case fs::file_type::regular:
            return Kind::File;
        case fs::file_type::symlink:
            if (text)
                *text = host::fromNativePath(fs::read_symlink(at, ec));
            return Kind::Link;
        default:
            return Kind::Other;
        }
    }

    // Names as the file system compares them.
    static QString key(const QStringList &parts) {
        const QString joined = parts.join(QLatin1Char('/'));
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
        return joined.toCaseFolded();
#else
        return joined;
#endif
    }

    QString m_root, m_stage;
    std::vector<Link> m_links;
    QHash<QString, size_t> m_linkAt;
    QSet<QString> m_realFolders;
};

QString typeName(unsigned type) {
    switch (type) {
    case AE_IFIFO:
        return QStringLiteral("fifo");
    case AE_IFCHR:
        return QStringLiteral("character device");
    case AE_IFBLK:
        return QStringLiteral("block device");
    case AE_IFSOCK:
        return QStringLiteral("socket");
    default:
        return QStringLiteral("special file");
    }
}

// Writes the entries that passed the checks, with the system's own calls, which apply the umask themselves:
// libarchive's disk writer sets the process's umask to 0 and back for every entry, and a file made or a
// program started by another thread meanwhile would get no umask at all.
class DiskWriter {
public:
    explicit DiskWriter(unsigned umask) : m_umask(umask) {}

    // Each returns why it failed, or empty.
    QString folder(const QString &path, unsigned mode) {
        std::error_code ec;
        const fs::path at = nativePath(path);
        if (fs::symlink_status(at, ec).type() == fs::file_type::directory)
            return QString();
        if (QString why = makeRoom(path); !why.isEmpty())
            return why;
        fs::create_directory(at, ec);
        // The owner keeps the right to write into it: later entries go there, and a second run replaces them.
        if (!ec)
            fs::permissions(at, fs::perms((mode & 0777u) | 0700u) & ~fs::perms(m_umask), ec);
        return ec ? QString::fromStdString(ec.message()) : QString();
    }

    QString beginFile(const QString &path, unsigned mode) {
        if (QString why = makeRoom(path); !why.isEmpty())
            return why;
        m_file.setFileName(path);
        m_mode = mode;
        m_end = 0;
        // A new file only: nothing that appeared in its place meanwhile is followed.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return m_file.errorString();
        return QString();
    }

    QString block(const void *data, size_t size, qint64 offset) {
        if (m_file.pos() != offset && !m_file.seek(offset))
            return m_file.errorString();
        // A short write says nothing; the next one tells why (a full disk).
        for (qint64 done = 0; done < qint64(size);) {
            const qint64 n = m_file.write(static_cast<const char *>(data) + done, qint64(size) - done);
            if (n <= 0)
                return m_file.errorString();
            done += n;
        }
        m_end = std::max(m_end, offset + qint64(size));
        return QString();
    }

    QString endFile(qint64 length, const QDateTime &modified) {
        std::error_code ec;
        bool ok = m_end >= length || m_file.resize(length); // a hole at the end of a sparse entry
        if (ok && modified.isValid())
            m_file.setFileTime(modified, QFileDevice::FileModificationTime);
        m_file.close();
        ok = ok && m_file.error() == QFileDevice::NoError;
        const QString why = ok ? QString() : m_file.errorString();
        if (ok)
            fs::permissions(nativePath(m_file.fileName()), fs::perms(m_mode & 0777u) & ~fs::perms(m_umask), ec);
        if (!ok)
            QFile::remove(m_file.fileName());
        return ok ? (ec ? QString::fromStdString(ec.message()) : QString()) : why;
    }

    // The file being written goes: the unpacking stopped in its middle.
    void abandonFile() {
        m_file.close();
        QFile::remove(m_file.fileName());
    }

    // `published` is where the link goes once published: what it points to may be staged or there.
    QString symlink(const QString &path, const QString &text, const QString &published) {
        if (QString why = makeRoom(path); !why.isEmpty())
            return why;
        std::error_code ec;
#ifdef Q_OS_WIN
        // Windows tells links to folders from links to files.
        if (fs::is_directory(nativePath(path).parent_path() / nativePath(text), ec) ||
            fs::is_directory(nativePath(published).parent_path() / nativePath(text), ec))
            fs::create_directory_symlink(nativePath(text), nativePath(path), ec);
        else
#else
        Q_UNUSED(published)
#endif
            fs::create_symlink(nativePath(text), nativePath(path), ec);
        return ec ? QString::fromStdString(ec.message()) : QString();
    }

    QString hardlink(const QString &path, const QString &target) {
        std::error_code ec;
        if (fs::equivalent(nativePath(path), nativePath(target), ec))
            return QString(); // already the same file
        if (QString why = makeRoom(path); !why.isEmpty())
            return why;
        fs::create_hard_link(nativePath(target), nativePath(path), ec);
        return ec ? QString::fromStdString(ec.message()) : QString();
    }

private:
    // Existing files are overwritten: a file or link in the entry's place is removed, so is an empty folder.
    static QString makeRoom(const QString &path) {
        std::error_code ec;
        const fs::path at = nativePath(path);
        fs::create_directories(at.parent_path(), ec);
        if (ec)
            return QString::fromStdString(ec.message());
        const fs::file_type type = fs::symlink_status(at, ec).type();
        if (type == fs::file_type::not_found)
            return QString();
        if (!fs::remove(at, ec) || ec)
            return type == fs::file_type::directory ? QStringLiteral("a folder is in the way")
                                                    : QString::fromStdString(ec.message());
        return QString();
    }

    QFile m_file;
    unsigned m_mode = 0;
    qint64 m_end = 0; // of what was written
    unsigned m_umask;
};

class Unpacker {
public:
    // Owners and the set-id and sticky bits are not restored; entries are staged below the staging folder, an
    // absolute path, by checked parts only. `gzip` is the stream the reader reads, for a tar.gz.
    Unpacker(archive *reader, GzipStream *gzip, const QString &root, const QString &stage, const UnpackOptions &options,
             qint64 archiveSize)
        : m_reader(reader), m_gzip(gzip), m_writer(processUmask()), m_model(root, stage), m_options(options),
          m_ceiling(options.maxBytes >= 0 ? options.maxBytes : kUnpackLimit.maxBytes),
          m_bombBytes(std::max<qint64>(archiveSize, 0) * kUnpackLimit.bombRatio),
          m_free(options.freeBytes >= 0 ? options.freeBytes : QStorageInfo(root).bytesAvailable()),
          m_archiveSize(archiveSize), m_root(root), m_stage(stage) {}

    // A damaged archive or a cancel leaves the target as it was; a stop at a limit publishes the entries
    // before it, and an archive read whole publishes every entry that passed the checks.
    UnpackResult run() {
        archive_entry *entry = nullptr;
        int status;
        while ((status = archive_read_next_header(m_reader, &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
            if (stopRequested() || !unpackEntry(entry))
                break;
        }
        if (status == ARCHIVE_EOF && m_gzip && !m_gzip->finish([this] { return stopRequested(); }) &&
            !m_result.cancelled)
            readFailed();
        else if (status != ARCHIVE_EOF && m_result.error.isEmpty())
            readFailed();
        if (m_damaged || m_result.cancelled)
            return m_result;
        if (m_result.error.isEmpty())
            writeLinks();
        publish(nativePath(m_stage), nativePath(m_root), {});
        if (!m_result.error.isEmpty())
            return m_result;
        if (!m_failures.isEmpty()) {
            m_result.error = QStringLiteral("entries not written: ") + m_failures.join(QStringLiteral(", "));
            return m_result;
        }
        m_result.ok = true;
        return m_result;
    }

    bool published() const { return m_published; }

private:
    bool stopRequested() {
        if ((m_options.cancel && m_options.cancel->load()) || QThread::currentThread()->isInterruptionRequested()) {
            m_result.cancelled = true;
            m_result.error = QStringLiteral("cancelled");
            return true;
        }
        return false;
    }

    void refuse(const QString &name, const QString &reason) {
        m_result.refused << name;
        m_failures << QStringLiteral("%1 (%2)").arg(name, reason);
    }

    // The archive could not be read to its end, or its gzip stream is damaged: the gzip reader's reason
    // first, as the tar reader only sees the stream end early.
    void readFailed() {
        m_damaged = true;
        m_result.error = m_gzip && !m_gzip->problem().isEmpty() ? m_gzip->problem() : archiveError(m_reader);
    }

    // Moves the staged entries into the target: a folder into a folder of the target entry by entry, anything
    // else in one step, replacing what is there.
    void publish(const fs::path &from, const fs::path &to, const QStringList &parts) {
        std::error_code ec;
        for (auto it = fs::directory_iterator(from, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const QString name = host::fromNativePath(it->path().filename());
            const QStringList path = parts + QStringList{name};
            const fs::path there = to / it->path().filename();
            std::error_code status;
            const fs::file_type staged = it->symlink_status(status).type();
            const fs::file_type present = fs::symlink_status(there, status).type();
            if (staged == fs::file_type::directory && present == fs::file_type::directory) {
                publish(it->path(), there, path);
                continue;
            }
            std::error_code done;
            // A folder of the target gives way only when empty, as when unpacked in place.
            if (present == fs::file_type::directory && !fs::remove(there, done)) {
                refuse(path.join(QLatin1Char('/')), QStringLiteral("a folder is in the way"));
                continue;
            }
            // A file takes the place of a file or link in one step; a folder needs the place emptied first.
            if (staged == fs::file_type::directory && present != fs::file_type::not_found)
                fs::remove(there, done);
            fs::rename(it->path(), there, done);
            if (done)
                refuse(path.join(QLatin1Char('/')), QString::fromStdString(done.message()));
            else
                m_published = true;
        }
    }

    // Why the entry may not be written, or empty; *parts gets its checked path.
    QString unsafeReason(archive_entry *entry, QStringList *parts) {
        const char *rawPath = archive_entry_pathname(entry);
        if (!rawPath || !relativeParts(QFile::decodeName(rawPath), parts))
            return QStringLiteral("path outside the folder");
        if (TargetModel::inStage(*parts))
            return QStringLiteral("name of the unpacking's staging folder");
        if (const QString link = m_model.linkOnTheWay(*parts); !link.isEmpty())
            return QStringLiteral("path goes through the symbolic link %1").arg(link);
        const unsigned type = archive_entry_filetype(entry);
        if (parts->isEmpty() && (type != AE_IFDIR || archive_entry_hardlink(entry)))
            return QStringLiteral("entry without a name");
        if (const char *hardlink = archive_entry_hardlink(entry)) {
            const QString text = QFile::decodeName(hardlink);
            QStringList linkParts;
            if (!relativeParts(text, &linkParts) || linkParts.isEmpty())
                return QStringLiteral("hard link to %1").arg(text);
            if (!m_model.linkOnTheWay(linkParts).isEmpty() || m_model.pendingLink(linkParts) ||
                m_model.onDisk(linkParts) != Kind::File)
                return QStringLiteral("hard link to %1, which is not a regular file of the folder").arg(text);
        } else if (type == AE_IFLNK) {
            const QString text = QFile::decodeName(archive_entry_symlink(entry));
            if (!linkTextStaysInside(*parts, text))
                return QStringLiteral("symbolic link to %1").arg(text);
            if (m_model.onDisk(*parts) == Kind::Folder)
                return QStringLiteral("symbolic link would replace the folder %1").arg(parts->join(QLatin1Char('/')));
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            return typeName(type);
        }
        return QString();
    }

    // False when the unpacking must stop.
    bool unpackEntry(archive_entry *entry) {
        const QString name = QFile::decodeName(archive_entry_pathname(entry));
        QStringList parts;
        if (const QString unsafe = unsafeReason(entry, &parts); !unsafe.isEmpty()) {
            refuse(name, unsafe);
            return true;
        }
        const bool hardlink = archive_entry_hardlink(entry) != nullptr;
        if (!hardlink && archive_entry_filetype(entry) == AE_IFLNK) {
            m_model.addLink(parts, QFile::decodeName(archive_entry_symlink(entry)), name);
            return true;
        }
        if (parts.isEmpty())
            return true; // the target folder itself
        m_model.replaced(parts);
        if (!hardlink && archive_entry_size_is_set(entry) && !withinLimits(archive_entry_size(entry)))
            return false;
        const QString path = m_model.staged(parts);
        const unsigned mode = unsigned(archive_entry_perm(entry));
        if (hardlink) {
            QStringList target;
            relativeParts(QFile::decodeName(archive_entry_hardlink(entry)), &target);
            if (const QString why = m_writer.hardlink(path, m_model.current(target)); !why.isEmpty())
                refuse(name, why);
            return true;
        }
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            if (const QString why = m_writer.folder(path, mode); !why.isEmpty())
                refuse(name, why);
            return true;
        }
        if (const QString why = m_writer.beginFile(path, mode); !why.isEmpty()) {
            refuse(name, why);
            return true;
        }
        const void *block;
        size_t size;
        la_int64_t offset;
        qint64 end = 0; // a sparse entry counts by its length, not by what it fills
        int copied;
        while ((copied = archive_read_data_block(m_reader, &block, &size, &offset)) == ARCHIVE_OK) {
            if (const QString why = m_writer.block(block, size, offset); !why.isEmpty()) {
                m_writer.abandonFile();
                refuse(name, why);
                return skipData();
            }
            end = std::max<qint64>(end, offset + qint64(size));
            if (m_options.progress)
                m_options.progress(m_unpacked + end, m_gzip ? m_gzip->bytesRead() : archive_filter_bytes(m_reader, -1));
            if (stopRequested() || !withinLimits(end)) {
                m_writer.abandonFile();
                return false;
            }
        }
        if (copied != ARCHIVE_EOF) {
            readFailed();
            m_writer.abandonFile();
            return false;
        }
        m_unpacked += end;
        const qint64 length = archive_entry_size_is_set(entry) ? std::max<qint64>(end, archive_entry_size(entry)) : end;
        const QDateTime modified = archive_entry_mtime_is_set(entry)
                                       ? QDateTime::fromSecsSinceEpoch(archive_entry_mtime(entry), Qt::UTC)
                                       : QDateTime();
        if (const QString why = m_writer.endFile(length, modified); !why.isEmpty())
            refuse(name, why);
        return true;
    }

    // The rest of an entry not written; false when the archive cannot be read on.
    bool skipData() {
        if (archive_read_data_skip(m_reader) == ARCHIVE_OK)
            return true;
        readFailed();
        return false;
    }

    // False, with the reason, when the entry's bytes so far would take the unpacked size past a limit.
    bool withinLimits(qint64 entryBytes) {
        const qint64 total = m_unpacked + entryBytes;
        // The lower bound is the one that stops it: a lowered ceiling can come before the bomb's.
        if (total > m_bombBytes && m_bombBytes < m_ceiling) {
            m_result.error =
                QStringLiteral("unpacking stopped: the contents pass %1, %2 times the archive's %3, "
                               "which no real archive packs: a compression bomb")
                    .arg(sizeText(m_bombBytes), QString::number(kUnpackLimit.bombRatio), sizeText(m_archiveSize));
            return false;
        }
        if (total > m_ceiling) {
            m_result.error =
                QStringLiteral("unpacking stopped: the contents pass %1, the most any archive may unpack to")
                    .arg(sizeText(m_ceiling));
            return false;
        }
        if (m_free >= 0 && total > m_free) {
            m_result.error =
                QStringLiteral("unpacking stopped: the contents pass the %1 free on the disk").arg(sizeText(m_free));
            return false;
        }
        return true;
    }

    // The links, once every entry is known: each must stay inside through the links that are written
    // with it; refusing one changes what the others lead through, so the check runs until none changes.
    void writeLinks() {
        std::vector<TargetModel::Link> &links = m_model.links();
        for (bool changed = true; changed;) {
            changed = false;
            for (TargetModel::Link &link : links) {
                if (!link.live)
                    continue;
                const QString reason = m_model.leavesTarget(link);
                if (!reason.isEmpty()) {
                    link.live = false;
                    refuse(link.name, reason);
                    changed = true;
                }
            }
        }
        for (TargetModel::Link &link : links) {
            if (!link.live)
                continue;
            // On a file system that ignores case, a folder of another spelling may have taken the place.
            if (m_model.onDisk(link.parts) == Kind::Folder) {
                refuse(
                    link.name,
                    QStringLiteral("symbolic link would replace the folder %1").arg(link.parts.join(QLatin1Char('/'))));
                continue;
            }
            if (const QString why = m_writer.symlink(m_model.staged(link.parts), link.text, m_model.target(link.parts));
                !why.isEmpty())
                refuse(link.name, why);
        }
    }

    archive *m_reader;
    GzipStream *m_gzip;
    DiskWriter m_writer;
    TargetModel m_model;
    const UnpackOptions &m_options;
    const qint64 m_ceiling, m_bombBytes, m_free, m_archiveSize;
    const QString m_root, m_stage;
    qint64 m_unpacked = 0;
    bool m_damaged = false;   // read errors: nothing is published
    bool m_published = false; // something of the stage reached the target
    QStringList m_failures;
    UnpackResult m_result;
};

} // namespace

ArchiveFormat archiveFormat(const QString &fileName) {
    if (fileName.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        return ArchiveFormat::Zip;
    if (fileName.endsWith(QLatin1String(".tar.gz"), Qt::CaseInsensitive) ||
        fileName.endsWith(QLatin1String(".tgz"), Qt::CaseInsensitive))
        return ArchiveFormat::TarGz;
    return ArchiveFormat::Unknown;
}

qint64 unpackLimitFor(qint64 archiveSize, const UnpackLimit &limit) {
    return std::min(limit.maxBytes, std::max<qint64>(archiveSize, 0) * limit.bombRatio);
}

unsigned processUmask() {
#ifdef Q_OS_UNIX
    static const unsigned mask = [] {
        // Linux tells it without changing it; elsewhere it is set and restored, once.
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                bool ok = false;
                const unsigned value = line.startsWith("Umask:") ? line.mid(6).trimmed().toUInt(&ok, 8) : 0;
                if (ok)
                    return value;
            }
        }
        const mode_t old = ::umask(0);
        ::umask(old);
        return unsigned(old);
    }();
    return mask;
#else
    return 0;
#endif
}

UnpackResult munzip(const QString &archivePath, const QString &targetFolder, const UnpackOptions &options) {
    UnpackResult result;
    const QString archiveFile = QFileInfo(archivePath).absoluteFilePath();
    GzipStream gzip;
    ReadArchive reader = openForReading(archiveFile, &gzip, &result.error);
    if (!reader)
        return result;
    // The folders made here go again when nothing reaches them: a damaged release leaves nothing that
    // looks installed.
    const QString wanted = QFileInfo(targetFolder).absoluteFilePath();
    QString made; // the outermost folder made, empty when the target was there
    for (QString up = wanted; !QFileInfo::exists(up) && QFileInfo(up).path() != up; up = QFileInfo(up).path())
        made = up;
    if (!QDir().mkpath(targetFolder)) {
        result.error = QStringLiteral("cannot create the folder %1").arg(targetFolder);
        return result;
    }
    // Entries are written below the folder's canonical path, so the process's working folder is never
    // changed; links on the way to the folder itself are the user's own choice.
    const QString root = QFileInfo(targetFolder).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        result.error = QStringLiteral("cannot enter the folder %1").arg(targetFolder);
        return result;
    }
    // Staged inside the target, on its file system, so that publishing is a rename.
    removeStaleStages(root);
    QTemporaryDir stage(root + QLatin1Char('/') + kStagePrefix + QStringLiteral("XXXXXX"));
    if (!stage.isValid()) {
        result.error = QStringLiteral("cannot write into the folder %1: %2").arg(targetFolder, stage.errorString());
        return result;
    }
    stage.setAutoRemove(false);
    const bool tarGz = archiveFormat(archiveFile) == ArchiveFormat::TarGz;
    Unpacker unpacker(reader.get(), tarGz ? &gzip : nullptr, root, stage.path(), options,
                      QFileInfo(archiveFile).size());
    result = unpacker.run();
    std::error_code ec;
    fs::remove_all(nativePath(stage.path()), ec); // removes links, never what they point to
    if (!result.ok && !made.isEmpty() && !unpacker.published()) {
        for (QString up = wanted; QDir().rmdir(up) && up != made;)
            up = QFileInfo(up).path();
    }
    return result;
}

bool getziprootdir(const QString &archivePath, QString *topFolder, QString *error) {
    GzipStream gzip;
    ReadArchive reader = openForReading(archivePath, &gzip, error);
    if (!reader)
        return false;
    QStringList folders;
    QString firstEntry;
    archive_entry *entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
        const QString path = QFile::decodeName(archive_entry_pathname(entry));
        const QString first = path.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
        if (firstEntry.isEmpty())
            firstEntry = first;
        if (archive_entry_filetype(entry) == AE_IFDIR && !first.isEmpty() && !folders.contains(first))
            folders << first;
        archive_read_data_skip(reader.get());
    }
    if (status != ARCHIVE_EOF) {
        *error = archiveError(reader.get());
        return false;
    }
    *topFolder = folders.isEmpty() ? firstEntry : folders.last();
    if (topFolder->isEmpty() || *topFolder == QLatin1String("..") || *topFolder == QLatin1String(".")) {
        *error = QStringLiteral("the archive has no top folder");
        return false;
    }
    return true;
}

} // namespace install
