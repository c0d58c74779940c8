// The settings reader on any bytes: no crash, and a refusal names its line.

#include "app/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    app::Settings settings;
    QString error;
    if (!app::parseSettings(fuzzing::bytesOf(data, size), &settings, &error))
        fuzzing::require(fuzzing::isLineError(error), "a refusal says \"line N: reason\"");
    return 0;
}
