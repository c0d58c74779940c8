/*
 * Defines Main::connectStorage with an empty body, so calling it connects nothing.
 */
#include "app/main_window.h"
#include "ui_brambix.h"

void Main::connectStorage() {}
