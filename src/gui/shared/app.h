#pragma once

#include <QString>

namespace gui {

class FormTab;

// Loads brambix.xml of the program folder into the settings values and the form.
void getbrxconfig(FormTab &tab);

// Ends the program with status 0 once the event loop returns; started processes keep running.
void close_application();

} // namespace gui
