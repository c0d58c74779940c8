#!/usr/bin/env python3
"""Benchmark of the installer's download and unpack steps against curl and bsdtar.

Serves a 512 MiB and a 2 GiB file from the local HTTPS mirror (tests/support/https_mirror.py, test CA made
here) and downloads each with curl and with the installer's download step, alternately; then unpacks a large
tar.gz with bsdtar -xf and with the installer's unpack step, by turns. Prints the median throughput and its
ratio against its goal, CPU time, context switches and peak memory of each side. The goals: downloads at least
0.95 of curl's speed with peak memory under 64 MiB whatever the size, unpacking at least 0.9 of bsdtar's.

    python3 bench/run.py [BUILD_DIR]        (or: make benchmark)
    BENCH_ONLY=download or BENCH_ONLY=unpack runs only that part.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
MIB = 1 << 20
ROUNDS = 5
# The loopback server is Python's and its pace varies from run to run: more rounds steady the median.
DOWNLOAD_ROUNDS = 9


def peak_memory(pid):
    """The process's resident high-water mark (VmHWM) in KiB, or None once it has ended."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class Run:
    """One child process: seconds, peak resident MiB, CPU seconds (user and system), context switches."""

    def __init__(self, seconds, peak, cpu, switches):
        self.seconds, self.peak, self.cpu, self.switches = seconds, peak, cpu, switches


def run(command, env=None):
    """Measures one child process. The time is the wall time, or the step's own time when the child reports
    it ("elapsed S" on standard output: bench_install leaves out its start-up). The peak is sampled from /proc
    while the child runs: the rusage figure would include the memory of this Python process, which the child
    inherits across fork and exec. CPU time and context switches are the child's rusage."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, text=True)
    peak = 0
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        sample = peak_memory(process.pid)
        if sample:
            peak = max(peak, sample)
        time.sleep(0.002)
    elapsed = time.monotonic() - start
    for line in process.stdout.read().splitlines():
        if line.startswith("elapsed "):
            elapsed = float(line.split()[1])
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit("failed: %s" % " ".join(command))
    return Run(elapsed, peak / 1024.0, usage.ru_utime + usage.ru_stime, usage.ru_nvcsw + usage.ru_nivcsw)


def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, capture_output=True)


def make_certificates(folder):
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    p = lambda name: os.path.join(folder, name)
    with open(p("server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    openssl("req", "-x509", *ec, "-keyout", p("ca.key"), "-out", p("ca.pem"), "-days", "1", "-subj",
            "/CN=Brambix Bench CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
            "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", *ec, "-keyout", p("server.key"), "-out", p("server.csr"), "-subj", "/CN=127.0.0.1")
    openssl("x509", "-req", "-in", p("server.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"),
            "-CAcreateserial", "-out", p("server.pem"), "-days", "1", "-extfile", p("server.ext"))
    return p("ca.pem"), p("server.pem"), p("server.key")


def report(title, unit_size, ours, theirs, their_name, goal):
    """Medians over the rounds; the peak memory is the highest of any round. The ratio is of speeds: above 1,
    Brambix is the faster."""
    median = lambda runs, field: statistics.median(getattr(r, field) for r in runs)
    rate = lambda runs: unit_size / median(runs, "seconds") / MIB
    print("%s (median of %d):" % (title, len(ours)))
    for name, runs in ((their_name, theirs), ("brambix", ours)):
        print("  %-9s %8.1f MiB/s   CPU %5.2f s   context switches %7d   peak memory %6.1f MiB" %
              (name, rate(runs), median(runs, "cpu"), median(runs, "switches"), max(r.peak for r in runs)))
    ratio = rate(ours) / rate(theirs)
    print("  ratio brambix/%s: %.2f%s (goal >= %.2fx)" % (their_name, ratio, "" if ratio >= goal else "  BELOW GOAL",
                                                        goal))


def downloads(tool, work):
    ca, cert, key = make_certificates(work)
    root = os.path.join(work, "site")
    os.makedirs(root)
    server = subprocess.Popen([sys.executable, os.path.join(SOURCE, "tests", "support", "https_mirror.py"),
                               "--root", root, "--cert", cert, "--key", key],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        port = server.stdout.readline().split()[1]
        env = dict(os.environ, BRAMBIX_CA_FILE=ca)
        for size in (512 * MIB, 2048 * MIB):
            name = "big%d.bin" % (size // MIB)
            with open(os.path.join(root, name), "wb") as big:
                for _ in range(size // (16 * MIB)):
                    big.write(os.urandom(16 * MIB))
            url = "https://127.0.0.1:%s/%s" % (port, name)
            target = os.path.join(work, "download.bin")
            curl, ours = [], []
            for _ in range(DOWNLOAD_ROUNDS):
                curl.append(run(["curl", "-sS", "--fail", "--cacert", ca, "-o", target, url]))
                os.remove(target)
                ours.append(run([tool, "download", url, target], env))
                if os.path.getsize(target) != size:
                    sys.exit("the download is incomplete")
                os.remove(target)
            os.remove(os.path.join(root, name))
            report("Download of %d MiB over HTTPS from 127.0.0.1" % (size // MIB), size, ours, curl, "curl",
                   0.95)
    finally:
        server.stdin.close()
        server.wait(timeout=10)


def unpacking(tool, work):
    # A tree of 256 MiB: half random, half text, in files of 1 to 4 MiB.
    tree = os.path.join(work, "tree")
    os.makedirs(os.path.join(tree, "text"))
    os.makedirs(os.path.join(tree, "binary"))
    total, n = 0, 0
    line = b"readconfig                1 rompath roms;carts the quick brown fox 0123456789\n"
    while total < 256 * MIB:
        chunk = (1 + n % 4) * MIB
        if n % 2:
            data = os.urandom(chunk)
            folder = "binary"
        else:
            data = (line * (chunk // len(line) + 1))[:chunk]
            folder = "text"
        with open(os.path.join(tree, folder, "file%04d" % n), "wb") as out:
            out.write(data)
        total += chunk
        n += 1
    archive = os.path.join(work, "tree.tar.gz")
    subprocess.run(["bsdtar", "-czf", archive, "-C", tree, "."], check=True)
    shutil.rmtree(tree)
    bsdtar, ours = [], []
    # Side by side: the two take turns on the same archive, each into a fresh folder.
    for _ in range(ROUNDS):
        for runs, command in ((bsdtar, ["bsdtar", "-xf", archive, "-C"]), (ours, [tool, "unpack", archive])):
            out = os.path.join(work, "out")
            os.makedirs(out)
            runs.append(run(command + [out]))
            shutil.rmtree(out)
    report("Unpacking of a %d MiB tar.gz (%d files, %d MiB compressed)" %
           (total // MIB, n, os.path.getsize(archive) // MIB), total, ours, bsdtar, "bsdtar", 0.9)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build"))
    tool = os.path.join(build, "bench", "bench_install")
    if not os.path.exists(tool):
        sys.exit("%s is missing: build first (make build)" % tool)
    only = os.environ.get("BENCH_ONLY", "")
    with tempfile.TemporaryDirectory(prefix="brambix-bench-") as work:
        if only in ("", "download"):
            downloads(tool, work)
        if only in ("", "unpack"):
            unpacking(tool, work)


if __name__ == "__main__":
    main()
