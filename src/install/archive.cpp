#include "install/archive.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace install {
namespace {

using ReadArchive = std::unique_ptr<archive, int (*)(archive *)>;

constexpr size_t kBlock = 1 << 20;

QString archiveError(archive *a) {
    const char *text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown archive error");
}

ReadArchive openForReading(const QString &path, QString *error) {
    ReadArchive reader(archive_read_new(), archive_read_free);
    switch (archiveFormat(path)) {
    case ArchiveFormat::Zip:
        archive_read_support_format_zip(reader.get());
        break;
    case ArchiveFormat::TarGz:
        archive_read_support_filter_gzip(reader.get());
        archive_read_support_format_tar(reader.get());
        break;
    case ArchiveFormat::Unknown:
        *error = QStringLiteral("%1 is neither a .zip nor a .tar.gz archive").arg(QFileInfo(path).fileName());
        return ReadArchive(nullptr, archive_read_free);
    }
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), kBlock) != ARCHIVE_OK) {
        *error = archiveError(reader.get());
        return ReadArchive(nullptr, archive_read_free);
    }
    return reader;
}

// Path components after removing "." and empty ones; false when the path is absolute or climbs with "..".
bool relativeParts(const QString &path, QStringList *parts) {
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')) ||
        (path.size() > 1 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':')))
        return false;
    parts->clear();
    for (const QString &part : path.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return false;
        if (part != QLatin1String("."))
            *parts << part;
    }
    return true;
}

// A symbolic link's target, seen from the folder of the link, must stay inside the target folder.
bool linkStaysInside(const QStringList &linkParts, const QString &target) {
    if (target.startsWith(QLatin1Char('/')) || target.startsWith(QLatin1Char('\\')))
        return false;
    int depth = linkParts.size() - 1; // the link's own folder
    for (const QString &part : target.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            --depth;
        else if (part != QLatin1String("."))
            ++depth;
        if (depth < 0)
            return false;
    }
    return true;
}

// Why an entry may not be written, or empty when it may.
QString unsafeReason(archive_entry *entry) {
    const char *rawPath = archive_entry_pathname(entry);
    QStringList parts;
    if (!rawPath || !relativeParts(QString::fromUtf8(rawPath), &parts))
        return QStringLiteral("path outside the folder");
    if (const char *hardlink = archive_entry_hardlink(entry)) {
        QStringList linkParts;
        if (!relativeParts(QString::fromUtf8(hardlink), &linkParts))
            return QStringLiteral("hard link to %1").arg(QString::fromUtf8(hardlink));
    }
    if (const char *symlink = archive_entry_symlink(entry)) {
        if (!linkStaysInside(parts, QString::fromUtf8(symlink)))
            return QStringLiteral("symbolic link to %1").arg(QString::fromUtf8(symlink));
    }
    return QString();
}

// The working folder for the life of the object: libarchive's checks then see the entries' own relative
// paths, and a symbolic link in the folder's own path does not count against them.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString &folder) : m_old(QDir::currentPath()), m_ok(QDir::setCurrent(folder)) {}
    ~WorkingFolder() { QDir::setCurrent(m_old); }
    bool ok() const { return m_ok; }

private:
    QString m_old;
    bool m_ok;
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

UnpackResult munzip(const QString &archivePath, const QString &targetFolder) {
    UnpackResult result;
    const QString archiveFile = QFileInfo(archivePath).absoluteFilePath();
    ReadArchive reader = openForReading(archiveFile, &result.error);
    if (!reader)
        return result;
    if (!QDir().mkpath(targetFolder)) {
        result.error = QStringLiteral("cannot create the folder %1").arg(targetFolder);
        return result;
    }
    WorkingFolder inside(targetFolder);
    if (!inside.ok()) {
        result.error = QStringLiteral("cannot enter the folder %1").arg(targetFolder);
        return result;
    }
    std::unique_ptr<archive, int (*)(archive *)> writer(archive_write_disk_new(), archive_write_free);
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS);
    QStringList failures;
    archive_entry *entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        const QString unsafe = unsafeReason(entry);
        if (!unsafe.isEmpty()) {
            result.refused << name;
            failures << QStringLiteral("%1 (%2)").arg(name, unsafe);
            continue;
        }
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN) {
            result.refused << name;
            failures << QStringLiteral("%1 (%2)").arg(name, archiveError(writer.get()));
            continue;
        }
        const void *block;
        size_t size;
        la_int64_t offset;
        int copied;
        while ((copied = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            if (archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_WARN) {
                copied = ARCHIVE_FATAL;
                failures << QStringLiteral("%1 (%2)").arg(name, archiveError(writer.get()));
                break;
            }
        }
        if (copied != ARCHIVE_EOF && copied != ARCHIVE_FATAL) {
            result.error = archiveError(reader.get());
            return result;
        }
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            failures << QStringLiteral("%1 (%2)").arg(name, archiveError(writer.get()));
    }
    if (status != ARCHIVE_EOF) {
        result.error = archiveError(reader.get());
        return result;
    }
    if (archive_write_close(writer.get()) < ARCHIVE_WARN)
        failures << archiveError(writer.get());
    if (!failures.isEmpty()) {
        result.error = QStringLiteral("entries not written: ") + failures.join(QStringLiteral(", "));
        return result;
    }
    result.ok = true;
    return result;
}

bool getziprootdir(const QString &archivePath, QString *topFolder, QString *error) {
    ReadArchive reader = openForReading(archivePath, error);
    if (!reader)
        return false;
    QStringList folders;
    QString firstEntry;
    archive_entry *entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
        const QString path = QString::fromUtf8(archive_entry_pathname(entry));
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
