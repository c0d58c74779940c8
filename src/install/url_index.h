#pragma once

// The URL index file "mameurls.xml" of the program folder: where the installer downloads from.

#include <QMap>
#include <QString>
#include <QStringList>

namespace install {

// The 23 element names, in the order the index file documents them.
const QStringList &urlIndexElements();

// Element name -> text, for every one of the 23 elements that the root holds as a direct child (the first
// one when repeated); the text is kept exactly as written.
using UrlIndex = QMap<QString, QString>;

// Element name -> SHA-256 in hex, from the optional sha256 attribute of the elements that name files.
using Checksums = QMap<QString, QByteArray>;

// The root element of an index file.
inline const QString kUrlIndexRoot = QStringLiteral("MAMEURLS");

// Reads "mameurls.xml" of the program folder anew; false with the reason when missing or not well-formed.
// Whether the program folder holds a URL index file, from which the Install tab installs.
bool hasUrlIndex(const QString &programFolder);

bool getmameurl(const QString &programFolder, UrlIndex *index, QString *error, Checksums *checksums = nullptr);

// Parses the text of an index file; false with "line N: reason" when not well-formed. rootName receives
// the root element's name.
bool parseUrlIndex(const QByteArray &data, UrlIndex *index, QString *error, Checksums *checksums = nullptr,
                   QString *rootName = nullptr);

// What an installation on a platform needs: its listing element and every support element.
QStringList neededElements(const QString &listingElement);

// Why a fetched index must not replace the one in use, in a sentence; empty when it serves an installation
// with this listing element (an empty listingElement wants all four): the root is kUrlIndexRoot, every
// needed element holds text, the folders are HTTPS addresses, the checksums are SHA-256 values.
QString unusableIndex(const QByteArray &data, const QString &listingElement);

// The names among `wanted` that the index lacks or holds empty.
QStringList missingElements(const UrlIndex &index, const QStringList &wanted);

} // namespace install
