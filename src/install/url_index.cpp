/*
 * Turns the XML list of download addresses, file names and checksums into maps, and judges whether
 * such a list is fit for use. Both ways in share parseUrlIndex: getmameurl feeds it the file on
 * disk, while unusableIndex feeds it bytes in memory and then checks the content. The name list
 * from urlIndexElements drives parsing, and its order carries meaning, because neededElements and
 * unusableIndex treat the first four names as the platform listings.
 */
#include "install/url_index.h"

#include "host/xml_children.h"
#include "install/network.h"

#include <QFile>
#include <QFileInfo>

namespace install {

// Keep the four platform names in front: later code splits the list at position 4. The list is
// built on the first call, and the returned reference stays valid afterwards.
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

bool parseUrlIndex(const QByteArray &data, UrlIndex *index, QString *error, Checksums *checksums, QString *rootName) {
    QHash<QString, QString> children;
    QHash<QString, QXmlStreamAttributes> attributes;
    if (!host::readRootChildren(data, &children, error, rootName, &attributes))
        return false;
    // Results gather in locals and reach the caller only after a successful read, so a failed
    // parse leaves *index and *checksums as they were.
    UrlIndex parsed;
    Checksums sums;
    for (const QString &name : urlIndexElements()) {
        const auto it = children.constFind(name);
        // An absent element gets no entry, while an empty one gets an entry with empty text;
        // missingElements reports both.
        if (it != children.constEnd())
            parsed.insert(name, *it);
        const QStringRef sum = attributes.value(name).value(QLatin1String("sha256"));
        // Lower case is needed for the comparison with toHex() in unusableIndex. An attribute of
        // blanks alone is stored as an empty value, which fails the length check there.
        if (!sum.isEmpty())
            sums.insert(name, sum.toLatin1().trimmed().toLower());
    }
    *index = parsed;
    if (checksums)
        *checksums = sums;
    return true;
}

namespace {
QString indexFile(const QString &programFolder) {
    return programFolder + QStringLiteral("/mameurls.xml");
}
} // namespace

bool hasUrlIndex(const QString &programFolder) {
    return QFileInfo::exists(indexFile(programFolder));
}

bool getmameurl(const QString &programFolder, UrlIndex *index, QString *error, Checksums *checksums) {
    QFile file(indexFile(programFolder));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // No root name is asked for here, so a well-formed file with another root element is accepted
    // and may simply yield an empty map.
    return parseUrlIndex(file.readAll(), index, error, checksums);
}

QStringList neededElements(const QString &listingElement) {
    // Dropping the four listings leaves 19 support elements; with one listing in front the result
    // has 20 names.
    QStringList needed = urlIndexElements().mid(4);
    if (listingElement.isEmpty())
        return urlIndexElements();
    needed.prepend(listingElement);
    return needed;
}

QString unusableIndex(const QByteArray &data, const QString &listingElement) {
    UrlIndex index;
    Checksums checksums;
    QString error, root;
    // The checks run from coarse to fine and the first that fails gives the sentence, so later
    // ones can rely on the document being parsed and the needed texts being present.
    if (!parseUrlIndex(data, &index, &error, &checksums, &root))
        return QStringLiteral("it is not a well-formed XML file (%1).").arg(error);
    if (root != kUrlIndexRoot)
        return QStringLiteral("it is not a URL index: its root element is <%1>, not <%2>.")
            .arg(shortened(root, 40), kUrlIndexRoot);
    const QStringList needed = neededElements(listingElement);
    const QStringList missing = missingElements(index, needed);
    if (!missing.isEmpty())
        return QStringLiteral("it lacks %1.").arg(missing.join(QStringLiteral(", ")));
    QStringList notHttps, badSums;
    for (const QString &name : needed) {
        // The position is looked up in the full list, not in `needed`, where TITURL would stand at
        // 1 instead of 4 and pass for a listing.
        const bool folder = name.endsWith(QLatin1String("URL")) || urlIndexElements().indexOf(name) < 4;
        const QString value = index.value(name);
        if (folder &&
            (!value.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) || !value.endsWith(QLatin1Char('/'))))
            notHttps << name;
    }
    // This covers every checksum read, not just those of needed elements: a malformed one on LINUX
    // also rejects the index for a WINDOWS installation.
    for (auto it = checksums.cbegin(); it != checksums.cend(); ++it) {
        // A SHA-256 value is 32 bytes, so 64 hex digits. fromHex skips characters that are not hex
        // digits, so text with such a character does not survive the round trip unchanged.
        if (it.value().size() != 64 || QByteArray::fromHex(it.value()).toHex() != it.value())
            badSums << it.key();
    }
    if (!notHttps.isEmpty())
        return QStringLiteral("these elements hold no HTTPS folder address (https://... ending in /): %1.")
            .arg(notHttps.join(QStringLiteral(", ")));
    if (!badSums.isEmpty())
        return QStringLiteral("these sha256 attributes are not SHA-256 values: %1.")
            .arg(badSums.join(QStringLiteral(", ")));
    return QString();
}

QStringList missingElements(const UrlIndex &index, const QStringList &wanted) {
    QStringList missing;
    for (const QString &name : wanted) {
        // value() gives an empty string for an unknown name, so one test covers both cases.
        if (index.value(name).isEmpty())
            missing << name;
    }
    return missing;
}

} // namespace install
