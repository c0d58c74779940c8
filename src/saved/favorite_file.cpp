#include "saved/favorite_file.h"

#include "app/files.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

namespace saved {
namespace {

QString elementText(int number) {
    return QString::number(number);
}

QString elementText(const QString &text) {
    return app::xmlText(text);
}

// An index or flag element holds a whole number; anything else leaves the member empty.
void take(const QString &text, std::optional<int> *member) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (ok)
        *member = value;
}

void take(const QString &text, std::optional<QString> *member) {
    *member = text;
}

} // namespace

QByteArray favoriteFileText(const Favorite &favorite) {
    const QString nl = QString::fromLatin1(app::lineEnd());
    QString text = QStringLiteral("<BRAMBIXFAV>") + nl;
    forEachElement(favorite, [&](const QString &tag, const auto &value) {
        text += QStringLiteral("  <%1>%2</%1>").arg(tag, elementText(value)) + nl;
    });
    text += QStringLiteral("</BRAMBIXFAV>") + nl;
    return text.toUtf8();
}

bool parseFavorite(const QByteArray &data, StoredFavorite *favorite, QString *error) {
    // The direct children of the root by tag, each with all the text inside it; the first of each tag
    // counts. Collected token by token: reading an element's text in one call recurses into nested
    // elements and would overflow the stack on a deeply nested file.
    QHash<QString, QString> found;
    QString tag, text;
    QXmlStreamReader xml(data);
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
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
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    StoredFavorite parsed;
    forEachElement(parsed, [&](const QString &tag, auto &member) {
        const auto it = found.constFind(tag);
        if (it != found.constEnd())
            take(*it, &member);
    });
    *favorite = parsed;
    return true;
}

bool readFavoriteFile(const QString &path, StoredFavorite *favorite, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray data = file.read(kMaxFavoriteFileSize + 1);
    if (data.size() > kMaxFavoriteFileSize) {
        if (error)
            *error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxFavoriteFileSize);
        return false;
    }
    return parseFavorite(data, favorite, error);
}

bool isValidFavoriteName(const QString &name) {
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return false;
    }
    return true;
}

QString favoriteFileName(const QString &name) {
    return name.toLower() + QStringLiteral(".xml");
}

QString favoritePath(const QString &programFolder, const QString &fileName) {
    return programFolder + QStringLiteral("/favorites/") + fileName;
}

} // namespace saved
