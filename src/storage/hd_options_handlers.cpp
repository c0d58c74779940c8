#include "app/main_window.h"
#include "ui_brambix.h"

// Placeholders until this subsystem is built.
void Main::_hdimagelogic() {}
