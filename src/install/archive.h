#pragma once

// Unpacking of the downloaded archives (zip, gzip-compressed tar): read with libarchive, written with the
// system's own calls after every entry has been checked.

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace install {

enum class ArchiveFormat { Unknown, Zip, TarGz };

// The format the archive's name gives: ".zip", ".tar.gz" (or ".tgz").
ArchiveFormat archiveFormat(const QString &fileName);

// The most an archive may unpack to: a few megabytes of zeros can otherwise fill the disk. The ceiling is the
// limit; the ratio only tells a bomb. Text packs tightly (a tar.gz of thousands of small text files comes to
// 100 to 150 times its size), deflate at most about 1,030 times (long runs of one byte), so the ratio sits
// between the two.
struct UnpackLimit {
    qint64 maxBytes; // never more than this, whatever the archive
    int bombRatio;   // more than this many times the archive's own size is a bomb
};
constexpr UnpackLimit kUnpackLimit{qint64(4) << 30, 400};

// The limit for an archive of this size: the ceiling, or less where the ratio says bomb first.
qint64 unpackLimitFor(qint64 archiveSize, const UnpackLimit &limit = kUnpackLimit);

struct UnpackOptions {
    qint64 maxBytes = -1;                      // the ceiling for the entries; -1: kUnpackLimit's
    qint64 freeBytes = -1;                     // room on the target's disk; -1: asked of the disk
    const std::atomic<bool> *cancel = nullptr; // set from any thread to stop the unpacking
    // Called on the unpacking thread as data is written: bytes unpacked so far, bytes of the archive read.
    std::function<void(qint64 unpacked, qint64 read)> progress;
};

struct UnpackResult {
    bool ok = false;
    bool cancelled = false;
    QString error;
    QStringList refused; // entries not written because they are unsafe
};

// Unpacks the archive into targetFolder (created when missing; existing files are overwritten). Written
// are only regular files, folders and symbolic links whose every resolution, through any chain of links
// of this archive or already on disk, stays inside the folder; no entry is written through a link. Any
// other entry, or one that could not be written, makes the result a failure naming them. The unpacking
// stops, and fails, when the unpacked size passes the limit or the disk's free space, or when cancelled;
// the entry being written then is removed.
UnpackResult munzip(const QString &archivePath, const QString &targetFolder, const UnpackOptions &options = {});

// The process's umask, read once without changing it where the system allows (0 where there is none).
unsigned processUmask();

// The archive's top folder: the first path component of its folder entries, the last one collected in
// archive order; without folder entries, the first component of the first entry. False when there is none.
bool getziprootdir(const QString &archivePath, QString *topFolder, QString *error);

} // namespace install
