#include "host/ending_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace host {

#ifdef Q_OS_UNIX
namespace {

int signalPipe[2] = {-1, -1};

void onEndingSignal(int number) {
    // Only what is safe in a handler: a byte for the event loop, and the default back for a second signal.
    const int saved = errno;
    const char byte = char(number);
    if (::write(signalPipe[1], &byte, 1) < 0) {
        // Full: an end is already on its way.
    }
    ::signal(number, SIG_DFL);
    errno = saved;
}

} // namespace

void quitOnEndingSignals() {
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0)
        return;
    for (int fd : signalPipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte;
        while (::read(signalPipe[0], &byte, 1) > 0) {
        }
        QCoreApplication::quit();
    });
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        struct sigaction ending {};
        ending.sa_handler = onEndingSignal;
        sigemptyset(&ending.sa_mask);
        ending.sa_flags = SA_RESTART;
        ::sigaction(number, &ending, nullptr);
    }
}
#else
void quitOnEndingSignals() {}
#endif

} // namespace host
