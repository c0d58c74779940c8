#include "app/main_window.h"
#include "ui_brambix.h"

void Main::connectInstall() {}

void Main::get_urlfile() {}

// Placeholders until this subsystem is built.
void Main::_getmamever(bool) {}
void Main::_mameinstalldir(bool) {}
void Main::_installmame(bool) {}
void Main::mamesetup() {}
