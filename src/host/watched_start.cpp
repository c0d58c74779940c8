/*
 * Launches a program without waiting for it and tells a handler how it ended. startWatchedProcess
 * starts the clock, has spawn turn the spec into C arrays and start the child, and passes the pid
 * to watch, which waits on a process descriptor in the event loop or, failing that, in a thread.
 * Both ways turn the wait status into a ProcessEnd with endOf. When the start fails, nothing is
 * watched and the handler never runs.
 */
#include "host/watched_start.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

extern char **environ;

#if defined(__APPLE__) || (defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29)))
// Without this call the working folder has to be set between fork and exec, which spawn's other
// branch does.
#define BRAMBIX_SPAWN_CHDIR 1
#endif
#endif

namespace host {

#ifdef Q_OS_UNIX
namespace {

// An exit(3) gives signalled false and exitCode 3; a child killed by SIGKILL gives signalled true
// and exitCode 9.
ProcessEnd endOf(int status, qint64 elapsedMs) {
    ProcessEnd end;
    end.elapsedMs = elapsedMs;
    if (WIFSIGNALED(status)) {
        end.signalled = true;
        end.exitCode = WTERMSIG(status);
    } else {
        end.exitCode = WEXITSTATUS(status);
    }
    return end;
}

// Hands the end to the GUI thread, where the context is checked before the handler runs.
void report(QPointer<QObject> context, EndHandler ended, ProcessEnd end) {
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return; // the program is ending: nobody is left to tell
    // The application is the receiver because the context may be deleted while the waiting thread
    // runs. A context that lives on the GUI thread cannot vanish between the test and the call
    // there.
    QMetaObject::invokeMethod(
        application,
        [context, ended = std::move(ended), end] {
            if (context)
                ended(end);
        },
        Qt::QueuedConnection);
}

void watch(pid_t pid, QObject *context, EndHandler ended, const QElapsedTimer &clock) {
#ifdef SYS_pidfd_open
    // The headers may know the call when the running kernel does not; a negative result then falls
    // through to the thread below. The pid cannot have passed to another process, as an ended
    // child keeps it until it is waited for.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        // The descriptor turns readable when the child ends. As a child of the context the
        // notifier goes with it, so the handler cannot run after that.
        auto *notifier = new QSocketNotifier(pidfd, QSocketNotifier::Read, context);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pid, pidfd, ended, clock] {
            int status = 0;
            // WNOHANG keeps the event loop from blocking; the same call also reaps the child.
            if (waitpid(pid, &status, WNOHANG) == 0)
                return; // not ended yet
            // Disabled before the close, so the event loop does not watch a number that another
            // open may reuse. The deletion is deferred because this runs inside the notifier's own
            // signal.
            notifier->setEnabled(false);
            ::close(pidfd);
            notifier->deleteLater();
            ended(endOf(status, clock.elapsed()));
        });
        return;
    }
#endif
    // No process descriptors: one waiting thread per child; it outlives nothing but the child.
    QPointer<QObject> guard(context);
    std::thread([pid, guard, ended = std::move(ended), clock]() mutable {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        report(guard, std::move(ended), endOf(status, clock.elapsed()));
    }).detach();
}

// argv and envp point into the bytes of words and environment, which must stay alive and unchanged
// until the child is started.
struct SpawnParts {
    QByteArray program, folder, output;
    std::vector<QByteArray> words;
    std::vector<char *> argv;
    std::vector<QByteArray> environment;
    std::vector<char *> envp;
};

SpawnParts partsOf(const ProcessSpec &spec) {
    SpawnParts p;
    p.program = QFile::encodeName(spec.program);
    p.folder = QFile::encodeName(spec.workingDirectory);
    p.output = QFile::encodeName(spec.outputFile);
    p.words.push_back(p.program);
    for (const QString &argument : spec.arguments)
        p.words.push_back(argument.toLocal8Bit());
    for (QByteArray &word : p.words)
        p.argv.push_back(word.data());
    p.argv.push_back(nullptr);
    // The program's environment with the spec's entries in place of any of the same name.
    std::vector<QByteArray> names;
    for (const QString &entry : spec.environment) {
        p.environment.push_back(entry.toLocal8Bit());
        // The name keeps its "=": "PATH=/opt" gives "PATH=", which drops an inherited
        // "PATH=/usr/bin" but not "PATHEXT=x".
        names.push_back(p.environment.back().left(p.environment.back().indexOf('=') + 1));
    }
    for (char **e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        if (std::none_of(names.begin(), names.end(), [&](const QByteArray &n) { return entry.startsWith(n); }))
            p.environment.push_back(entry);
    }
    for (QByteArray &entry : p.environment)
        p.envp.push_back(entry.data());
    p.envp.push_back(nullptr);
    return p;
}

