#pragma once

#include "host/settings.h"

namespace gui {

struct FormParts;

// The settings as the form shows them: the six settings fields and the UI key combo's current text.
host::Settings formSettings(const FormParts &parts);

// Puts the six values into their fields and selects the UI key's item; a key that is not one of the five
// names leaves the combo as it is.
void showSettings(FormParts &parts, const host::Settings &settings);

} // namespace gui
