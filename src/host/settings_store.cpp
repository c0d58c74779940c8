/*
 * Keeps the one copy of the settings in force and announces each replacement; writing goes to the
 * file alone.
 */
#include "host/settings_store.h"

#include <QFile>

namespace host {

bool SettingsStore::load(const QString &programFolder, QString *error) {
    Settings settings;
    QFile file(settingsFilePath(programFolder));
    bool ok = false;
    // A failed open leaves the settings empty, and they are still put in force, so listeners drop
    // the old values.
    if (!file.open(QIODevice::ReadOnly))
        *error = file.errorString();
    else if (!(ok = parseSettings(file.readAll(), &settings, error)))
        settings = Settings();
    else
        error->clear();
    put(settings);
    return ok;
}

void SettingsStore::put(const Settings &settings) {
    m_current = settings;
    emit changed(m_current);
}

SettingsWrite SettingsStore::write(const QString &programFolder, const Settings &settings) const {
    return saveSettings(programFolder, settings);
}

} // namespace host
