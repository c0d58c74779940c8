// A disk change reaching a running MAME's drive: through the running machine (the request written, the
// window's poll seeing the answer written after MAME's image list holds the disk) against the same load done
// by the script alone, its request written and its answer waited for with no event loop in between. The
// real MAME on stand-in ROMs, throttled as a user runs it. Target: every change through the running machine
// within 200 ms.
//
//     [BRAMBIX_MAME=<emulator>] bench/bench_live [changes]

#include "live/running_machine.h"
#include "support/live_mame.h"
#include "support/stand_in_roms.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures {
    double median = 0, worst = 0;
};

Figures figuresOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const int changes = argc > 1 ? std::max(2, atoi(argv[1])) : 30;
    const QString mame = qEnvironmentVariable("BRAMBIX_MAME", QStringLiteral("/usr/games/mame"));
    QTemporaryDir folder;
    const QString disks[2] = {folder.filePath("a.dsk"), folder.filePath("b.dsk")};
    for (const QString &disk : disks) {
        QFile file(disk);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(92160))
            return 2;
    }
    const QStringList machine{"mame", "ti99_4a", "-ioport", "peb", "-ioport:peb:slot8", "tifdc"};
    QString error;
    if (!testing::makeStandInRoms(mame, machine.mid(1), folder.filePath("roms"), &error)) {
        std::fprintf(stderr, "no stand-in ROMs: %s\n", qPrintable(error));
        return 2;
    }
    std::unique_ptr<testing::LiveMame> run = testing::startLiveMame(mame, folder.path(), machine);
    if (!run)
        return 2;
    const QString tag = run->machine().machine().image("flop2")->tag;

    std::vector<double> object, alone;
    QElapsedTimer clock;
    for (int i = 0; i < changes; ++i) {
        clock.start();
        const live::Reply reply = run->setDrive("flop2", disks[i % 2]);
        object.push_back(clock.nsecsElapsed() / 1e6);
        if (!reply.ok || reply.machine.image("flop2")->file != disks[i % 2]) {
            std::fprintf(stderr, "the drive did not take it: %s\n", qPrintable(reply.error));
            return 1;
        }
    }
    // The script alone: the same request put in the folder, its answer waited for in a tight loop.
    const QString channel = run->machine().channelFolder();
    for (int i = 0; i < changes; ++i) {
        const QByteArray line = QStringLiteral("%1\tload\t%2\t%3\n").arg(1000 + i).arg(tag, disks[i % 2]).toUtf8();
        QFile scratch(channel + "/request.part");
        clock.start();
        if (!scratch.open(QIODevice::WriteOnly) || scratch.write(line) != line.size())
            return 2;
        scratch.close();
        QFile::rename(scratch.fileName(), channel + "/request");
        while (!QFile::exists(channel + "/reply"))
            QThread::usleep(200);
        alone.push_back(clock.nsecsElapsed() / 1e6);
        QFile::remove(channel + "/reply");
    }
    const Figures o = figuresOf(object), a = figuresOf(alone);
    std::printf("disk change to MAME's drive, %d changes, %s:\n", changes, qPrintable(mame));
    std::printf("  through the running machine: median %.1f ms, worst %.1f ms\n", o.median, o.worst);
    std::printf("  the script alone:            median %.1f ms, worst %.1f ms\n", a.median, a.worst);
    std::printf("  target: worst within 200 ms: %s\n", o.worst <= 200 ? "met" : "MISSED");
    return o.worst <= 200 ? 0 : 1;
}
