#pragma once

// Archives made for tests with libarchive's writer: any entry path (also "../x" or "/abs"), folders,
// symbolic and hard links.

#include <QByteArray>
#include <QList>
#include <QString>

namespace testing {

struct TestEntry {
    enum Kind { File, Folder, Symlink, Hardlink, Fifo, CharDevice, BlockDevice };
    TestEntry(const QString &path, const QByteArray &data = QByteArray(), int mode = 0644, Kind kind = File,
              const QString &link = QString())
        : path(path), data(data), mode(mode), kind(kind), link(link) {}
    QString path;
    QByteArray data;
    int mode;
    Kind kind;
    QString link; // target of a link
};

// Zip for names ending in ".zip", 7-Zip for ".7z" (as MAME reads ROM sets), gzip-compressed tar otherwise.
bool writeTestArchive(const QString &path, const QList<TestEntry> &entries);

// The same made by the real tools from files laid out on disk in entry order: `zip --symlinks` for names
// ending in ".zip", `tar -czf` otherwise. Files, folders and symbolic links only; a path may pass through
// a link laid out before it. False with the tool's complaint in *error.
bool writeToolArchive(const QString &path, const QList<TestEntry> &entries, QString *error);

// A gzip-compressed tar made by Python's tarfile, which writes any entry kind (fifos, device nodes) without
// making it on disk. Device entries are /dev/null's numbers (1, 3).
bool writePythonTar(const QString &path, const QList<TestEntry> &entries, QString *error);

} // namespace testing
