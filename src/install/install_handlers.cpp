#include "app/main_window.h"
#include "ui_brambix.h"

void Main::connectInstall() {}

void Main::get_urlfile() {}
