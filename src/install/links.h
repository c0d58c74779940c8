#pragma once

// The release listing: links of an HTML page, read with an HTML5 parser.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace install {

class Network;

// Walks every anchor of the page in document order and, for those whose link target ends with `extension`
// (plain, case-sensitive), returns pageUrl + "/" + the link target.
QStringList extractLinks(const QString &pageUrl, const QByteArray &html, const QString &extension);

// Fetches the page and extracts its links; false with the reason when the page could not be fetched.
bool listFD(Network &network, const QString &pageUrl, const QString &extension, QStringList *links, QString *error);

// The part of an address after its last "/".
QString lastPart(const QString &address);

} // namespace install
