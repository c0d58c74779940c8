/*
 * Converts a Favorite to XML text and back, and turns the name a user types into a file name.
 * Writing, checking and reading all walk the members through forEachElement, so they agree on tags
 * and order, and overloads on int and QString handle each member by its type. favoriteFileText
 * checks no value itself, so unstorableElement has to be asked before it. Reading is lenient: a
 * value that cannot be taken leaves its member empty and is reported, while the rest still loads.
 */
#include "saved/favorite_file.h"

#include "host/files.h"
#include "host/xml_children.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace saved {
namespace {

QString elementText(int number) {
    return QString::number(number);
}

QString elementText(const QString &text) {
    return host::xmlText(text);
}

// A number can be written in any case; the overload lets the generic lambda in unstorableElement
// treat both types alike.
QString problemOf(int) {
    return QString();
}

QString problemOf(const QString &text) {
    return unstorableText(text);
}

// An index or flag element holds a whole number; anything else leaves the member empty and says why.
QString take(const QString &text, std::optional<int> *member) {
    const QString number = text.trimmed();
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    if (ok) {
        *member = value;
        return QString();
    }
    if (number.isEmpty())
        return QStringLiteral("is empty");
    // Tells the two failures of toInt apart: "99999999999" is all digits but does not fit an int,
    // so it is out of range, while "3.5" is not a whole number.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    return digits.match(number).hasMatch() ? QStringLiteral("is out of range")
                                           : QStringLiteral("is not a whole number");
}

QString take(const QString &text, std::optional<QString> *member) {
    if (text.size() > kMaxFavoriteText)
        return QStringLiteral("is longer than %1 characters").arg(kMaxFavoriteText);
    *member = text;
    return QString();
}

} // namespace

QString unstorableText(const QString &text) {
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts
    // as two.
    if (text.size() > kMaxFavoriteText)
        return QStringLiteral("is longer than %1 characters").arg(kMaxFavoriteText);
    const QString character = host::xmlUnstorable(text);
    if (!character.isEmpty())
        return QStringLiteral("holds the character %1, which a favorite file cannot store").arg(character);
    return QString();
}

QString unstorableElement(const Favorite &favorite, QString *reason) {
    QString found;
    forEachElement(favorite, [&](const QString &tag, const auto &value) {
        // The walk goes on after a hit, so later elements are passed over here and the first
        // problem is the one returned. *reason is left untouched when there is none.
        if (!found.isEmpty())
            return;
        const QString problem = problemOf(value);
        if (problem.isEmpty())
            return;
        found = tag;
        if (reason)
            *reason = problem;
    });
    return found;
}

QString elementFieldName(const QString &tag) {
    QString field;
    const Favorite any;
    forEachRow(any, [&](const Element &e, const auto &) {
        if (e.field && field.isEmpty() && e.tagName() == tag)
            field = e.fieldName();
    });
    // A tag that no row with a field carries is returned as it came, so a message has something to
    // show.
    return field.isEmpty() ? tag : field;
}

QString skippedElementsText(const QString &path, const QList<SkippedElement> &skipped) {
    QString text = QStringLiteral("The favorite file %1 was loaded without these elements:").arg(path);
    // An empty Favorite serves just to walk the tags in file order; a skipped element whose tag is
    // not among them gets no line.
    Favorite inFileOrder;
    forEachElement(inFileOrder, [&](const QString &tag, const auto &) {
        for (const SkippedElement &s : skipped) {
            if (s.tag == tag)
                text += QLatin1Char('\n') + tag + QLatin1Char(' ') + s.reason;
        }
    });
    return text;
}

QByteArray favoriteFileText(const Favorite &favorite) {
    const QString nl = QString::fromLatin1(host::lineEnd());
    QString text = QStringLiteral("<BRAMBIXFAV>") + nl;
    forEachElement(favorite, [&](const QString &tag, const auto &value) {
        // The two-argument arg() fills both places in one pass, so a "%1" inside a value is
        // written as typed.
        text += QStringLiteral("  <%1>%2</%1>").arg(tag, elementText(value)) + nl;
    });
    text += QStringLiteral("</BRAMBIXFAV>") + nl;
    // There is no XML declaration, and without one XML is read as UTF-8, so the encoding here must
    // stay UTF-8.
    return text.toUtf8();
}

bool parseFavorite(const QByteArray &data, StoredFavorite *favorite, QString *error, QList<SkippedElement> *skipped) {
    QHash<QString, QString> found;
    if (!host::readRootChildren(data, &found, error))
        return false;
    // Filled apart from *favorite, which keeps its old content when the XML cannot be read.
    StoredFavorite parsed;
    QList<SkippedElement> refused;
    forEachElement(parsed, [&](const QString &tag, auto &member) {
        const auto it = found.constFind(tag);
        // An absent element leaves its member empty without an entry in the skipped list, which
        // holds just the elements that were there but refused.
        if (it == found.constEnd())
            return;
        const QString problem = take(*it, &member);
        if (!problem.isEmpty())
            refused.append({tag, problem});
    });
    *favorite = parsed;
    if (skipped)
        *skipped = refused;
    return true;
}

bool readFavoriteFile(const QString &path, StoredFavorite *favorite, QString *error, QList<SkippedElement> *skipped) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Asking for one byte over the limit tells a file of exactly the limit, which is accepted,
    // from a larger one, without reading all of it.
    const QByteArray data = file.read(kMaxFavoriteFileSize + 1);
    if (data.size() > kMaxFavoriteFileSize) {
        if (error)
            *error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxFavoriteFileSize);
        return false;
    }
    return parseFavorite(data, favorite, error, skipped);
}

namespace {

// The save box asks for the name without the extension; one typed anyway is not doubled.
QString withoutExtension(const QString &name) {
    return name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ? name.chopped(4) : name;
}

} // namespace

QString favoriteNameProblem(const QString &name) {
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("it names a folder, not a file");
    // ".xml" alone would leave an empty bare name.
    if (withoutExtension(name).isEmpty())
        return QStringLiteral("it is only the extension; type the name without .xml");
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return QStringLiteral("it holds %1, and a file name may not hold any of / \\ : * ? < > | or double "
                                  "quotes")
                .arg(c);
    }
    return QString();
}

bool isValidFavoriteName(const QString &name) {
    return favoriteNameProblem(name).isEmpty();
}

QString favoriteFileName(const QString &name) {
    // The extension is taken off in any case and put back in lower case, so "Song.XML" becomes
    // "Song.xml".
    const QString bare = withoutExtension(name);
    // The keys load these names exactly; on a file system that tells case apart "FAV3.xml" would not be found.
    static const QRegularExpression quickLoad(QStringLiteral("^fav([1-9]|1[0-2])$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // "FAV3" becomes "fav3.xml", while "Fav13" is outside 1 to 12 and keeps its capital.
    return (quickLoad.match(bare).hasMatch() ? bare.toLower() : bare) + QStringLiteral(".xml");
}

// Joins without checking: fileName should come from favoriteFileName, for a name that
// favoriteNameProblem accepted and that therefore holds no separator.
QString favoritePath(const QString &programFolder, const QString &fileName) {
    return programFolder + QStringLiteral("/favorites/") + fileName;
}

} // namespace saved
