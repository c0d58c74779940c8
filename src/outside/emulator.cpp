/*
 * Only fills in the description of an emulator run; starting it is the caller's job.
 */
#include "outside/emulator.h"

namespace outside {

host::ProcessSpec emulatorCall(QStringList arguments, const QString &workingFolder, const QString &logFile) {
    host::ProcessSpec spec;
    // An empty list leaves the program unset, since takeFirst needs an element.
    if (!arguments.isEmpty())
        spec.program = arguments.takeFirst();
    spec.arguments = arguments;
    spec.workingDirectory = workingFolder;
    spec.outputFile = logFile;
    spec.errorToOutputFile = true;
    return spec;
}

} // namespace outside
