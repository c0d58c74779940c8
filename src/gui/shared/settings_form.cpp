#include "gui/shared/settings_form.h"

#include "gui/shared/form_parts.h"

#include <QLineEdit>

namespace gui {
namespace {

// Each setting has one current value that all its readers take. For the emulator folder and executable
// that is the settings store's, changed only by a load or a save: a path half typed or just chosen never
// starts another emulator. For the other four it is the field itself: the launch joins cartridge and floppy
// names to the folder fields, and the choosers open in those same fields and shorten what is picked there,
// so a short name chosen is one the launch finds. The two folders are the form's state; the other fields are
// held in the parts while the Settings page is not made.
struct Field {
    QString host::Settings::*value;
    const char *name;
};

const Field kFields[] = {
    {&host::Settings::mmdir, "lineEditmmdir"},
    {&host::Settings::mtools, "lineEditmtoolsdir"},
    {&host::Settings::mexec, "lineEditmexec"},
    {&host::Settings::titdir, "lineEdittit"},
};

QLineEdit *fieldOf(const FormParts &parts, const char *name) {
    return qobject_cast<QLineEdit *>(parts.named.value(QLatin1String(name)));
}

} // namespace

host::Settings formSettings(const FormParts &parts) {
    host::Settings settings;
    for (const Field &f : kFields) {
        const QLineEdit *field = fieldOf(parts, f.name);
        settings.*f.value = field ? field->text() : parts.settingsShown.*f.value;
    }
    const form::FormState state = readForm(parts);
    settings.cartdir = state.cartFolder.text;
    settings.diskdir = state.diskFolder.text;
    settings.uikey = state.uiKey.text();
    return settings;
}

void showSettings(FormParts &parts, const host::Settings &settings) {
    for (const Field &f : kFields) {
        if (QLineEdit *field = fieldOf(parts, f.name))
            field->setText(settings.*f.value);
        else
            parts.settingsShown.*f.value = settings.*f.value;
    }
    // A folder field shown runs what its change runs; while its page is not made, the state holds it.
    QLineEdit *cart = fieldOf(parts, "lineEditcartdir");
    QLineEdit *disk = fieldOf(parts, "lineEditdiskdir");
    if (cart && disk) {
        cart->setText(settings.cartdir);
        disk->setText(settings.diskdir);
    }
    form::FormState state = readForm(parts);
    if (!cart || !disk) {
        state.cartFolder.text = settings.cartdir;
        state.diskFolder.text = settings.diskdir;
    }
    const int key = host::uiKeyIndex(settings.uikey);
    if (key >= 0)
        state.uiKey.current = key;
    renderForm(parts, state);
}

} // namespace gui
