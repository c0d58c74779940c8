// The favorite writer and reader together: any favorite, read back from what the writer made of it, holds
// exactly the values written.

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

    const QByteArray file = saved::favoriteFileText(favorite);
    saved::StoredFavorite stored;
    QString error;
    fuzzing::require(saved::parseFavorite(file, &stored, &error), "the reader takes what the writer wrote");
    fuzzing::require(members(stored) == members(favorite), "the reader gives back the values written");
    return 0;
}
