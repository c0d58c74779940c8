#pragma once

#include <QByteArray>
#include <QString>

namespace host {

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

// Index of a UI key name in combouikey ("SCRLOCK" 0 ... "END" 4), -1 for any other text.
int uiKeyIndex(const QString &name);

} // namespace host
