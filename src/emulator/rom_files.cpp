/*
 * Starts from a table of all wanted names and crosses off what each ROM path folder holds for each
 * set, in plain folders and in archives read through libarchive. What is left at the end is
 * missing; an empty table ends the search early.
 */
#include "emulator/rom_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace emulator {

namespace {

// Names of the files in a zip or 7z archive, in lower case and without folders; empty when unreadable.
QStringList archiveFiles(const QString &path) {
    QStringList files;
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    if (!reader)
        return files;
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_7zip(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), 16384) != ARCHIVE_OK)
        return files;
    archive_entry *entry = nullptr;
    // The loop ends at the end of the archive or at the first header that does not read cleanly;
    // names gathered until then are kept.
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
        if (archive_entry_filetype(entry) == AE_IFREG)
            files << QFile::decodeName(archive_entry_pathname(entry)).section(QLatin1Char('/'), -1).toLower();
        archive_read_data_skip(reader.get());
    }
    return files;
}

} // namespace

QStringList filesNotInSets(const QStringList &romPath, const QStringList &sets, const QStringList &files) {
    QHash<QString, QString> wanted; // lower case -> as MAME names the file
    for (const QString &file : files)
        wanted.insert(file.toLower(), file);
    for (const QString &folder : romPath) {
        for (const QString &set : sets) {
            const QString base = folder + QLatin1Char('/') + set;
            QStringList held;
            if (QFileInfo(base).isDir())
                for (const QString &name : QDir(base).entryList(QDir::Files))
                    held << name.toLower();
            // The folder and both archives add up: a set split between them counts as held.
            for (const char *suffix : {".zip", ".7z"})
                if (QFileInfo(base + QLatin1String(suffix)).isFile())
                    held << archiveFiles(base + QLatin1String(suffix));
            for (const QString &name : qAsConst(held))
                wanted.remove(name);
            if (wanted.isEmpty())
                return {};
        }
    }
    // The hash gives its values in no fixed order; sorting makes the answer repeatable.
    QStringList missing = wanted.values();
    missing.sort();
    return missing;
}

} // namespace emulator
