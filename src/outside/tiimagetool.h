#pragma once

#include "app/services.h"

#include <QString>

namespace outside {

// TIImageTool's own window, from its folder (the text of lineEdittit).
app::ProcessSpec imageToolCall(const QString &toolFolder);

// TIImageTool as the serial bridge between the host's serial port and TCP port 10000 of this computer.
app::ProcessSpec serialBridgeCall(const QString &toolFolder, const QString &serialPort);

} // namespace outside
