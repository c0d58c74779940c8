#include "support/test_archives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

namespace testing {

bool writeTestArchive(const QString &path, const QList<TestEntry> &entries) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    archive *a = archive_write_new();
    if (path.endsWith(QLatin1String(".zip"))) {
        archive_write_set_format_zip(a);
    } else {
        archive_write_add_filter_gzip(a);
        archive_write_set_format_pax_restricted(a);
    }
    bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const TestEntry &e : entries) {
        if (!ok)
            break;
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.toUtf8().constData());
        switch (e.kind) {
        case TestEntry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.data.size());
            break;
        case TestEntry::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case TestEntry::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.link.toUtf8().constData());
            break;
        case TestEntry::Hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.link.toUtf8().constData());
            break;
        }
        archive_entry_set_perm(entry, e.kind == TestEntry::Folder ? 0755 : e.mode);
        archive_entry_set_mtime(entry, 1700000000, 0);
        ok = archive_write_header(a, entry) == ARCHIVE_OK;
        if (ok && e.kind == TestEntry::File && !e.data.isEmpty())
            ok = archive_write_data(a, e.data.constData(), size_t(e.data.size())) == e.data.size();
        archive_entry_free(entry);
    }
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

} // namespace testing
