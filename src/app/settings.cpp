#include "app/settings.h"

#include "app/files.h"
#include "app/xml_children.h"

#include <QStringList>

namespace app {
namespace {

struct Field {
    const char *tag;
    QString Settings::*value;
};

const Field kFields[] = {
    {"MMDIR", &Settings::mmdir},   {"MTOOLS", &Settings::mtools},   {"MEXEC", &Settings::mexec},
    {"TITDIR", &Settings::titdir}, {"CARTDIR", &Settings::cartdir}, {"DISKDIR", &Settings::diskdir},
    {"UIKEY", &Settings::uikey},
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

int uiKeyIndex(const QString &name) {
    static const QStringList keys = {QStringLiteral("SCRLOCK"), QStringLiteral("PGUP"), QStringLiteral("PGDN"),
                                     QStringLiteral("HOME"), QStringLiteral("END")};
    return keys.indexOf(name);
}

} // namespace app
