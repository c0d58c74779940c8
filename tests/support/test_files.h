#pragma once

// Small file helpers for tests.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace testing {

// Writes a file, creating its folder.
bool writeTestFile(const QString &path, const QByteArray &data);
// The file's bytes, or "<missing>" when it cannot be read.
QByteArray readTestFile(const QString &path);
// Every path below the folder, relative and sorted; links are listed, not followed. With contents, each
// file's path carries its bytes, so that any change shows.
QStringList folderTree(const QString &folder, bool withContents = false);
// The smallest CHD MAME opens: a version 5 header of an empty, uncompressed disk.
QByteArray emptyChd();
// A cartridge as MAME's loader takes it: a zip archive with one ROM and the layout.xml that names it.
bool writeTestCartridge(const QString &path);

// A TI disk image as a sector dump of 256-byte sectors; with `block0`, sector 0 is a volume information block
// that says so.
QByteArray sectorDump(int tracks, int sides, int sectorsPerTrack, int density, bool block0 = true);

// One file to put on a test disk: its descriptor's fields and where its data lies.
struct TiCluster {
    int start, length;
};
struct TiFile {
    QByteArray name;
    int flags = 0;
    int recordLength = 0;
    int sectors = 0; // allocated; the clusters' lengths add up to it unless a test wants otherwise
    int eof = 0;
    int records = 0; // level-3 count, stored little-endian
    QList<TiCluster> clusters;
};
TiFile tiFile(const QByteArray &name, int flags, int recordLength, int sectors, int eof, int records,
              QList<TiCluster> clusters);
// A big-endian word, as the TI disk structures hold them.
void setWord(QByteArray &image, int offset, int value);
// The sector marked in use in the volume block's allocation bitmap.
void markUsed(QByteArray &image, int sector);
// A disk of 40 tracks unless told (9 or 18 sectors per track, one or two sides) with the files' descriptors from
// sector 2 on, indexed in the order given, their sectors marked in the bitmap.
QByteArray diskWith(const QList<TiFile> &files, int sides = 2, int perTrack = 9, int tracks = 40);
// The sector dump `from` as a track dump `to`, made by Debian's floptool; its output in `output`.
bool convertToTrackDump(const QString &from, const QString &to, QString *output);

// Whether the process of this id has ended: gone, or a zombie waiting for whoever adopted it.
bool processGone(const QString &pid);

} // namespace testing
