// The URL index reader on any bytes: no crash, a refusal names its line, only the index's own elements are
// taken, and an index found usable for an installation serves it: the root is the index's, every needed
// element holds text, the folders are HTTPS addresses ending in "/", the checksums are SHA-256 in hex.

#include "fuzz_support.h"
#include "install/url_index.h"

namespace {

bool isSha256(const QByteArray &sum) {
    return sum.size() == 64 && QByteArray::fromHex(sum).toHex() == sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzzing::bytesOf(data, size);
    install::UrlIndex index;
    install::Checksums checksums;
    QString error, root;
    if (!install::parseUrlIndex(bytes, &index, &error, &checksums, &root)) {
        fuzzing::require(fuzzing::isLineError(error), "a refusal says \"line N: reason\"");
        return 0;
    }
    const QStringList &elements = install::urlIndexElements();
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        fuzzing::require(elements.contains(it.key()), "only the 23 elements are taken");
    for (auto it = checksums.cbegin(); it != checksums.cend(); ++it)
        fuzzing::require(elements.contains(it.key()), "only the 23 elements have checksums");

    for (const QString &listing : {QString(), QStringLiteral("WINDOWS"), QStringLiteral("LINUX"),
                                   QStringLiteral("MACOS"), QStringLiteral("RPI")}) {
        if (!install::unusableIndex(bytes, listing).isEmpty())
            continue;
        fuzzing::require(root == install::kUrlIndexRoot, "a usable index has the index's root");
        for (const QString &name : install::neededElements(listing)) {
            const QString value = index.value(name);
            fuzzing::require(!value.isEmpty(), "a usable index holds every needed element");
            if (name.endsWith(QLatin1String("URL")) || elements.indexOf(name) < 4)
                fuzzing::require(value.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) &&
                                     value.endsWith(QLatin1Char('/')),
                                 "a usable index's folders are HTTPS addresses");
        }
        for (const QByteArray &sum : checksums)
            fuzzing::require(isSha256(sum), "a usable index's checksums are SHA-256 values");
    }
    return 0;
}
