#include "app/xml_children.h"

#include <QXmlStreamReader>

namespace app {

bool readRootChildren(const QByteArray &data, QHash<QString, QString> *children, QString *error) {
    // Collected token by token: reading an element's text in one call recurses into nested elements and
    // would overflow the stack on a deeply nested file.
    QHash<QString, QString> found;
    QString tag, text;
    QXmlStreamReader xml(data);
    int depth = 0;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            sawRoot = true;
            if (++depth == 2) {
                tag = xml.name().toString();
                text.clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth-- == 2 && !found.contains(tag))
                found.insert(tag, text);
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (depth >= 2)
                text += xml.text();
            break;
        default:
            break;
        }
    }
    if (!xml.hasError() && !sawRoot)
        xml.raiseError(QStringLiteral("no root element"));
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    *children = found;
    return true;
}

} // namespace app
