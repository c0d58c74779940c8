// The favorite reader on any bytes: no crash, and a refusal names its line.

#include "fuzz_support.h"
#include "saved/favorite_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    saved::StoredFavorite favorite;
    QString error;
    if (!saved::parseFavorite(fuzzing::bytesOf(data, size), &favorite, &error))
        fuzzing::require(fuzzing::isLineError(error), "a refusal says \"line N: reason\"");
    return 0;
}
