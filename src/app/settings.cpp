#include "app/settings.h"

#include "app/files.h"

#include <QStringList>
#include <QXmlStreamReader>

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
    Settings parsed;
    QXmlStreamReader xml(data);
    bool seen[std::size(kFields)] = {};
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth != 2)
                continue;
            for (size_t i = 0; i < std::size(kFields); ++i) {
                if (!seen[i] && xml.name() == QLatin1String(kFields[i].tag)) {
                    seen[i] = true;
                    parsed.*kFields[i].value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    --depth; // readElementText consumed the end element
                    break;
                }
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    *settings = parsed;
    return true;
}

int uiKeyIndex(const QString &name) {
    static const QStringList keys = {QStringLiteral("SCRLOCK"), QStringLiteral("PGUP"), QStringLiteral("PGDN"),
                                     QStringLiteral("HOME"), QStringLiteral("END")};
    return keys.indexOf(name);
}

} // namespace app
