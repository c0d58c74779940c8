// Link extraction on any page: no crash, and every address offered, as the downloader reads it, stays on the
// page's scheme, host and port, below the page's folder (dot segments resolved, also after the server has
// decoded the path), without query or fragment, and its last part has the wanted ending. The input's first line is the
// ending, the rest the page.

#include "fuzz_support.h"
#include "install/links.h"

#include <QDir>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input = fuzzing::bytesOf(data, size);
    const int newline = input.indexOf('\n');
    const QString extension = QString::fromUtf8(input.left(newline < 0 ? 0 : newline));
    const QByteArray page = input.mid(newline + 1);
    const QUrl pageUrl(QStringLiteral("https://mirror.example.org:8443/mame/linux/index.html"));
    const QString folder = QStringLiteral("/mame/linux/");
    for (const QString &link : install::extractLinks(pageUrl.toString(), page, extension)) {
        const QUrl url = QUrl(link).adjusted(QUrl::NormalizePathSegments);
        fuzzing::require(url.isValid(), "an offered address is valid");
        fuzzing::require(url.scheme() == pageUrl.scheme() && url.host() == pageUrl.host() &&
                             url.port() == pageUrl.port() && url.userInfo().isEmpty(),
                         "an offered address stays on the page's server");
        fuzzing::require(url.path().startsWith(folder) && url.path().size() > folder.size(),
                         "an offered address stays below the page's folder");
        const QString served = QDir::cleanPath(QUrl(link).path(QUrl::FullyDecoded));
        fuzzing::require(served.startsWith(folder) && served.size() > folder.size(),
                         "an offered address stays below the page's folder as the server decodes it");
        fuzzing::require(!url.hasQuery() && !url.hasFragment(), "an offered address has no query or fragment");
        fuzzing::require(install::lastPart(url.path()).endsWith(extension), "an offered file has the wanted ending");
    }
    return 0;
}
