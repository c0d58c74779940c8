#include "gui/window/main_window.h"
#include "gui/window/startup.h"
#include "host/ending_signals.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[]) {
    // The window draws nothing with OpenGL, but on X11 Qt loads the OpenGL drivers for the first window
    // unless told not to: that took longer than the rest of start-up. The user's own choice stands, and the
    // variable is gone again before any program is started from here.
    const bool glChosen = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    if (!glChosen)
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    auto fonts = std::make_unique<gui::FontsLoadedEarly>(); // done before the window's first text
    // Sharp at 150 % and on high-density screens: Qt scales the window by the screen's factor, and icons
    // and pictures come at that density.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication application(argc, argv);
    // Ended from outside (Ctrl+C, a logout), the window still goes as on a close and ends the MAME it asks.
    host::quitOnEndingSignals();
    fonts.reset();
    Main window(gui::startUpServices()); // wired to the real Qt services
    window.show();
    if (!glChosen)
        qunsetenv("QT_XCB_GL_INTEGRATION");
    runStartUp(window);
    return application.exec();
}
