#pragma once

#include "host/settings.h"

#include <QObject>

namespace host {

// The settings in force and their file. Every reader takes them from here and every writer goes through it,
// so a change is told once, by `changed`, to whatever keeps a copy.
class SettingsStore : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const Settings &current() const { return m_current; }

    // Reads the program folder's settings file and puts what it holds in force. When the file cannot be read
    // or is not well-formed every value is empty, and false comes back with *error saying why.
    bool load(const QString &programFolder, QString *error);
    // Puts the settings in force without writing them; told even when they are the same, as a copy may have
    // been changed behind the store's back.
    void put(const Settings &settings);
    // Writes the settings file whole; a failed write leaves the old file. What is in force does not change.
    SettingsWrite write(const QString &programFolder, const Settings &settings) const;

signals:
    void changed(const host::Settings &settings);

private:
    Settings m_current;
};

} // namespace host
