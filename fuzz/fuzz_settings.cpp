// The settings reader on any bytes: no crash, a refusal names its line, and settings read from a file are
// written back so that they read the same, unless the writer refuses them, which it does only then.

#include "fuzz_support.h"
#include "host/settings.h"

namespace {

bool operator==(const host::Settings &a, const host::Settings &b) {
    return a.mmdir == b.mmdir && a.mtools == b.mtools && a.mexec == b.mexec && a.titdir == b.titdir &&
           a.cartdir == b.cartdir && a.diskdir == b.diskdir && a.uikey == b.uikey;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    host::Settings settings, again;
    QString error;
    if (!host::parseSettings(fuzzing::bytesOf(data, size), &settings, &error)) {
        fuzzing::require(fuzzing::isLineError(error), "a refusal says \"line N: reason\"");
        return 0;
    }
    const bool refused = !host::unstorableSetting(settings).isEmpty();
    const bool equal = host::parseSettings(host::settingsFileText(settings), &again, &error) && again == settings;
    fuzzing::require(refused || equal, "settings the writer takes read back equal");
    fuzzing::require(!refused || !equal, "the writer refuses only what would not read back equal");
    return 0;
}
