/*
 * Gives these launch members of Main empty bodies: calling one does nothing, reads no argument and
 * changes no state.
 */
#include "app/main_window.h"
#include "ui_brambix.h"

void Main::connectLaunch() {}

// Placeholders until this subsystem is built.
void Main::_buttonLaunch(bool) {}
void Main::_combologic() {}
void Main::_pullcheckboxprint() {}
void Main::_getserial_ports(int) {}
void Main::_launchtit(bool) {}
void Main::_butexplogs(bool) {}
void Main::_pulluikey(const QString &) {}
void Main::_pullkbtype(bool) {}
void Main::_pullscrmode(bool) {}
