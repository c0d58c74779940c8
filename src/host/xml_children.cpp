/*
 * Flattens an XML document into maps by tag in one pass over its tokens. A depth counter tells the
 * root (1), its children (2) and deeper elements apart. Results stay in locals until the whole
 * document has been read, so a failure changes nothing of the caller's but the error.
 */
#include "host/xml_children.h"

#include <QXmlStreamReader>

namespace host {

bool readRootChildren(const QByteArray &data, QHash<QString, QString> *children, QString *error, QString *rootName,
                      QHash<QString, QXmlStreamAttributes> *attributes) {
    // Collected token by token: reading an element's text in one call recurses into nested elements and
    // would overflow the stack on a deeply nested file.
    QHash<QString, QString> found;
    QHash<QString, QXmlStreamAttributes> foundAttributes;
    QString tag, text, root;
    QXmlStreamAttributes tagAttributes;
    QXmlStreamReader xml(data);
    int depth = 0;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!sawRoot)
                root = xml.name().toString();
            sawRoot = true;
            if (++depth == 2) {
                tag = xml.name().toString();
                tagAttributes = xml.attributes();
                text.clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            // Stored when the child closes, with the depth compared before it drops; of two
            // children with one tag, the second is ignored.
            if (depth-- == 2 && !found.contains(tag)) {
                found.insert(tag, text);
                foundAttributes.insert(tag, tagAttributes);
            }
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            // Nested text joins its child's: "x" followed by an inner element holding "y" gives
            // "xy". Text directly in the root is left out.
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
    if (rootName)
        *rootName = root;
    if (attributes)
        *attributes = foundAttributes;
    return true;
}

} // namespace host
