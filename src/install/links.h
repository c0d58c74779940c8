#pragma once

// The release listing: links of an HTML page, read with an HTML5 parser and resolved against the page.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace install {

class Network;
struct Options;

// Walks every anchor of the page in document order, resolves its link target against pageUrl and keeps
// the addresses that stay on the page's scheme, host and port, below the page's folder, and whose last
// part ends with `extension` (plain, case-sensitive). Query and fragment are dropped: a mirror's
// "name.tar.gz?download=1" is the file name.tar.gz. A link elsewhere (another host, "../", "javascript:")
// is never offered, so the download cannot be sent somewhere the listing does not vouch for.
QStringList extractLinks(const QString &pageUrl, const QByteArray &html, const QString &extension);

// The most releases the list offers: MAME has made a few hundred, and a list of more is of no use to pick from.
constexpr int kMostListed = 1000;

// What a listing offers: its last `most` links in document order, and how many it links in all.
struct Listing {
    QStringList links;
    qint64 total = 0;
};

// As extractLinks, keeping only the last `most` links, so a page of a million links costs no more than its
// parse.
Listing lastLinks(const QString &pageUrl, const QByteArray &html, const QString &extension, int most);

// Fetches the page and extracts its links, resolved against the address the page came from (after
// redirects); false with the reason when the page could not be fetched. Fetch and parse run on the calling
// thread (a listing of megabytes takes seconds: the installer's job calls it on its worker); `parsing`, when
// given, is called with the page's size just before the parse. Only the last `most` links
// are kept. Cancelled through options.cancel, the parse's result is dropped and false returned with
// "cancelled".
bool listFD(Network &network, const QString &pageUrl, const QString &extension, const Options &options,
            Listing *listing, QString *error, const std::function<void(qint64 bytes)> &parsing = {},
            int most = kMostListed);

// The part of an address after its last "/".
QString lastPart(const QString &address);

} // namespace install
