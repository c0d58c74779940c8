#pragma once

// A favorite's 40 values as texts in file order, to compare what was written with what was read back.

#include "fuzz_support.h"
#include "saved/favorite_file.h"

#include <optional>
#include <vector>

namespace fuzzing {

using FavoriteMembers = std::vector<std::optional<QString>>;

inline QString shown(int number) {
    return QString::number(number);
}

inline QString shown(const QString &text) {
    return text;
}

template <class T> std::optional<QString> shown(const std::optional<T> &member) {
    return member ? std::optional<QString>(shown(*member)) : std::nullopt;
}

// Empty entries for the elements a stored favorite lacks.
template <class Values> FavoriteMembers members(Values &values) {
    FavoriteMembers all;
    saved::forEachElement(values, [&](const QString &, const auto &member) { all.push_back(shown(member)); });
    return all;
}

// The writer takes the favorite exactly when the reader gives back every value of the written file, nothing
// skipped.
inline void requireWriterAgreesWithReader(const saved::Favorite &favorite) {
    const bool refused = !saved::unstorableElement(favorite).isEmpty();
    saved::StoredFavorite stored;
    QList<saved::SkippedElement> skipped;
    QString error;
    const bool read = saved::parseFavorite(saved::favoriteFileText(favorite), &stored, &error, &skipped);
    const bool equal = read && skipped.isEmpty() && members(stored) == members(favorite);
    require(refused || equal, "a favorite the writer takes reads back equal");
    require(!refused || !equal, "the writer refuses only what would not read back equal");
}

} // namespace fuzzing
