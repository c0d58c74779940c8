// The reader of the program's small XML files on any bytes: no crash, and a refusal names its line.

#include "app/xml_children.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QHash<QString, QString> children;
    QString error;
    const bool ok = app::readRootChildren(fuzzing::bytesOf(data, size), &children, &error);
    fuzzing::require(ok ? error.isEmpty() : fuzzing::isLineError(error), "a refusal says \"line N: reason\"");
    return 0;
}
