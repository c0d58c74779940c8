#include "gui/running_emulators.h"

namespace gui {

RunningEmulators::RunningEmulators(host::Processes &processes, QObject *context)
    : QObject(context), m_processes(processes), m_context(context) {}

bool RunningEmulators::start(const host::ProcessSpec &spec, const EmulatorRun &run, QString *error) {
    const bool started = m_processes.startWatched(
        spec, m_context,
        [this, run](const host::ProcessEnd &end) {
            m_count = qMax(0, m_count - 1);
            emit ended(run, end);
        },
        error);
    if (started)
        ++m_count;
    return started;
}

} // namespace gui
