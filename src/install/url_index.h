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

// Reads "mameurls.xml" of the program folder anew; false with the reason when missing or not well-formed.
bool getmameurl(const QString &programFolder, UrlIndex *index, QString *error);

// Parses the text of an index file; false with "line N: reason" when not well-formed.
bool parseUrlIndex(const QByteArray &data, UrlIndex *index, QString *error);

// The names among `wanted` that the index lacks or holds empty.
QStringList missingElements(const UrlIndex &index, const QStringList &wanted);

} // namespace install