// Returns 0 with *pid set, or an errno value.
int spawn(const ProcessSpec &spec, pid_t *pid) {
    SpawnParts p = partsOf(spec);
    int output = -1;
    if (!p.output.isEmpty()) {
        // Append: the log's header is already there, and both streams share the file.
        output = ::open(p.output.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (output < 0)
            return errno;
    }
    // A bare "mame" is looked up in PATH; "./mame" or "/usr/bin/mame" is taken as a path.
    const bool search = !p.program.contains('/');
#ifdef BRAMBIX_SPAWN_CHDIR
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0) {
        // The duplicate does not inherit close-on-exec, so it stays open in the program while the
        // original closes.
        posix_spawn_file_actions_adddup2(&actions, output, 1);
        if (spec.errorToOutputFile)
            posix_spawn_file_actions_adddup2(&actions, output, 2);
    }
    if (!p.folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, p.folder.constData());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Handlers do not survive the exec; only what this program ignores would (a network library ignores
    // SIGPIPE, a starting shell may leave SIGINT and SIGQUIT ignored).
    sigset_t none, ignorable;
    sigemptyset(&none);
    sigemptyset(&ignorable);
    for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD, SIGTTIN, SIGTTOU, SIGTSTP, SIGALRM})
        sigaddset(&ignorable, signal);
    // A signal mask survives the exec, so a signal blocked in the calling thread would stay
    // blocked in the child.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &ignorable);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attributes, flags);
    // These return the error number itself and do not report through errno.
    const int rc = search
                       ? posix_spawnp(pid, p.program.constData(), &actions, &attributes, p.argv.data(), p.envp.data())
                       : posix_spawn(pid, p.program.constData(), &actions, &attributes, p.argv.data(), p.envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
#else
    // A pipe closed by a successful exec carries the child's errno otherwise.
    int report[2];
    if (pipe(report) != 0 || fcntl(report[1], F_SETFD, FD_CLOEXEC) != 0)
        return errno;
    *pid = fork();
    // The arrays were built before the fork: another thread may have held the allocator's lock at
    // that moment, so the child must not allocate.
    if (*pid == 0) {
        setsid();
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0)
            dup2(in, 0);
        if (output >= 0) {
            dup2(output, 1);
            if (spec.errorToOutputFile)
                dup2(output, 2);
        }
        if (p.folder.isEmpty() || chdir(p.folder.constData()) == 0)
            search ? execvpe(p.program.constData(), p.argv.data(), p.envp.data())
                   : execve(p.program.constData(), p.argv.data(), p.envp.data());
        // Reached only when the chdir or the exec failed.
        const int e = errno;
        (void)!write(report[1], &e, sizeof e);
        _exit(127);
    }
    int rc = *pid < 0 ? errno : 0;
    ::close(report[1]);
    int childError = 0;
    // A successful exec closes the last write end, so the read returns 0 bytes. This needs the
    // parent's own write end closed first, or the read would wait for ever.
    if (rc == 0 && read(report[0], &childError, sizeof childError) == sizeof childError) {
        // The failed child is reaped here because watch never gets its pid.
        waitpid(*pid, nullptr, 0);
        rc = childError;
    }
    ::close(report[0]);
#endif
    if (output >= 0)
        ::close(output);
    return rc;
}

} // namespace

bool startWatchedProcess(const ProcessSpec &spec, QObject *context, EndHandler ended, QString *error) {
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int rc = spawn(spec, &pid);
    if (rc != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(rc));
        return false;
    }
    // The application stands in for a null context; a null guard would make report drop the
    // handler.
    watch(pid, context ? context : QCoreApplication::instance(), std::move(ended), clock);
    return true;
}
#endif

} // namespace host
