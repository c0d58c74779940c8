#pragma once

// Unpacking of the downloaded archives (zip, gzip-compressed tar) with libarchive.

#include <QString>
#include <QStringList>

namespace install {

enum class ArchiveFormat { Unknown, Zip, TarGz };

// The format the archive's name gives: ".zip", ".tar.gz" (or ".tgz").
ArchiveFormat archiveFormat(const QString &fileName);

struct UnpackResult {
    bool ok = false;
    QString error;
    QStringList refused; // entries not written because they would land outside the target folder
};

// Unpacks the archive into targetFolder (created when missing; existing files are overwritten). Entries with
// "..", absolute paths, and links pointing outside the folder are not written; any such entry, or any entry
// that could not be written, makes the result a failure naming them.
UnpackResult munzip(const QString &archivePath, const QString &targetFolder);

// The archive's top folder: the first path component of its folder entries, the last one collected in
// archive order; without folder entries, the first component of the first entry. False when there is none.
bool getziprootdir(const QString &archivePath, QString *topFolder, QString *error);

} // namespace install
