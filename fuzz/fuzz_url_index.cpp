// The URL index reader on any bytes: no crash, a refusal names its line, and only the index's own elements
// are taken.

#include "fuzz_support.h"
#include "install/url_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    install::UrlIndex index;
    QString error;
    if (!install::parseUrlIndex(fuzzing::bytesOf(data, size), &index, &error)) {
        fuzzing::require(fuzzing::isLineError(error), "a refusal says \"line N: reason\"");
        return 0;
    }
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        fuzzing::require(install::urlIndexElements().contains(it.key()), "only the 23 elements are taken");
    return 0;
}
