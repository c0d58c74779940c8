// The favorite reader on any bytes: no crash, a refusal names its line, and a favorite read from a file is
// saved again so that it reads the same, unless the writer refuses it, which it does only then.

#include "favorite_members.h"

#include <QHash>

#include <type_traits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    saved::StoredFavorite stored;
    QString error;
    if (!saved::parseFavorite(fuzzing::bytesOf(data, size), &stored, &error)) {
        fuzzing::require(fuzzing::isLineError(error), "a refusal says \"line N: reason\"");
        return 0;
    }
    // What a load puts into the form and a save writes again: a missing element as in the empty template.
    QHash<QString, QString> found;
    saved::forEachElement(stored, [&](const QString &tag, const auto &member) {
        if (const std::optional<QString> text = fuzzing::shown(member))
            found.insert(tag, *text);
    });
    saved::Favorite loaded;
    saved::forEachElement(loaded, [&](const QString &tag, auto &value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int>)
            value = found.value(tag, QStringLiteral("0")).toInt();
        else
            value = found.value(tag);
    });
    fuzzing::requireWriterAgreesWithReader(loaded);
    return 0;
}
