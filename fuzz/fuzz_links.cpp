// Link extraction on any page: no crash, and every link is the page's address, "/", and a target with the
// wanted ending. The input's first line is the ending, the rest the page.

#include "fuzz_support.h"
#include "install/links.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input = fuzzing::bytesOf(data, size);
    const int newline = input.indexOf('\n');
    const QString extension = QString::fromUtf8(input.left(newline < 0 ? 0 : newline));
    const QByteArray page = input.mid(newline + 1);
    const QString pageUrl = QStringLiteral("https://example.com/releases");
    for (const QString &link : install::extractLinks(pageUrl, page, extension)) {
        fuzzing::require(link.startsWith(pageUrl + QLatin1Char('/')), "a link starts with the page's address");
        fuzzing::require(link.endsWith(extension), "a link has the wanted ending");
    }
    return 0;
}
