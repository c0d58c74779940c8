// The command builder, a system change, a favorite's load and the command field's update on the real window
// (Google Benchmark).
// The window is the real Main with the test doubles, started in a temporary program folder and put into a full
// configuration through its widgets: TI-99/4A with SuperAMS, RS232 with print job and serial bridge, TIPI cards
// in slots 4 and 5, speech, IDE and HFDC disks, four floppies and four cartridges in Multi mode. Nothing is
// repainted: the event loop never runs.
//
//     bench/bench_launch [--benchmark_...]          the benchmarks
//     bench/bench_launch --write-favorite FILE      the full configuration as a favorite file (bench/startup.py)
#include "gui/launch_bar/log_view.h"
#include "host/files.h"
#include "launch/builder.h"
#include "launch/job_files.h"
#include "saved/favorite_file.h"
#include "support/fakes.h"
#include "support/form_driver.h"
#include "support/test_files.h"
#include "ui_brambix.h"
#include "ui_hard_disks_page.h"
#include "ui_media_page.h"
#include "ui_options_page.h"
#include "ui_settings_page.h"
#include "ui_system_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

testing::TestProgram *program = nullptr;

void choose(const char *combo, const char *text) {
    if (!testing::pick(program->widget<QComboBox>(QString::fromLatin1(combo)), QString::fromLatin1(text)))
        qFatal("%s offers no %s", combo, text);
}

void fullConfiguration() {
    Main &window = *program->window;
    Ui::Main *ui = window.form();
    testing::putInForce(window, &host::Settings::mexec, QStringLiteral("/usr/games/mame"));
    testing::putInForce(window, &host::Settings::mmdir, program->path(QStringLiteral("emulator")));
    testing::settingsPage(ui)->lineEditcartdir->setText(program->path(QStringLiteral("my carts")));
    testing::settingsPage(ui)->lineEditdiskdir->setText(program->path(QStringLiteral("my disks")));

    choose("comborom", "TI-99/4A Home Computer US");
    choose("comboslot2", "SuperAMS Memory Expansion Card");
    choose("comboslot3", "TI-99 RS232/PIO Interface Card");
    choose("comboslot4", "TIPI Card");
    choose("comboslot5", "TIPI Card");
    choose("comboslot6", "TI-99 Speech Synthesizer Adapter Card");
    choose("comboslot7", "Nouspikel IDE Interface Card");
    choose("comboslot8", "Myarc Hard/Floppy Disk Controller Card");
    testing::systemPage(ui)->radiobuttonrpi->click();
    testing::systemPage(ui)->lineEdittipihost->setText(QStringLiteral("tipi.local"));
    testing::optionsPage(ui)->checkboxsb->setChecked(true);
    testing::optionsPage(ui)->combosb->setCurrentIndex(1);
    testing::optionsPage(ui)->checkbox_print->setChecked(true);
    testing::hardDisksPage(ui)->lineEditidehd1->setText(program->path(QStringLiteral("my disks/ide 1.chd")));
    testing::hardDisksPage(ui)->lineEditidehd2->setText(program->path(QStringLiteral("my disks/ide 2.chd")));
    testing::hardDisksPage(ui)->lineEdithd1->setText(program->path(QStringLiteral("my disks/hfdc 1.chd")));
    testing::hardDisksPage(ui)->lineEdithd2->setText(program->path(QStringLiteral("my disks/hfdc 2.chd")));
    testing::hardDisksPage(ui)->lineEdithd3->setText(program->path(QStringLiteral("my disks/hfdc 3.chd")));
    testing::mediaPage(ui)->lineEditdsk1->setText(QStringLiteral("boot disk.dsk"));
    testing::mediaPage(ui)->lineEditdsk2->setText(QStringLiteral("games.dsk"));
    testing::mediaPage(ui)->lineEditdsk3->setText(QStringLiteral("tools.dsk"));
    testing::mediaPage(ui)->lineEditdsk4->setText(QStringLiteral("data.dsk"));
    choose("combocart", "Multi");
    const char *carts[] = {"phm3055", "Extended Basic.rpk", "my game", "parsec.rpk"};
    for (int n = 1; n <= 4; ++n)
        program->widget<QLineEdit>(QStringLiteral("lineEditcart%1").arg(n))->setText(QString::fromLatin1(carts[n - 1]));
}

launch::Configuration fullConfigurationValue() {
    launch::Configuration form = program->window->configuration();
    form.printJob = program->path(QStringLiteral("print_output/printjob1.txt"));
    return form;
}

void BM_BuildCommand(benchmark::State &state) {
    const launch::Configuration form = fullConfigurationValue();
    for (auto _ : state)
        benchmark::DoNotOptimize(launch::buildCommand(form));
}
BENCHMARK(BM_BuildCommand);

// What a launch reads from the window before it builds.
void BM_ConfigurationAndBuild(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(launch::buildCommand(program->window->configuration()));
}
BENCHMARK(BM_ConfigurationAndBuild);

// The system combo set to another system, every handler of the change running; the two systems take turns.
void BM_SystemChange(benchmark::State &state) {
    QComboBox *rom = program->widget<QComboBox>(QStringLiteral("comborom"));
    const int systems[] = {rom->findText(QStringLiteral("TI-99/4A Home Computer US")),
                           rom->findText(QStringLiteral("Myarc Geneve 9640"))};
    int turn = 0;
    for (auto _ : state) {
        turn ^= 1;
        rom->setCurrentIndex(systems[turn]);
    }
}
BENCHMARK(BM_SystemChange);

