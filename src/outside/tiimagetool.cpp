/*
 * Describes two ways of running the tool's jar under Java, the bridge call extending the plain
 * one; nothing is started here.
 */
#include "outside/tiimagetool.h"

#include "machine/catalogue.h"

namespace outside {

host::ProcessSpec imageToolCall(const QString &toolFolder) {
    host::ProcessSpec spec;
    spec.program = QStringLiteral("java");
    spec.arguments = QStringList{QStringLiteral("-jar"), toolFolder + QStringLiteral("/tiimagetool.jar")};
    return spec;
}

host::ProcessSpec serialBridgeCall(const QString &toolFolder, const QString &serialPort) {
    host::ProcessSpec spec = imageToolCall(toolFolder);
    // These must follow the jar path, as java hands only what comes after it to the jar.
    spec.arguments << QStringLiteral("BRIDGE") << serialPort << QString::number(machine::serialBridgePort);
    return spec;
}

} // namespace outside
