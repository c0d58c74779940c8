#include "outside/tiimagetool.h"

#include "machine/catalogue.h"

namespace outside {

app::ProcessSpec imageToolCall(const QString &toolFolder) {
    app::ProcessSpec spec;
    spec.program = QStringLiteral("java");
    spec.arguments = QStringList{QStringLiteral("-jar"), toolFolder + QStringLiteral("/tiimagetool.jar")};
    return spec;
}

app::ProcessSpec serialBridgeCall(const QString &toolFolder, const QString &serialPort) {
    app::ProcessSpec spec = imageToolCall(toolFolder);
    spec.arguments << QStringLiteral("BRIDGE") << serialPort << QString::number(machine::serialBridgePort);
    return spec;
}

} // namespace outside
