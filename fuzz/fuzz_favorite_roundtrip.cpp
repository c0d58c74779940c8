// The favorite writer and reader together, on any favorite: the writer takes it exactly when the reader gives
// back from the written file every value as written, nothing skipped; otherwise the writer refuses it.

#include "favorite_members.h"

namespace {

void take(fuzzing::InputReader &input, int *member) {
    *member = input.number();
}

void take(fuzzing::InputReader &input, QString *member) {
    *member = input.text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzing::InputReader input(data, size);
    saved::Favorite favorite;
    saved::forEachElement(favorite, [&](const QString &, auto &member) { take(input, &member); });
    fuzzing::requireWriterAgreesWithReader(favorite);
    return 0;
}
