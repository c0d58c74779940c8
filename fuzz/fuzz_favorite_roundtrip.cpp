// The favorite writer and reader together, on any favorite: the writer takes it exactly when the reader gives
// back from the written file every value as written, nothing skipped; otherwise the writer refuses it.

#include "fuzz_support.h"
#include "saved/favorite_file.h"

#include <optional>
#include <vector>

namespace {

using Members = std::vector<std::optional<QString>>;

void take(fuzzing::InputReader &input, int *member) {
    *member = input.number();
}

void take(fuzzing::InputReader &input, QString *member) {
    *member = input.text();
}

QString shown(int number) {
    return QString::number(number);
}

QString shown(const QString &text) {
    return text;
}

template <class T> std::optional<QString> shown(const std::optional<T> &member) {
    return member ? std::optional<QString>(shown(*member)) : std::nullopt;
}

template <class Values> Members members(Values &values) {
    Members all;
    saved::forEachElement(values, [&](const QString &, const auto &member) { all.push_back(shown(member)); });
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzing::InputReader input(data, size);
    saved::Favorite favorite;
    saved::forEachElement(favorite, [&](const QString &, auto &member) { take(input, &member); });

    const bool refused = !saved::unstorableElement(favorite).isEmpty();
    saved::StoredFavorite stored;
    QList<saved::SkippedElement> skipped;
    QString error;
    const bool read = saved::parseFavorite(saved::favoriteFileText(favorite), &stored, &error, &skipped);
    const bool equal = read && skipped.isEmpty() && members(stored) == members(favorite);
    fuzzing::require(refused || equal, "a favorite the writer takes reads back equal");
    fuzzing::require(!refused || !equal, "the writer refuses only what would not read back equal");
    return 0;
}
