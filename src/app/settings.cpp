#include "app/settings.h"

#include "app/files.h"
#include "app/xml_children.h"
#include "launch/launch_state.h"
#include "ui_brambix.h"

#include <QStringList>

namespace app {
namespace {

// Each setting has one current value that all its readers take. For the emulator folder and executable
// that is the copy in force in the LaunchState, changed only by a load or a save: a path half typed or just
// chosen never starts another emulator. For the other four it is the field itself: the launch joins
// cartridge and floppy names to the folder fields, and the choosers open in those same fields and shorten
// what is picked there, so a short name chosen is one the launch finds. Their copies in force follow the
// file and the saves like the first two, and nothing reads them.
struct Field {
    const char *tag;
    QString Settings::*value;
    QString LaunchState::*inForce; // null for the UI key, which the launch reads from its combo
    QLineEdit *Ui::Main::*field;   // null for the UI key, a combo
    const char *label;             // the form's name for the field
};

const Field kFields[] = {
    {"MMDIR", &Settings::mmdir, &LaunchState::mmdir, &Ui::Main::lineEditmmdir, "Emulator folder"},
    {"MTOOLS", &Settings::mtools, &LaunchState::mtools, &Ui::Main::lineEditmtoolsdir, "Tools folder"},
    {"MEXEC", &Settings::mexec, &LaunchState::mexec, &Ui::Main::lineEditmexec, "Emulator executable"},
    {"TITDIR", &Settings::titdir, &LaunchState::titdir, &Ui::Main::lineEdittit, "TIImageTool folder"},
    {"CARTDIR", &Settings::cartdir, &LaunchState::cartdir, &Ui::Main::lineEditcartdir, "Cartridge folder"},
    {"DISKDIR", &Settings::diskdir, &LaunchState::diskdir, &Ui::Main::lineEditdiskdir, "Disk folder"},
    {"UIKEY", &Settings::uikey, nullptr, nullptr, "UI mode key"},
};

} // namespace

QByteArray settingsFileText(const Settings &settings) {
    const QString nl = QString::fromLatin1(lineEnd());
    QString text = QStringLiteral("<BRAMBIX>") + nl;
    for (const Field &f : kFields) {
        const QString tag = QString::fromLatin1(f.tag);
        text += QStringLiteral("  <%1>%2</%1>").arg(tag, xmlText(settings.*f.value)) + nl;
    }
    text += QStringLiteral("</BRAMBIX>") + nl;
    return text.toUtf8();
}

QString unstorableSetting(const Settings &settings, QString *character) {
    for (const Field &f : kFields) {
        const QString found = xmlUnstorable(settings.*f.value);
        if (!found.isEmpty()) {
            if (character)
                *character = found;
            return QString::fromLatin1(f.label);
        }
    }
    return QString();
}

bool parseSettings(const QByteArray &data, Settings *settings, QString *error) {
    QHash<QString, QString> found;
    if (!readRootChildren(data, &found, error))
        return false;
    Settings parsed;
    for (const Field &f : kFields)
        parsed.*f.value = found.value(QString::fromLatin1(f.tag));
    *settings = parsed;
    return true;
}

Settings formSettings(const Ui::Main &form) {
    Settings settings;
    for (const Field &f : kFields) {
        if (f.field)
            settings.*f.value = (form.*f.field)->text();
    }
    settings.uikey = form.combouikey->currentText();
    return settings;
}

void showSettings(Ui::Main &form, const Settings &settings) {
    for (const Field &f : kFields) {
        if (f.field)
            (form.*f.field)->setText(settings.*f.value);
    }
    // Selecting another item runs the combo's handler.
    const int key = uiKeyIndex(settings.uikey);
    if (key >= 0)
        form.combouikey->setCurrentIndex(key);
}

void setInForce(LaunchState &state, const Settings &settings) {
    for (const Field &f : kFields) {
        if (f.inForce)
            state.*f.inForce = settings.*f.value;
    }
}

int uiKeyIndex(const QString &name) {
    static const QStringList keys = {QStringLiteral("SCRLOCK"), QStringLiteral("PGUP"), QStringLiteral("PGDN"),
                                     QStringLiteral("HOME"), QStringLiteral("END")};
    return keys.indexOf(name);
}

} // namespace app
