#!/usr/bin/env python3
"""Start-up of the program beside a bare QMainWindow program built the same way.

Each round starts bench/startup_brambix (the program's own main.cpp) and bench/startup_bare alternately, each
in a program folder of its own, and takes the time from process start to the first idle turn of the event
loop after the main window has been painted (first_idle.cpp prints the monotonic clock there and ends the
process). The program starts in two folders: a first start (empty, made anew each round) and a saved one
(settings and a fav1.xml of a full configuration, which start-up reads once; it checks the serial bridge's box,
whose port list is taken beside the form's building). Offscreen, and under Xvfb to a mapped and painted window
when Xvfb is installed, managed by openbox when that is installed too. The splash comes after the window's
first paint, so neither program's time holds a second window. Prints medians of wall and CPU time and their ratios to the bare window's, then the median time
of each start-up step (bench/startup_phases). Target: the program's median at most 1.5 times the bare
window's (the bare window started with the program's flags).

    python3 bench/startup.py [BUILD_DIR] [ROUNDS]        (or: make benchmark)
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
TARGET = 1.5


class Round:
    def __init__(self, wall, cpu, marks):
        self.wall, self.cpu, self.marks = wall, cpu, marks


def start(program, folder, env):
    """One start: wall milliseconds from just before the process starts to its first idle turn, its CPU
    milliseconds (user and system), and the clock lines it printed as (step, milliseconds since start)."""
    begin = time.monotonic()
    with tempfile.TemporaryFile(mode="w+") as errors:
        # In a group of its own: a child it was forking when it ended (a question to MAME) keeps the output
        # open, so the lines are read up to the idle turn and the group goes with the program.
        process = subprocess.Popen([program], cwd=folder, env=env, stdout=subprocess.PIPE, stderr=errors, text=True,
                                   start_new_session=True)
        lines = []
        for line in process.stdout:
            lines.append(line)
            if line.startswith("idle "):
                break
        _, status, usage = os.wait4(process.pid, 0)
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.stdout.close()
        output = "".join(lines)
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            errors.seek(0)
            sys.exit("%s failed in %s:\n%s" % (program, folder, errors.read()))
    marks = [(step, (float(clock) - begin) * 1000) for step, clock in (line.split() for line in output.splitlines())]
    if not marks or marks[-1][0] != "idle":
        sys.exit("%s printed no idle turn" % program)
    return Round(marks[-1][1], (usage.ru_utime + usage.ru_stime) * 1000, marks)


def median(rounds, field):
    return statistics.median(getattr(r, field) for r in rounds)


def saved_folder(build, folder):
    """Settings and a fav1.xml of the full configuration, written by the program's own writer."""
    os.makedirs(os.path.join(folder, "favorites"))
    subprocess.run([os.path.join(build, "bench", "bench_launch"), "--write-favorite",
                    os.path.join(folder, "favorites", "fav1.xml")], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    for n in range(2, 9):
        shutil.copy(os.path.join(folder, "favorites", "fav1.xml"), os.path.join(folder, "favorites", "fav%d.xml" % n))
    with open(os.path.join(folder, "brambix.xml"), "w") as settings:
        settings.write("<BRAMBIX>\n  <MMDIR>/usr/games</MMDIR>\n  <MTOOLS>/usr/bin</MTOOLS>\n"
                       "  <MEXEC>/usr/games/mame</MEXEC>\n  <TITDIR>/opt/tiimagetool</TITDIR>\n"
                       "  <CARTDIR>/home/ann/carts</CARTDIR>\n  <DISKDIR>/home/ann/disks</DISKDIR>\n"
                       "  <UIKEY>HOME</UIKEY>\n</BRAMBIX>\n")


def program_folder(build, folder, images):
    os.makedirs(folder)
    shutil.copytree(images, os.path.join(folder, "images"))


def measure(build, work, title, env, rounds):
    bench = os.path.join(build, "bench")
    images = os.path.join(build, "program", "images")
    first = os.path.join(work, "first")
    saved = os.path.join(work, "saved")
    bare_folder = os.path.join(work, "bare")
    for folder in (first, saved, bare_folder):
        shutil.rmtree(folder, ignore_errors=True)
        program_folder(build, folder, images)
    saved_folder(build, saved)

    # The bare window starts with the program's own flags (no OpenGL integration on X11).
    cases = [("bare", "startup_bare", bare_folder, env)]
    # A first start offers the MAME it finds in a box, which would stop the clock: without a search path it
    # looks for none, and the window's own first start is timed.
    cases += [("first start", "startup_brambix", first, dict(env, PATH="")),
              ("saved start", "startup_brambix", saved, env)]
    results = {case[0]: [] for case in cases}
    for n in range(rounds + 1):
        for name, program, folder, case_env in cases:
            if name == "first start":
                for entry in os.listdir(first):
                    if entry != "images":
                        path = os.path.join(first, entry)
                        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
            one = start(os.path.join(bench, program), folder, case_env)
            if n:  # the first round only warms the file cache
                results[name].append(one)

    bare = results["bare"]
    print("Start-up to the first idle event-loop turn, %s (median of %d):" % (title, rounds))
    for name, runs in results.items():
        line = "  %-12s wall %6.2f ms   CPU %6.2f ms" % (name, median(runs, "wall"), median(runs, "cpu"))
        if not name.startswith("bare"):
            line += "   ratio to bare: wall %.2f, CPU %.2f" % (median(runs, "wall") / median(bare, "wall"),
                                                             median(runs, "cpu") / median(bare, "cpu"))
        print(line)
    worst = max(median(results[name], "wall") for name in ("first start", "saved start"))
    print("  target: at most %.1f times the bare window: %s" %
          (TARGET, "met" if worst <= TARGET * median(bare, "wall") else "NOT met"))

    # Where the time goes: the same start-up with the clock read between its steps.
    steps = {}
    for _ in range(rounds):
        one = start(os.path.join(bench, "startup_phases"), saved, env)
        before = 0.0
        for step, at in one.marks:
            steps.setdefault(step, []).append(at - before)
            before = at
    names = {"main": "process start to main() (loading, relocation, static initialisers)",
             "application": "QApplication",
             "services": "the services (dialogs, processes, serial ports, network)",
             "form": "Main constructor (the form, connections, File menu)",
             "window": "show (every tab polished and laid out, the native window)",
             "startup": "runStartUp (settings, favorites, fav1.xml, folders)",
             "idle": "event loop: the window laid out and painted, the first idle turn"}
    print("  steps of the saved start (medians):")
    for step, values in steps.items():
        print("    %7.2f ms  %s" % (statistics.median(values), names.get(step, step)))


def xvfb():
    """A private Xvfb display, or None without Xvfb."""
    if not shutil.which("Xvfb"):
        return None, None
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0", "1280x1024x24"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        display = pipe.readline().strip()
    if not display:
        server.kill()
        server.wait()
        return None, None
    return server, ":" + display


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build"))
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 101
    for program in ("startup_brambix", "startup_bare", "startup_phases", "bench_launch"):
        if not os.path.exists(os.path.join(build, "bench", program)):
            sys.exit("%s is missing: build first (make build)" % os.path.join(build, "bench", program))
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_XCB_GL_INTEGRATION")}
    with tempfile.TemporaryDirectory(prefix="brambix-startup-") as work:
        if "XDG_RUNTIME_DIR" not in base:
            base["XDG_RUNTIME_DIR"] = os.path.join(work, "runtime")
            os.mkdir(base["XDG_RUNTIME_DIR"], 0o700)
        measure(build, work, "offscreen", dict(base, QT_QPA_PLATFORM="offscreen"), rounds)
        server, display = xvfb()
        if not server:
            print("Xvfb is not installed: no measurement to a mapped window")
            return
        # A window manager maps, frames and focuses the window as a desktop does; without one the server maps
        # it at once.
        manager = None
        if shutil.which("openbox"):
            manager = subprocess.Popen(["openbox"], env=dict(base, DISPLAY=display), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(1)  # it has taken the screen before the first round
        # Without a session bus Qt's X11 side would start dbus-launch in every round: a bus that is not there
        # fails at once, for both programs alike.
        no_bus = "unix:path=" + os.path.join(work, "no-bus")
        try:
            measure(build, work, "Xvfb%s, to the mapped and painted main window" % (" with openbox" if manager else ""),
                    dict(base, QT_QPA_PLATFORM="xcb", DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=no_bus), rounds)
        finally:
            if manager:
                manager.terminate()
                manager.wait()
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
