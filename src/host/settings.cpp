/*
 * Turns the settings into the XML text of their file and back, with one table of fields driving
 * the writing, the reading and the check for characters XML cannot hold. Saving runs that check
 * first, so an unstorable value stops the save before the old file is touched. The outcome travels
 * in a SettingsWrite, which settingsWriteFailure() turns into a message.
 */
#include "host/settings.h"

#include "host/files.h"
#include "host/xml_children.h"

#include <QStringList>

namespace host {
namespace {

struct Field {
    const char *tag;
    QString Settings::*value;
    const char *label; // the form's name for the field
};

// A setting without a row here is neither written, checked nor read. The order is that of the
// elements in the file.
const Field kFields[] = {
    {"MMDIR", &Settings::mmdir, "Emulator folder"},      {"MTOOLS", &Settings::mtools, "Tools folder"},
    {"MEXEC", &Settings::mexec, "Emulator executable"},  {"TITDIR", &Settings::titdir, "TIImageTool folder"},
    {"CARTDIR", &Settings::cartdir, "Cartridge folder"}, {"DISKDIR", &Settings::diskdir, "Disk folder"},
    {"UIKEY", &Settings::uikey, "UI mode key"},
};

} // namespace

QByteArray settingsFileText(const Settings &settings) {
    const QString nl = QString::fromLatin1(lineEnd());
    QString text = QStringLiteral("<BRAMBIX>") + nl;
    for (const Field &f : kFields) {
        const QString tag = QString::fromLatin1(f.tag);
        // Both texts go into one arg() call, so a value that itself contains "%1" stays as it is;
        // chained calls would replace it.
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
    // A tag the file lacks gives an empty value, not an error. When reading fails, *settings is
    // left unchanged.
    Settings parsed;
    for (const Field &f : kFields)
        parsed.*f.value = found.value(QString::fromLatin1(f.tag));
    *settings = parsed;
    return true;
}

QString settingsFilePath(const QString &programFolder) {
    return programFolder + QStringLiteral("/brambix.xml");
}

SettingsWrite saveSettings(const QString &programFolder, const Settings &settings) {
    SettingsWrite write;
    write.field = unstorableSetting(settings, &write.character);
    // Either the field or the error is filled, not both; both empty means saved.
    if (write.field.isEmpty())
        writeWholeFile(settingsFilePath(programFolder), settingsFileText(settings), &write.error);
    return write;
}

QString settingsWriteFailure(const QString &programFolder, const SettingsWrite &write) {
    const QString path = settingsFilePath(programFolder);
    if (!write.field.isEmpty())
        return QStringLiteral("Could not write the settings file %1: the field %2 would hold the character %3, which "
                              "the settings file cannot store.")
            .arg(path, write.field, write.character);
    if (!write.error.isEmpty())
        return QStringLiteral("Could not write the settings file %1: %2").arg(path, write.error);
    return QString();
}

int uiKeyIndex(const QString &name) {
    static const QStringList keys = {QStringLiteral("SCRLOCK"), QStringLiteral("PGUP"), QStringLiteral("PGDN"),
                                     QStringLiteral("HOME"), QStringLiteral("END")};
    // "PGUP" gives 1; an unknown name, or one in lower case, gives -1.
    return keys.indexOf(name);
}

} // namespace host
