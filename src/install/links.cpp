#include "install/links.h"

#include "install/network.h"

#include <QDir>
#include <QUrl>

#include <gumbo.h>

#include <deque>
#include <limits>
#include <vector>

namespace install {

namespace {

// The page's own folder: its path up to and including the last "/".
QString folderOf(const QUrl &page) {
    const QString path = page.path(QUrl::FullyDecoded);
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The link target resolved against the page, when the listing may offer it; empty otherwise.
QString offered(const QUrl &page, const QString &folder, const QString &target, const QString &extension) {
    if (target.trimmed().isEmpty())
        return QString();
    QUrl link = page.resolved(QUrl(target.trimmed()));
    link.setQuery(QString());
    link.setFragment(QString());
    // The server decodes the path before it looks for the file, so the path is judged decoded: an encoded
    // slash or dot ("..%2f", "%2e%2e/") would otherwise climb out after resolved() removed the plain dot
    // segments. A decoded path that still holds dot segments or empty ones is refused.
    const QString path = link.path(QUrl::FullyDecoded);
    if (path.contains(QChar(0)) || QDir::cleanPath(path) != path)
        return QString();
    if (!link.isValid() || link.scheme() != page.scheme() || link.host() != page.host() || link.port() != page.port() ||
        !link.userInfo().isEmpty() || !path.startsWith(folder) || path.size() == folder.size() ||
        !lastPart(path).endsWith(extension))
        return QString();
    return link.toString();
}

} // namespace

QStringList extractLinks(const QString &pageUrl, const QByteArray &html, const QString &extension) {
    return lastLinks(pageUrl, html, extension, std::numeric_limits<int>::max()).links;
}

Listing lastLinks(const QString &pageUrl, const QByteArray &html, const QString &extension, int most) {
    Listing listing;
    std::deque<QString> kept;
    const QUrl page(pageUrl);
    const QString folder = folderOf(page);
    // The parse errors are never read; kept, each holds a copy of the open elements, and a page of stray end
    // tags below deep nesting takes gigabytes.
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput *output = gumbo_parse_with_options(&options, html.constData(), size_t(html.size()));
    // Depth first, children in order, without recursion: a deeply nested page cannot exhaust the stack.
    std::vector<const GumboNode *> pending{output->root};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboElement &element = node->v.element;
        if (element.tag == GUMBO_TAG_A) {
            if (const GumboAttribute *href = gumbo_get_attribute(&element.attributes, "href")) {
                QString link = offered(page, folder, QString::fromUtf8(href->value), extension);
                if (!link.isEmpty()) {
                    ++listing.total;
                    kept.push_back(std::move(link));
                    if (int(kept.size()) > most)
                        kept.pop_front();
                }
            }
        }
        for (unsigned i = element.children.length; i > 0; --i)
            pending.push_back(static_cast<const GumboNode *>(element.children.data[i - 1]));
    }
    gumbo_destroy_output(&options, output);
    listing.links.reserve(int(kept.size()));
    for (QString &link : kept)
        listing.links << std::move(link);
    return listing;
}

bool listFD(Network &network, const QString &pageUrl, const QString &extension, const Options &options,
            Listing *listing, QString *error, const std::function<void(qint64 bytes)> &parsing, int most) {
    const Reply reply = network.get(pageUrl, options);
    if (!reply.ok) {
        if (error)
            *error = reply.error;
        return false;
    }
    const QString page = reply.url.isEmpty() ? pageUrl : reply.url;
    if (parsing)
        parsing(reply.body.size());
    Listing found = lastLinks(page, reply.body, extension, most);
    if (options.cancel && options.cancel->load()) {
        if (error)
            *error = QStringLiteral("cancelled");
        return false;
    }
    *listing = std::move(found);
    return true;
}

QString lastPart(const QString &address) {
    return address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace install
