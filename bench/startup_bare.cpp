// The reference for the start-up benchmark: a bare main window, built like the program and started with the
// same flags (no OpenGL integration on X11 unless the caller chose one, scaling by the screen's factor).
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication application(argc, argv);
    QMainWindow window;
    window.show();
    return application.exec();
}
