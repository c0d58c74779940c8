#pragma once

// The release listing: links of an HTML page, read with an HTML5 parser and resolved against the page.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace install {

class Network;
struct Options;

// Walks every anchor of the page in document order, resolves its link target against pageUrl and keeps
// the addresses that stay on the page's scheme, host and port, below the page's folder, and whose last
// part ends with `extension` (plain, case-sensitive). Query and fragment are dropped: a mirror's
// "name.tar.gz?download=1" is the file name.tar.gz. A link elsewhere (another host, "../", "javascript:")
// is never offered, so the download cannot be sent somewhere the listing does not vouch for.
QStringList extractLinks(const QString &pageUrl, const QByteArray &html, const QString &extension);

// Fetches the page and extracts its links, resolved against the address the page came from (after
// redirects); false with the reason when the page could not be fetched.
bool listFD(Network &network, const QString &pageUrl, const QString &extension, const Options &options,
            QStringList *links, QString *error);

// The part of an address after its last "/".
QString lastPart(const QString &address);

} // namespace install
