#pragma once

#include "host/services.h"

#include <QString>

namespace outside {

// TIImageTool's own window, from its folder (the text of lineEdittit).
host::ProcessSpec imageToolCall(const QString &toolFolder);

// TIImageTool as the serial bridge between the host's serial port and TCP port 10000 of this computer.
host::ProcessSpec serialBridgeCall(const QString &toolFolder, const QString &serialPort);

} // namespace outside
