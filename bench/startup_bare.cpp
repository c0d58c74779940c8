// The reference for the start-up benchmark: a bare main window, built like the program and started the
// same way.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.show();
    return application.exec();
}
