// "Add ROM Files" on a folder of 2,000 files of 4 KiB to 1 MiB, a tenth of them inside zips, against
// sha1sum over the same files as a child process: both read everything, Brambix hashing CRC-32 and SHA-1 in
// one pass and opening the archives. The sides alternate; the report gives medians and the speed ratio
// (goal: Brambix on one thread at least 0.95 of sha1sum's). The catalog is the installed MAME's when it answers.
//
//     bench/bench_roms [ROUNDS]
#include "roms/catalog.h"
#include "roms/identify.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int fileCount = 2000;
constexpr int filesPerZip = 10; // every tenth file's place holds a zip of this many
constexpr qint64 smallest = 4 << 10, largest = 1 << 20;

QByteArray randomBytes(QRandomGenerator &generator, qint64 size) {
    QByteArray bytes(int(size), Qt::Uninitialized);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), int(size / 4));
    return bytes;
}

// Sizes spread evenly on a log scale, as dumps of 4 KiB chips and of whole disks are both common.
qint64 randomSize(QRandomGenerator &generator) {
    const double t = generator.generateDouble();
    return qint64(std::exp(std::log(double(smallest)) + t * std::log(double(largest) / double(smallest)))) & ~3;
}

bool writeZip(const QString &path, const std::vector<QByteArray> &entries) {
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(writer.get());
    if (archive_write_open_filename(writer.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK)
        return false;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(entry.get(), QStringLiteral("entry%1.bin").arg(i).toUtf8().constData());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), entries[i].size());
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK ||
            archive_write_data(writer.get(), entries[i].constData(), size_t(entries[i].size())) < 0)
            return false;
    }
    return archive_write_close(writer.get()) == ARCHIVE_OK;
}

// The 2,000 files: loose ones, and every tenth place a zip of ten, counted among them.
bool makeFiles(const QString &folder) {
    QRandomGenerator generator(99);
    for (int i = 0; i < fileCount;) {
        const QString name = QStringLiteral("%1/%2/file%3").arg(folder).arg(i % 20).arg(i);
        QDir().mkpath(QFileInfo(name).absolutePath());
        if (i % (filesPerZip * 10) == 0 && i + filesPerZip <= fileCount) {
            std::vector<QByteArray> entries;
            for (int e = 0; e < filesPerZip; ++e)
                entries.push_back(randomBytes(generator, randomSize(generator)));
            if (!writeZip(name + QStringLiteral(".zip"), entries))
                return false;
            i += filesPerZip;
            continue;
        }
        QFile file(name + QStringLiteral(".bin"));
        if (!file.open(QIODevice::WriteOnly) || file.write(randomBytes(generator, randomSize(generator))) < 0)
            return false;
        ++i;
    }
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

roms::RomCatalog catalog() {
    const roms::Lister lister = [](const QStringList &arguments, QString *error) -> std::optional<QByteArray> {
        QProcess mame;
        mame.start(QStringLiteral("/usr/games/mame"), arguments);
        if (!mame.waitForFinished(60000) || mame.exitCode() != 0) {
            *error = QStringLiteral("MAME gave no listing");
            return std::nullopt;
        }
        return mame.readAllStandardOutput();
    };
    QString error;
    std::optional<roms::RomCatalog> read =
        roms::tiCatalog(lister, {QStringLiteral("/usr/share/games/mame/hash")}, &error);
    if (!read)
        std::fprintf(stderr, "%s: matching against an empty catalog\n", qPrintable(error));
    return read ? *read : roms::RomCatalog();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input")), romFolder = dir.filePath(QStringLiteral("roms"));
    if (!makeFiles(input)) {
        std::fprintf(stderr, "could not make the files in %s\n", qPrintable(input));
        return 1;
    }
    QStringList files;
    qint64 bytes = 0;
    for (QDirIterator it(input, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        files << it.next();
        bytes += it.fileInfo().size();
    }
    const roms::RomCatalog roms = catalog();

    std::vector<double> theirs, ours, oneThread;
    const auto sha1sum = [&] {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral("sha1sum"), files);
        process.waitForFinished(-1);
        return process.exitCode() == 0 ? clock.nsecsElapsed() / 1e9 : -1.0;
    };
    if (sha1sum() < 0) { // also the round that brings the files into the page cache
        std::fprintf(stderr, "sha1sum failed\n");
        return 1;
    }
    int read = 0;
    for (int round = 0; round < rounds; ++round) {
        theirs.push_back(sha1sum());
        // With as many threads as cores, and with one for the cost of the pass itself.
        for (auto [threads, times] : {std::make_pair(0, &ours), std::make_pair(1, &oneThread)}) {
            const std::atomic_bool cancel{false};
            QElapsedTimer clock;
            clock.start();
            const roms::IdentifyResult result = roms::identifyAndPlace({input}, roms, {romFolder}, cancel, {}, threads);
            times->push_back(clock.nsecsElapsed() / 1e9);
            read = result.unrecognised.size() + result.placements.size();
        }
    }
    const double mib = double(bytes) / (1 << 20);
    std::printf("Identifying %d files (%lld in zips, %.0f MiB on disk) against %d ROM sets, median of %d:\n", read,
                qlonglong(fileCount / (filesPerZip * 10) * filesPerZip), mib, int(roms.sets().size()), rounds);
    std::printf("  sha1sum   %7.3f s  %8.1f MiB/s\n", median(theirs), mib / median(theirs));
    std::printf("  brambix   %7.3f s  %8.1f MiB/s  (%d threads)\n", median(ours), mib / median(ours),
                QThread::idealThreadCount());
    std::printf("  one thread %6.3f s  %8.1f MiB/s\n", median(oneThread), mib / median(oneThread));
    const double ratio = median(theirs) / median(oneThread);
    std::printf("  ratio brambix/sha1sum on one thread: %.2f%s (goal >= 0.95x); with %d threads %.2f\n", ratio,
                ratio >= 0.95 ? "" : "  BELOW GOAL", QThread::idealThreadCount(), median(theirs) / median(ours));
    return 0;
}
