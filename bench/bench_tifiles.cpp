// 127 small files (the file index's limit) put onto an empty DSDD disk in one change and taken off it again as
// TIFILES files, against reading and writing the same bytes as plain files. Adding: each host file read and
// judged, then changeDisk on the real disk file (read, checked, written whole, read back). Extracting: the disk
// read, each file found and written out. The plain side reads the host files and writes the disk's bytes,
// then reads the disk and writes the files' bytes. Medians; the target is each under 100 ms.
//
//     bench/bench_tifiles [ROUNDS]
#include "host/files.h"
#include "media/ti_disk.h"
#include "media/ti_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int fileCount = 127;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(const QElapsedTimer &timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

QByteArray plainRead(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool plainWrite(const QString &path, const QByteArray &data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 11;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in")), out = dir.filePath(QStringLiteral("out")),
                  plainOut = dir.filePath(QStringLiteral("plain"));
    QDir().mkpath(in);
    QDir().mkpath(out);
    QDir().mkpath(plainOut);
    const QString disk = dir.filePath(QStringLiteral("disk.dsk")),
                  plainDisk = dir.filePath(QStringLiteral("plain.dsk"));

    // Programs of 100 bytes to 2 KiB: 1 to 8 sectors each, some 570 sectors in all.
    QRandomGenerator random(41);
    QStringList paths;
    qint64 bytes = 0;
    for (int i = 0; i < fileCount; ++i) {
        QByteArray data(100 + int(random.bounded(1948)), Qt::Uninitialized);
        for (char &c : data)
            c = char(random.bounded(256));
        data[0] = 0; // no text
        const QString path = QStringLiteral("%1/prog%2.bin").arg(in).arg(i, 3, 10, QLatin1Char('0'));
        if (!plainWrite(path, data))
            return 1;
        paths << path;
        bytes += data.size();
    }
    media::NewDiskFormat dsdd;
    for (const media::NewDiskFormat &f : media::newDiskFormats())
        if (f.name == QLatin1String("DSDD"))
            dsdd = f;

    std::vector<double> add, extract, plainAdd, plainExtract;
    for (int round = 0; round < rounds; ++round) {
        if (!media::writeNewDisk(disk, dsdd, QStringLiteral("BENCH"), true).ok)
            return 1;

        QElapsedTimer timer;
        timer.start();
        QList<media::TiFile> files;
        for (const QString &path : qAsConst(paths)) {
            const media::HostFileRead read = media::readHostFile(path, media::LongLines::Refuse, true);
            if (!read.file) {
                std::fprintf(stderr, "%s\n", qPrintable(read.error));
                return 1;
            }
            files << *read.file;
        }
        const media::DiskChange change = media::changeDisk(disk, [&files](const QByteArray &image) {
            return media::addFiles(image, files, media::OnExisting::Refuse);
        });
        add.push_back(msSince(timer));
        if (!change.ok || change.catalog.files.size() != fileCount) {
            std::fprintf(stderr, "adding failed: %s\n", qPrintable(change.error));
            return 1;
        }

        timer.start();
        QString error;
        const std::optional<QByteArray> image = host::readRegularFile(disk, 2 << 20, &error);
        if (!image)
            return 1;
        QList<QPair<QString, QByteArray>> extracted;
        for (const media::DiskFile &f : media::diskCatalog(*image).files) {
            const std::optional<media::TiFile> file = media::fileOnDisk(*image, f.name, &error);
            if (!file) {
                std::fprintf(stderr, "extracting failed: %s\n", qPrintable(error));
                return 1;
            }
            extracted.append({out + QLatin1Char('/') + media::hostNameFromTi(f.name), media::tiFilesBytes(*file)});
        }
        QStringList failures;
        if (host::writeWholeFiles(extracted, &failures) != fileCount) {
            std::fprintf(stderr, "extracting failed: %s\n", qPrintable(failures.join(QLatin1Char('\n'))));
            return 1;
        }
        extract.push_back(msSince(timer));

        // The same bytes as plain files: the host files read and a disk's worth written, then read and written
        // back out.
        timer.start();
        QByteArray whole;
        for (const QString &path : qAsConst(paths))
            whole += plainRead(path);
        whole = whole.leftJustified(int(dsdd.size()), '\0', true);
        if (!plainWrite(plainDisk, whole))
            return 1;
        plainAdd.push_back(msSince(timer));

        timer.start();
        const QByteArray back = plainRead(plainDisk);
        qint64 at = 0;
        for (int i = 0; i < fileCount; ++i) {
            const qint64 size = QFileInfo(paths.at(i)).size();
            if (!plainWrite(QStringLiteral("%1/%2").arg(plainOut).arg(i), back.mid(at, size)))
                return 1;
            at += size;
        }
        plainExtract.push_back(msSince(timer));
    }

    std::printf("%d files (%.0f KiB) onto an empty DSDD disk and off it, median of %d rounds:\n", fileCount,
                double(bytes) / 1024, rounds);
    std::printf("  add      brambix %7.2f ms   plain files %7.2f ms   ratio %5.1f   (target under 100 ms)\n",
                median(add), median(plainAdd), median(add) / median(plainAdd));
    std::printf("  extract  brambix %7.2f ms   plain files %7.2f ms   ratio %5.1f   (target under 100 ms)\n",
                median(extract), median(plainExtract), median(extract) / median(plainExtract));
    std::printf("  target %s\n", median(add) < 100 && median(extract) < 100 ? "met" : "missed");
    return 0;
}
