// From the Launch press to the emulator's exec, beside a bare posix_spawn of the same program. The window is
// the real Main offscreen with the real process seam and Debian's MAME, whose answers the check before the
// start takes from the cache after the first round (without ROM files it warns, and the bench answers "Launch
// Anyway"; MAME then ends at once). posix_spawn returns once the child has exec'd, so both times end there.
//
//     bench/bench_start [rounds]
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

extern char **environ;

namespace {

const char *program = "/usr/games/mame";

// The real process seam, counting the emulator's starts: the questions to MAME run on another thread, so
// the recorded calls are no place to look for the start from this one.
class CountedStarts : public host::Processes {
public:
    bool startDetached(const host::ProcessSpec &spec, QString *error) override {
        return host::realServices().processes->startDetached(spec, error);
    }
    host::ProcessResult run(const host::ProcessSpec &spec, int msecs) override {
        return host::realServices().processes->run(spec, msecs);
    }
    bool startWatched(const host::ProcessSpec &spec, QObject *context, host::EndHandler ended,
                      QString *error) override {
        ++starts;
        return host::realServices().processes->startWatched(spec, context, std::move(ended), error);
    }
    std::atomic_int starts{0};
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double bareSpawnMs() {
    char *argv[] = {const_cast<char *>(program), const_cast<char *>("-version"), nullptr};
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    posix_spawn_file_actions_t quiet; // the launch sends the output to its log too
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, program, &quiet, nullptr, argv, environ) != 0)
        qFatal("posix_spawn failed");
    const double ms = clock.nsecsElapsed() / 1e6;
    posix_spawn_file_actions_destroy(&quiet);
    waitpid(pid, nullptr, 0);
    return ms;
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(5, atoi(argv[1])) : 200;

    testing::TestProgram p;
    Main &w = p.start();
    CountedStarts seam;
    p.processes.forward = &seam;
    QDir().mkpath(p.path(QStringLiteral("emulator")));
    testing::putInForce(w, &host::Settings::mexec, QString::fromLatin1(program));
    testing::putInForce(w, &host::Settings::mmdir, p.path(QStringLiteral("emulator")));
    testing::pick(p.widget<QComboBox>(QStringLiteral("comborom")), QStringLiteral("TI-99/4A Home Computer US"));
    testing::pick(p.widget<QComboBox>(QStringLiteral("comboslot8")),
                  QStringLiteral("Myarc Hard/Floppy Disk Controller Card"));
    auto *launch = p.widget<QPushButton>(QStringLiteral("buttonlaunch"));

    // The start itself is the detached call at the process seam: the check before it runs on the emulator's
    // thread, so the press is timed until that call is made.
    const auto started = [&seam] { return seam.starts.load(); };
    std::vector<double> press, bare;
    for (int i = 0; i <= rounds; ++i) {
        bare.push_back(bareSpawnMs());
        p.dialogs.choiceAnswers << 0; // "Launch Anyway": no ROM files here
        const auto before = started();
        QElapsedTimer clock;
        clock.start();
        launch->click();
        while (started() == before && clock.elapsed() < 10000)
            app.processEvents(QEventLoop::AllEvents);
        press.push_back(clock.nsecsElapsed() / 1e6);
        if (started() == before)
            qFatal("the launch started nothing: %s", qPrintable(p.dialogs.problems().join(';')));
        // MAME ends at once without its ROM files; the box that explains it is answered as it comes.
        QElapsedTimer wait;
        wait.start();
        while ((w.launchBar().runningEmulators() > 0 || w.askingEmulator()) && wait.elapsed() < 10000) {
            if (p.dialogs.choiceAnswers.isEmpty())
                p.dialogs.choiceAnswers << 0;
            app.processEvents(QEventLoop::AllEvents, 10);
        }
        p.dialogs.choiceAnswers.clear();
        if (i == 0) { // the first round fills the emulator cache
            press.clear();
            bare.clear();
        }
    }
    if (!p.dialogs.problems().isEmpty())
        qFatal("the launch asked something unexpected: %s", qPrintable(p.dialogs.problems().join(';')));
    const double pressMs = median(press), bareMs = median(bare);
    std::printf("Launch press to exec, median of %d: %.3f ms; bare posix_spawn: %.3f ms; ratio %.2f\n", rounds, pressMs,
                bareMs, pressMs / bareMs);
    return 0;
}
