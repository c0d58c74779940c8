// The program's start-up (src/app/main.cpp) with the monotonic clock printed between its steps; the first
// idle turn comes from first_idle.cpp. bench/startup.py turns the lines into the time of each step.
#include "app/main_window.h"
#include "app/startup.h"

#include <QApplication>

#include <cstdio>
#include <ctime>

namespace {

void mark(const char *step) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%s %lld.%09ld\n", step, static_cast<long long>(now.tv_sec), now.tv_nsec);
}

} // namespace

int main(int argc, char *argv[]) {
    mark("main");
    QApplication application(argc, argv);
    mark("application");
    Main window;
    mark("window");
    runStartUp(window);
    mark("startup");
    std::fflush(stdout);
    return application.exec();
}
