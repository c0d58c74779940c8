#include "saved/favorite_file.h"

#include "app/files.h"
#include "app/xml_children.h"

#include <QFile>
#include <QHash>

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
    QHash<QString, QString> found;
    if (!app::readRootChildren(data, &found, error))
        return false;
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
