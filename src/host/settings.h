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

// brambix.xml of a program folder.
QString settingsFilePath(const QString &programFolder);

// Writing the settings file: what stopped it, or nothing.
struct SettingsWrite {
    QString field, character; // the form's name of a field the file cannot hold, and its character: the old
                              // file stays, as a text the file cannot give back would make it unreadable
    QString error;            // why the file could not be written
    bool ok() const { return field.isEmpty() && error.isEmpty(); }
};

// Writes the settings file of the program folder whole, or leaves the old one.
SettingsWrite saveSettings(const QString &programFolder, const Settings &settings);

// "Could not write the settings file …" with what stopped the write; empty when it was written.
QString settingsWriteFailure(const QString &programFolder, const SettingsWrite &write);

// Index of a UI key name in combouikey ("SCRLOCK" 0 ... "END" 4), -1 for any other text.
int uiKeyIndex(const QString &name);

} // namespace host
