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
#include <cstdio>
#include <vector>

extern char **environ;

namespace {

const char *program = "/usr/games/mame";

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
    p.processes.forward = host::realServices().processes;
    QDir().mkpath(p.path(QStringLiteral("emulator")));
    w.state().mexec = QString::fromLatin1(program);
    w.state().mmdir = p.path(QStringLiteral("emulator"));
    testing::pick(p.widget<QComboBox>(QStringLiteral("comborom")), QStringLiteral("TI-99/4A Home Computer US"));
    testing::pick(p.widget<QComboBox>(QStringLiteral("comboslot8")),
                  QStringLiteral("Myarc Hard/Floppy Disk Controller Card"));
    auto *launch = p.widget<QPushButton>(QStringLiteral("buttonlaunch"));

    std::vector<double> press, bare;
    for (int i = 0; i <= rounds; ++i) {
        bare.push_back(bareSpawnMs());
        p.dialogs.choiceAnswers << 0 << 0; // "Launch Anyway", then "OK" on the box after MAME's end
        QElapsedTimer clock;
        clock.start();
        launch->click();
        press.push_back(clock.nsecsElapsed() / 1e6);
        QElapsedTimer wait;
        wait.start();
        while (w.launchBar().runningEmulators() > 0 && wait.elapsed() < 5000)
            app.processEvents(QEventLoop::AllEvents, 10);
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
