// From the Launch press to the emulator's exec, beside a bare posix_spawn of the same program. The window is
// the real Main offscreen with the real process seam; the emulator is /bin/true, so the time is the program's
// own. posix_spawn returns once the child has exec'd, so both times end at the exec.
//
//     bench/bench_start [rounds]
#include "support/fakes.h"
#include "support/form_driver.h"
#include "ui_brambix.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <vector>

extern char **environ;

namespace {

const char *program = "/bin/true";

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double bareSpawnMs() {
    char *argv[] = {const_cast<char *>(program), nullptr};
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        qFatal("posix_spawn failed");
    const double ms = clock.nsecsElapsed() / 1e6;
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
    p.processes.forward = app::realServices().processes;
    QDir().mkpath(p.path(QStringLiteral("emulator")));
    w.state().mexec = QString::fromLatin1(program);
    w.state().mmdir = p.path(QStringLiteral("emulator"));
    testing::pick(p.widget<QComboBox>(QStringLiteral("comborom")), QStringLiteral("TI-99/4A Home Computer US"));
    testing::pick(p.widget<QComboBox>(QStringLiteral("comboslot8")),
                  QStringLiteral("Myarc Hard/Floppy Disk Controller Card"));
    auto *launch = p.widget<QPushButton>(QStringLiteral("buttonlaunch"));

    std::vector<double> press, bare;
    for (int i = 0; i < rounds; ++i) {
        bare.push_back(bareSpawnMs());
        QElapsedTimer clock;
        clock.start();
        launch->click();
        press.push_back(clock.nsecsElapsed() / 1e6);
        QElapsedTimer wait;
        wait.start();
        while (w.runningEmulators() > 0 && wait.elapsed() < 5000)
            app.processEvents(QEventLoop::AllEvents, 10);
    }
    if (!p.dialogs.problems().isEmpty() || !p.dialogs.boxes.isEmpty())
        qFatal("the launch asked or told something: %s",
               qPrintable(p.dialogs.boxes.isEmpty() ? p.dialogs.problems().join(';') : p.dialogs.boxes.last().text));
    const double pressMs = median(press), bareMs = median(bare);
    std::printf("Launch press to exec, median of %d: %.3f ms; bare posix_spawn: %.3f ms; ratio %.2f\n", rounds, pressMs,
                bareMs, pressMs / bareMs);
    return 0;
}
