#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testing {

bool writeTestFile(const QString &path, const QByteArray &data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readTestFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList folderTree(const QString &folder, bool withContents) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString line = QDir(folder).relativeFilePath(path);
        if (withContents && QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            line += QLatin1Char('=') + QString::fromLatin1(readTestFile(path).toBase64());
        found << line;
    }
    found.sort();
    return found;
}

QByteArray sectorDump(int tracks, int sides, int sectorsPerTrack, int density, bool block0) {
    const int sectors = tracks * sides * sectorsPerTrack;
    QByteArray image(sectors * 256, '\0');
    if (block0) {
        image.replace(0, 10, "BRAMBIX   ");
        image[0x0A] = char(sectors >> 8);
        image[0x0B] = char(sectors & 0xFF);
        image[0x0C] = char(sectorsPerTrack);
        image.replace(0x0D, 3, "DSK");
        image[0x10] = ' ';
        image[0x11] = char(tracks);
        image[0x12] = char(sides);
        image[0x13] = char(density);
        image[0x38] = 0x03; // sectors 0 and 1 in use
    }
    return image;
}

} // namespace testing
