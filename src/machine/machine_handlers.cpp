/*
 * Gives the machine handlers of the main window empty bodies. Calling one returns at once, reads
 * neither its argument nor a widget, and leaves the form and its state as they were, so no other
 * code may count on an effect from them.
 */
#include "app/main_window.h"
#include "ui_brambix.h"

void Main::connectMachine() {}

// Placeholders until this subsystem is built.
void Main::_pullcomboromText(const QString &) {}
void Main::_pullcombobiosText(const QString &) {}
void Main::_slot2logic(const QString &) {}
void Main::_slot3logic(const QString &) {}
void Main::_slot4logic(const QString &) {}
void Main::_slot5logic(const QString &) {}
void Main::_slot6logic(const QString &) {}
void Main::_slot7logic(const QString &) {}
void Main::_slot8logic(const QString &) {}
void Main::_cartselect(const QString &) {}
void Main::_pullcheckboxhbfloppy(int) {}
void Main::_pullcheckboxhbrs232(int) {}
void Main::_pullcart1text(const QString &) {}
void Main::_pullcart2text(const QString &) {}
void Main::_pullcart3text(const QString &) {}
void Main::_pullcart4text(const QString &) {}
void Main::_rpilogic() {}
void Main::_rpiemu() {}
void Main::_emutipiset() {}
void Main::_pulltipihost(const QString &) {}
