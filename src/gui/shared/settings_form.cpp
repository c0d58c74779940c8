#include "gui/shared/settings_form.h"

#include "gui/shared/form_parts.h"
#include "ui_brambix.h"

namespace gui {
namespace {

// Each setting has one current value that all its readers take. For the emulator folder and executable
// that is the settings store's, changed only by a load or a save: a path half typed or just chosen never
// starts another emulator. For the other four it is the field itself: the launch joins cartridge and floppy
// names to the folder fields, and the choosers open in those same fields and shorten what is picked there,
// so a short name chosen is one the launch finds.
struct Field {
    QString host::Settings::*value;
    QLineEdit *Ui::Main::*field;
};

const Field kFields[] = {
    {&host::Settings::mmdir, &Ui::Main::lineEditmmdir},     {&host::Settings::mtools, &Ui::Main::lineEditmtoolsdir},
    {&host::Settings::mexec, &Ui::Main::lineEditmexec},     {&host::Settings::titdir, &Ui::Main::lineEdittit},
    {&host::Settings::cartdir, &Ui::Main::lineEditcartdir}, {&host::Settings::diskdir, &Ui::Main::lineEditdiskdir},
};

} // namespace

host::Settings formSettings(const FormParts &parts) {
    host::Settings settings;
    for (const Field &f : kFields)
        settings.*f.value = (parts.ui->*f.field)->text();
    settings.uikey = readForm(parts).uiKey.text();
    return settings;
}

void showSettings(FormParts &parts, const host::Settings &settings) {
    for (const Field &f : kFields)
        (parts.ui->*f.field)->setText(settings.*f.value);
    const int key = host::uiKeyIndex(settings.uikey);
    if (key < 0)
        return;
    form::FormState state = readForm(parts);
    state.uiKey.current = key;
    renderForm(parts, state);
}

} // namespace gui
