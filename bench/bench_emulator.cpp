// The Check button on the real window with the real MAME (Google Benchmark): a TI-99/4A with four cards and
// the HFDC's drives, no ROMs installed, so every card's set is also looked for in the console's. A cold check
// starts from an empty cache in a new program folder; a cached one repeats the check of the same window. The
// choice of the system asks MAME what its slots offer (the card names the command takes): timed cold too.
//
//     [BRAMBIX_MAME=<emulator>] bench/bench_emulator [--benchmark_...]
#include "support/fakes.h"
#include "support/form_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Debian's MAME, or another release's (a launcher of tests/peers/).
QString emulator() {
    return qEnvironmentVariable("BRAMBIX_MAME", QStringLiteral("/usr/games/mame"));
}

void pick(testing::TestProgram &program, const char *combo, const char *text) {
    testing::pick(program.widget<QComboBox>(QString::fromLatin1(combo)), QString::fromLatin1(text));
}

struct Window {
    explicit Window(bool chooseSystem = true) {
        program.processes.forward = host::realServices().processes;
        Main &w = program.start();
        QDir().mkpath(program.path(QStringLiteral("emulator")));
        testing::putInForce(w, &host::Settings::mexec, emulator());
        testing::putInForce(w, &host::Settings::mmdir, program.path(QStringLiteral("emulator")));
        if (chooseSystem)
            chooseCards();
    }
    void chooseCards() {
        const auto pick = [&](const char *combo, const char *text) { ::pick(program, combo, text); };
        pick("comborom", "TI-99/4A Home Computer US");
        pick("comboslot2", "TI-99 32k Memory Expansion Card");
        pick("comboslot3", "TI-99 RS232/PIO Interface Card");
        pick("comboslot4", "TI-99 Speech Synthesizer Adapter Card");
        pick("comboslot8", "Myarc Hard/Floppy Disk Controller Card");
    }

    // One press of Check; the emulator runs it made.
    int check() {
        const int before = int(program.processes.calls.size());
        testing::click(program.widget<QPushButton>(QStringLiteral("buttoncheck")));
        return int(program.processes.calls.size()) - before;
    }

    Main &window() { return *program.window; }

    testing::TestProgram program;
};

void BM_CheckCold(benchmark::State &state) {
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        state.ResumeTiming();
        runs = window->check();
        state.PauseTiming();
        if (window->program.dialogs.boxes.isEmpty())
            state.SkipWithError("no ROMs here, yet the check told nothing");
        window.reset();
        state.ResumeTiming();
    }
    state.counters["emulator runs"] = runs;
}
BENCHMARK(BM_CheckCold)->Unit(benchmark::kMillisecond)->Iterations(10);

// The choice of the system with an empty cache: MAME is asked for its version and the slots' offers.
void BM_SystemChoiceCold(benchmark::State &state) {
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>(false);
        const int before = int(window->program.processes.calls.size());
        state.ResumeTiming();
        pick(window->program, "comborom", "TI-99/4A Home Computer US");
        state.PauseTiming();
        runs = int(window->program.processes.calls.size()) - before;
        if (!window->window().emulatorOffers().learned())
            state.SkipWithError("the MAME's offers were not learned");
        window.reset();
        state.ResumeTiming();
    }
    state.counters["emulator runs"] = runs;
}
BENCHMARK(BM_SystemChoiceCold)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CheckCached(benchmark::State &state) {
    Window window;
    window.check();
    int runs = 0;
    for (auto _ : state)
        runs += window.check();
    state.counters["emulator runs"] = runs;
}
BENCHMARK(BM_CheckCached)->Unit(benchmark::kMillisecond);

// A press of Check after a change of the form, both configurations answered before: from the press to the
// answer shown, on the window's side and the emulator thread's.
void BM_CheckAfterAChange(benchmark::State &state) {
    Window window;
    QComboBox *slot3 = window.program.widget<QComboBox>(QStringLiteral("comboslot3"));
    const QString cards[] = {QStringLiteral("TI-99 RS232/PIO Interface Card"), QStringLiteral("Select Item")};
    for (const QString &card : cards) {
        testing::pick(slot3, card);
        window.check();
    }
    int runs = 0, n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing::pick(slot3, cards[n++ % 2]);
        state.ResumeTiming();
        runs += window.check();
    }
    state.counters["emulator runs"] = runs;
}
BENCHMARK(BM_CheckAfterAChange)->Unit(benchmark::kMillisecond);

// The same with a cache file that holds the answers of many other configurations as well.
void BM_CheckCachedBesideManyOthers(benchmark::State &state) {
    Window window;
    int configurations = 0;
    for (int slot = 2; slot <= 7; ++slot) {
        QComboBox *combo = window.program.widget<QComboBox>(QStringLiteral("comboslot%1").arg(slot));
        const QString before = combo->currentText();
        for (int item = 1; item < combo->count(); ++item) {
            combo->setCurrentIndex(item);
            if (combo->currentText() == QLatin1String("TIPI Card"))
                continue;
            window.check();
            ++configurations;
        }
        testing::pick(combo, before);
    }
    window.check();
    for (auto _ : state)
        window.check();
    state.counters["configurations"] = configurations;
}
BENCHMARK(BM_CheckCachedBesideManyOthers)->Unit(benchmark::kMillisecond);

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
