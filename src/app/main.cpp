/*
 * Creates the application before its window, since Qt widgets need one.
 */
#include "app/main_window.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    Main window;
    runStartUp(window);
    return application.exec();
}
