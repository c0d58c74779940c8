#include "app/main_window.h"
#include "ui_brambix.h"

void Main::connectHdtools() {}

// Placeholders until this subsystem is built.
void Main::_getchdtype(const QString &) {}
void Main::_cfghd(const QString &) {}
void Main::_createhd(bool) {}
void Main::_butchdsrc(bool) {}
void Main::_chdconvert(bool) {}
void Main::_clearchdsrc(bool) {}
void Main::_clearchdtgt(bool) {}
