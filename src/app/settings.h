#pragma once

#include <QByteArray>
#include <QString>

struct LaunchState;
namespace Ui {
class Main;
}

namespace app {

// The seven values of brambix.xml, in file order.
struct Settings {
    QString mmdir, mtools, mexec, titdir, cartdir, diskdir, uikey;
};

// The settings file, byte for byte: nine lines with the platform's line end.
QByteArray settingsFileText(const Settings &settings);

// The form's name for the first settings field ("Emulator folder") whose text no XML file can hold, or
// empty when every one can; *character then names the first such character ("U+0001"). The file of
// settingsFileText() reads back equal exactly when this is empty.
QString unstorableSetting(const Settings &settings, QString *character = nullptr);

// Reads brambix.xml; missing elements read as empty. False with "line N: reason" when not well-formed.
bool parseSettings(const QByteArray &data, Settings *settings, QString *error);

// The settings as the form shows them: the six settings fields and the UI key combo's current text.
Settings formSettings(const Ui::Main &form);

// Puts the six values into their fields and selects the UI key's item; a key that is not one of the five
// names leaves the combo as it is.
void showSettings(Ui::Main &form, const Settings &settings);

// Makes the values the ones in force: what the launch takes for the emulator folder and executable.
void setInForce(LaunchState &state, const Settings &settings);

// Index of a UI key name in combouikey ("SCRLOCK" 0 ... "END" 4), -1 for any other text.
int uiKeyIndex(const QString &name);

} // namespace app
