#include "gui/settings_form.h"

#include "gui/form_parts.h"
#include "launch/launch_state.h"
#include "ui_brambix.h"

namespace gui {
namespace {

// Each setting has one current value that all its readers take. For the emulator folder and executable
// that is the copy in force in the LaunchState, changed only by a load or a save: a path half typed or just
// chosen never starts another emulator. For the other four it is the field itself: the launch joins
// cartridge and floppy names to the folder fields, and the choosers open in those same fields and shorten
// what is picked there, so a short name chosen is one the launch finds. Their copies in force follow the
// file and the saves like the first two, and nothing reads them.
struct Field {
    QString host::Settings::*value;
    QLineEdit *Ui::Main::*field;
    QString LaunchState::*inForce;
};

const Field kFields[] = {
    {&host::Settings::mmdir, &Ui::Main::lineEditmmdir, &LaunchState::mmdir},
    {&host::Settings::mtools, &Ui::Main::lineEditmtoolsdir, &LaunchState::mtools},
    {&host::Settings::mexec, &Ui::Main::lineEditmexec, &LaunchState::mexec},
    {&host::Settings::titdir, &Ui::Main::lineEdittit, &LaunchState::titdir},
    {&host::Settings::cartdir, &Ui::Main::lineEditcartdir, &LaunchState::cartdir},
    {&host::Settings::diskdir, &Ui::Main::lineEditdiskdir, &LaunchState::diskdir},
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

void setInForce(LaunchState &state, const host::Settings &settings) {
    for (const Field &f : kFields)
        state.*f.inForce = settings.*f.value;
}

} // namespace gui
