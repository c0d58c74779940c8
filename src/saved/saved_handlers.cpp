/*
 * Key presses go unchanged to the QMainWindow handler; the other members defined here have empty
 * bodies and change nothing.
 */
#include "app/main_window.h"
#include "ui_brambix.h"

#include <QKeyEvent>

void Main::connectSaved() {}

void Main::keyPressEvent(QKeyEvent *event) {
    QMainWindow::keyPressEvent(event);
}

void Main::_getfavs() {}

void Main::_loadfav() {}

// Placeholders until this subsystem is built.
void Main::_butsavecfg(bool) {}
void Main::_getsystem(int) {}
void Main::_butresetform(bool) {}
