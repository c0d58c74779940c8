#include "install/url_index.h"

#include <QFile>
#include <QXmlStreamReader>

namespace install {

const QStringList &urlIndexElements() {
    static const QStringList names = {
        QStringLiteral("WINDOWS"),       QStringLiteral("LINUX"),         QStringLiteral("MACOS"),
        QStringLiteral("RPI"),           QStringLiteral("TITURL"),        QStringLiteral("TITFILE"),
        QStringLiteral("CARTSURL"),      QStringLiteral("CARTSFILE"),     QStringLiteral("ROMSURL"),
        QStringLiteral("ROMSFILE"),      QStringLiteral("GENHDURL"),      QStringLiteral("GENHDFILE"),
        QStringLiteral("UCSDURL"),       QStringLiteral("UCSDALFILE"),    QStringLiteral("UCSDCPLRFILE"),
        QStringLiteral("UCSDEDFLFILE1"), QStringLiteral("UCSDEDFLFILE2"), QStringLiteral("EDASSMURL"),
        QStringLiteral("EDASSMFILEA"),   QStringLiteral("EDASSMFILEB"),   QStringLiteral("HSGPLURL"),
        QStringLiteral("HSGPL40FILE"),   QStringLiteral("HSGPL80FILE"),
    };
    return names;
}

bool parseUrlIndex(const QByteArray &data, UrlIndex *index, QString *error) {
    UrlIndex parsed;
    QXmlStreamReader xml(data);
    int depth = 0;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            sawRoot = true;
            if (++depth != 2)
                continue;
            const QString name = xml.name().toString();
            if (urlIndexElements().contains(name) && !parsed.contains(name)) {
                parsed.insert(name, xml.readElementText(QXmlStreamReader::IncludeChildElements));
                --depth; // readElementText consumed the end element
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    if (!xml.hasError() && !sawRoot)
        xml.raiseError(QStringLiteral("no root element"));
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    *index = parsed;
    return true;
}

bool getmameurl(const QString &programFolder, UrlIndex *index, QString *error) {
    QFile file(programFolder + QStringLiteral("/mameurls.xml"));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return parseUrlIndex(file.readAll(), index, error);
}

QStringList missingElements(const UrlIndex &index, const QStringList &wanted) {
    QStringList missing;
    for (const QString &name : wanted) {
        if (index.value(name).isEmpty())
            missing << name;
    }
    return missing;
}

} // namespace install
