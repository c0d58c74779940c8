// The reader of the program's small XML files on any bytes: no crash, a refusal names its line, and what it
// accepts has a named root whose children's attributes belong to children it reports.

#include "fuzz_support.h"
#include "host/xml_children.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QHash<QString, QString> children;
    QHash<QString, QXmlStreamAttributes> attributes;
    QString error, root;
    if (!host::readRootChildren(fuzzing::bytesOf(data, size), &children, &error, &root, &attributes)) {
        fuzzing::require(fuzzing::isLineError(error), "a refusal says \"line N: reason\"");
        return 0;
    }
    fuzzing::require(error.isEmpty() && !root.isEmpty(), "an accepted document has a root");
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        fuzzing::require(children.contains(it.key()), "attributes belong to a reported child");
    return 0;
}
