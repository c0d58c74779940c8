#pragma once

// Archives made for tests with libarchive's writer: any entry path (also "../x" or "/abs"), folders,
// symbolic and hard links.

#include <QByteArray>
#include <QList>
#include <QString>

namespace testing {

struct TestEntry {
    enum Kind { File, Folder, Symlink, Hardlink };
    TestEntry(const QString &path, const QByteArray &data = QByteArray(), int mode = 0644, Kind kind = File,
              const QString &link = QString())
        : path(path), data(data), mode(mode), kind(kind), link(link) {}
    QString path;
    QByteArray data;
    int mode;
    Kind kind;
    QString link; // target of a link
};

// Zip for names ending in ".zip", gzip-compressed tar otherwise.
bool writeTestArchive(const QString &path, const QList<TestEntry> &entries);

} // namespace testing
