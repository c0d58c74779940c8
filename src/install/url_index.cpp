#include "install/url_index.h"

#include "app/xml_children.h"

#include <QFile>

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
    QHash<QString, QString> children;
    if (!app::readRootChildren(data, &children, error))
        return false;
    UrlIndex parsed;
    for (const QString &name : urlIndexElements()) {
        const auto it = children.constFind(name);
        if (it != children.constEnd())
            parsed.insert(name, *it);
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
