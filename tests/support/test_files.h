#pragma once

// Small file helpers for tests.

#include <QByteArray>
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
// A TI disk image as a sector dump of 256-byte sectors; with `block0`, sector 0 is a volume information block
// that says so.
QByteArray sectorDump(int tracks, int sides, int sectorsPerTrack, int density, bool block0 = true);

} // namespace testing
