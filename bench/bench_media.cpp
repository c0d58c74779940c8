// The catalog of a full 720 KiB floppy image (127 files, each in several clusters), from its bytes and from
// its file.
//
// The cartridge rows' software-list dialog on the real window (Google Benchmark): MAME's ti99_cart list read
// and the dialog shown and painted. The first open of a window asks the real MAME for its search paths and
// reads a list file not read before; a second open finds both already known. The list is Debian's
// /usr/share/games/mame/hash/ti99_cart.xml, copied so that each first open reads a file new to the cache.
//
//     bench/bench_media [--benchmark_...]
#include "media/software_list.h"
#include "media/ti_disk.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/scoped_env.h"
#include "support/test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString debianList = QStringLiteral("/usr/share/games/mame/hash/ti99_cart.xml");

// A started window whose MAME (the real one) names a hash folder of its own, holding a copy of the list.
struct Window {
    explicit Window(int copy) : home("HOME", program.path(QStringLiteral("home")).toUtf8()) {
        program.processes.onRun = [](const host::ProcessSpec &spec) {
            return host::realServices().processes->run(spec, -1);
        };
        Main &w = program.start();
        const QString hash = program.path(QStringLiteral("hash %1").arg(copy));
        QDir().mkpath(hash);
        QFile::copy(debianList, hash + QStringLiteral("/ti99_cart.xml"));
        QDir().mkpath(program.path(QStringLiteral("roms/ti99_cart")));
        testing::writeTestFile(program.path(QStringLiteral("roms/ti99_cart/parsec.zip")), "PK\x05\x06");
        testing::writeTestFile(program.path(QStringLiteral("home/.mame/mame.ini")),
                               "rompath " + program.path(QStringLiteral("roms")).toUtf8() + "\nhashpath " +
                                   hash.toUtf8() + "\n");
        QDir().mkpath(program.path(QStringLiteral("emulator")));
        testing::putInForce(w, &host::Settings::mexec, QStringLiteral("/usr/games/mame"));
        testing::putInForce(w, &host::Settings::mmdir, program.path(QStringLiteral("emulator")));
        testing::pick(program.widget<QComboBox>(QStringLiteral("comborom")),
                      QStringLiteral("TI-99/4A Home Computer US"));
    }

    // Presses the button; the dialog, once shown, is painted and closed. False when none opened.
    bool open() {
        bool shown = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, program.window.get(), [&] {
            auto *dialog = program.window->findChild<QDialog *>(QStringLiteral("softwarelist"));
            if (!dialog || !dialog->isVisible() || shown)
                return;
            dialog->repaint();
            shown = true;
            dialog->reject();
        });
        look.start(0);
        testing::click(program.widget<QPushButton>(QStringLiteral("buttonswlist1")));
        return shown;
    }

    testing::TestProgram program;
    testing::ScopedEnv home;
};

void BM_SoftwareListRead(benchmark::State &state) {
    for (auto _ : state) {
        const media::SoftwareList list = media::parseSoftwareList(debianList);
        if (list.entries.size() != 319)
            state.SkipWithError("the list does not hold 319 entries");
    }
}
BENCHMARK(BM_SoftwareListRead)->Unit(benchmark::kMillisecond);

void BM_DialogFirstOpen(benchmark::State &state) {
    int copy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>(++copy);
        state.ResumeTiming();
        if (!window->open())
            state.SkipWithError("no dialog opened");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DialogFirstOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DialogSecondOpen(benchmark::State &state) {
    Window window(0);
    if (!window.open())
        state.SkipWithError("no dialog opened");
    for (auto _ : state) {
        if (!window.open())
            state.SkipWithError("no dialog opened");
    }
}
BENCHMARK(BM_DialogSecondOpen)->Unit(benchmark::kMillisecond);

// A DSDD 80-track disk whose 127 files take every sector, each file's data in four clusters spread over
// the disk, so that the catalog walks every chain entry it would on a disk much written to.
QByteArray fullQuadDisk() {
    const media::NewDiskFormat &quad = media::newDiskFormats().at(3);
    QByteArray image = media::newDiskImage(quad, QStringLiteral("FULL"));
    const int files = 127, first = 2 + files, total = quad.totalSectors();
    const int each = (total - first) / files, part = each / 4;
    for (int i = 0; i < files; ++i) {
        const int fdr = 2 + i;
        image[256 + 2 * i] = char(fdr >> 8);
        image[256 + 2 * i + 1] = char(fdr & 0xFF);
        QByteArray record(256, '\0');
        record.replace(0, 10, QByteArray("FILE").append(QByteArray::number(1000 + i)).leftJustified(10, ' '));
        record[0x0C] = char(0x80);
        const int length = i == files - 1 ? total - (first + i * each) : each;
        record[0x0E] = char(length >> 8);
        record[0x0F] = char(length & 0xFF);
        record[0x11] = char(80);
        int highest = -1;
        for (int c = 0; c < 4; ++c) {
            // Interleaved: cluster c of every file lies in the c-th quarter of the data area.
            const int start = first + i * each + c * part;
            highest += c == 3 ? length - 3 * part : part;
            record[0x1C + 3 * c] = char(start & 0xFF);
            record[0x1D + 3 * c] = char((start >> 8 & 0x0F) | (highest & 0x0F) << 4);
            record[0x1E + 3 * c] = char(highest >> 4);
        }
        image.replace(fdr * 256, 256, record);
    }
    image.replace(0x38, 0xEC - 0x38, QByteArray(0xEC - 0x38, '\xFF'));
    return image;
}

bool fullCatalog(const media::DiskCatalog &c) {
    return c.ok() && c.problems.isEmpty() && c.files.size() == 127 && c.freeSectors == 0;
}

void BM_CatalogFullDisk(benchmark::State &state) {
    const QByteArray image = fullQuadDisk();
    for (auto _ : state) {
        if (!fullCatalog(media::diskCatalog(image)))
            state.SkipWithError("the catalog of the full disk is not 127 files on a full disk");
    }
}
BENCHMARK(BM_CatalogFullDisk)->Unit(benchmark::kMillisecond);

void BM_CatalogFullDiskFile(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.dsk"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(fullQuadDisk()) != 737280)
        state.SkipWithError("the image cannot be written");
    file.close();
    for (auto _ : state) {
        if (!fullCatalog(media::readDiskCatalog(path)))
            state.SkipWithError("the catalog of the full disk is not 127 files on a full disk");
    }
}
BENCHMARK(BM_CatalogFullDiskFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication application(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
