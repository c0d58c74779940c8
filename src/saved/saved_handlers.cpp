#include "app/main_window.h"
#include "ui_brambix.h"

#include <QKeyEvent>

void Main::connectSaved() {}

void Main::keyPressEvent(QKeyEvent *event) {
    QMainWindow::keyPressEvent(event);
}

void Main::_getfavs() {}

void Main::_loadfav() {}