// The change away from the full configuration: its slots, disks and cartridges are all emptied.
void BM_SystemChangeFromFullConfiguration(benchmark::State &state) {
    QComboBox *rom = program->widget<QComboBox>(QStringLiteral("comborom"));
    const int geneve = rom->findText(QStringLiteral("Myarc Geneve 9640"));
    for (auto _ : state) {
        state.PauseTiming();
        fullConfiguration();
        state.ResumeTiming();
        rom->setCurrentIndex(geneve);
    }
}
BENCHMARK(BM_SystemChangeFromFullConfiguration);

// One change on the form and, with `update`, the command field's update it sets off at the next event-loop
// turn: a slot card put in and taken out by turns, on the full configuration. Without, the update stays queued.
void slotChange(benchmark::State &state, bool update) {
    fullConfiguration(); // the system change benchmarks leave another
    Main *window = program->window.get();
    QComboBox *slot = program->widget<QComboBox>(QStringLiteral("comboslot6"));
    const int cards[] = {slot->findText(QStringLiteral("TI-99 Speech Synthesizer Adapter Card")), 0};
    int turn = 0;
    for (auto _ : state) {
        turn ^= 1;
        slot->setCurrentIndex(cards[turn]);
        if (update)
            QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
    }
    if (update && window->form()->lineEditcommand->text().isEmpty())
        state.SkipWithError("the command field stayed empty");
}
void BM_SlotChange(benchmark::State &state) {
    slotChange(state, false);
}
BENCHMARK(BM_SlotChange);
void BM_PreviewUpdate(benchmark::State &state) {
    slotChange(state, true);
}
BENCHMARK(BM_PreviewUpdate);

// The field's update alone: the print job's name looked up, the snapshot, the builder, the field.
void BM_PreviewUpdateAlone(benchmark::State &state) {
    fullConfiguration();
    for (auto _ : state)
        program->window->launchBar().updatePreview();
}
BENCHMARK(BM_PreviewUpdateAlone);

// A favorite loaded into the form and the command field's update it sets off: the full configuration and the
// empty template by turns, so that each load changes the system and every card.
void BM_FavoriteLoad(benchmark::State &state) {
    fullConfiguration();
    Main *window = program->window.get();
    const QString full = program->path(QStringLiteral("favorites/full.xml"));
    const QString empty = program->path(QStringLiteral("favorites/empty.xml"));
    if (!program->writeFile(QStringLiteral("favorites/full.xml"), window->favorites().favoriteText()) ||
        !program->writeFile(QStringLiteral("favorites/empty.xml"), saved::favoriteFileText(saved::Favorite())))
        state.SkipWithError("no favorite written");
    int turn = 0;
    for (auto _ : state) {
        turn ^= 1;
        window->state().myfile = turn ? empty : full;
        window->favorites()._loadfav();
        QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
    }
    if (window->form()->lineEditcommand->text().isEmpty())
        state.SkipWithError("the command field stayed empty");
}
BENCHMARK(BM_FavoriteLoad);

// The log view opened on a log larger than it shows (the emulator's -verbose output can run to megabytes), and
// closed again.
void BM_LogViewOfALargeLog(benchmark::State &state) {
    QByteArray log;
    for (int line = 0; log.size() < 8 * 1024 * 1024; ++line)
        log += "Device tms9901 line " + QByteArray::number(line) + ": some of what -verbose writes\n";
    if (!program->writeFile(QStringLiteral("logs/1log.txt"), log))
        state.SkipWithError("no log written");
    for (auto _ : state) {
        program->window->launchBar().showLog(QString());
        QWidget *view = program->window->findChild<QWidget *>(QStringLiteral("logview"));
        state.PauseTiming();
        delete view;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LogViewOfALargeLog)->Unit(benchmark::kMillisecond);

// A logs folder of 10,000 launches' logs, made once.
const QString &tenThousandLogs() {
    static QTemporaryDir folder;
    static const bool made = [] {
        for (int n = 1; n <= 10000; ++n)
            if (!testing::writeTestFile(launch::logFilePath(folder.path(), n), "-verbose output\n"))
                return false;
        return true;
    }();
    static const QString logs = made ? folder.path() + QStringLiteral("/logs") : QString();
    return logs;
}

// The log view's list of 10,000 logs, as View Log fills it (the newest log shown, a small one).
void BM_LogListOf10000Logs(benchmark::State &state) {
    if (tenThousandLogs().isEmpty())
        state.SkipWithError("no logs written");
    launch::LogView view(tenThousandLogs(), QStringLiteral("Linux"), program->services, nullptr);
    for (auto _ : state)
        if (!view.showFile())
            state.SkipWithError("no log listed");
}
BENCHMARK(BM_LogListOf10000Logs)->Unit(benchmark::kMillisecond);

// The number of the next log beside 10,000 logs, as the first launch of a run looks for it.
void BM_NextLogNumberOf10000Logs(benchmark::State &state) {
    if (tenThousandLogs().isEmpty())
        state.SkipWithError("no logs written");
    for (auto _ : state)
        if (launch::nextLogNumber(tenThousandLogs()) != 10001)
            state.SkipWithError("not the number after the highest");
}
BENCHMARK(BM_NextLogNumberOf10000Logs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication application(argc, argv);
    testing::TestProgram started;
    started.serialPorts.ports = QStringList{QStringLiteral("/dev/ttyS0")};
    started.start();
    program = &started;
    fullConfiguration();

    if (argc == 3 && std::strcmp(argv[1], "--write-favorite") == 0) {
        // The serial port stays unchosen: the ports of the computer that loads the file are not known here.
        testing::optionsPage(started.window->form())->combosb->setCurrentIndex(0);
        QString error;
        if (!host::writeWholeFile(QString::fromLocal8Bit(argv[2]), started.window->favorites().favoriteText(),
                                  &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("The full configuration's command:\n%s\n\n",
                qPrintable(launch::buildCommand(fullConfigurationValue()).command.line()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
