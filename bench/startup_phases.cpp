// The program's start-up (src/gui/main.cpp, kept in step with it) with the monotonic clock printed between its steps;
// the first idle turn comes from first_idle.cpp. bench/startup.py turns the lines into the time of each step.
#include "gui/window/main_window.h"
#include "gui/window/startup.h"

#include <QApplication>

#include <memory>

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
    // As main.cpp: no OpenGL integration for the first window on X11 unless chosen.
    const bool glChosen = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    if (!glChosen)
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    auto fonts = std::make_unique<gui::FontsLoadedEarly>();
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication application(argc, argv);
    fonts.reset();
    mark("application");
    const gui::Services services = gui::startUpServices();
    mark("services");
    Main window(services);
    mark("form");
    window.show();
    if (!glChosen)
        qunsetenv("QT_XCB_GL_INTEGRATION");
    mark("window");
    runStartUp(window);
    mark("startup");
    std::fflush(stdout);
    return application.exec();
}
