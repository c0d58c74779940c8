#include "outside/emulator.h"

namespace outside {

app::ProcessSpec emulatorCall(QStringList arguments, const QString &workingFolder, const QString &logFile) {
    app::ProcessSpec spec;
    if (!arguments.isEmpty())
        spec.program = arguments.takeFirst();
    spec.arguments = arguments;
    spec.workingDirectory = workingFolder;
    spec.outputFile = logFile;
    spec.errorToOutputFile = true;
    return spec;
}

QString terminalProgram() {
    return QStringLiteral("x-terminal-emulator");
}

app::ProcessSpec logViewerCall(const QString &myos, const QString &file, bool terminalAvailable) {
    app::ProcessSpec spec;
    if (myos == QLatin1String("Windows")) {
        spec.program = QStringLiteral("notepad.exe");
        spec.arguments = QStringList{file};
    } else if (myos == QLatin1String("macos")) {
        spec.program = QStringLiteral("open");
        spec.arguments = QStringList{QStringLiteral("-t"), file};
    } else if (terminalAvailable) {
        spec.program = terminalProgram();
        spec.arguments = QStringList{QStringLiteral("-e"), QStringLiteral("nano"), file};
    } else {
        spec.program = QStringLiteral("xdg-open");
        spec.arguments = QStringList{file};
    }
    return spec;
}

} // namespace outside
