/*
 * Starts emulators through the process service and counts the running ones: a successful start
 * adds one, and the end callback takes one off before it emits `ended`.
 */
#include "gui/running_emulators.h"

namespace gui {

RunningEmulators::RunningEmulators(host::Processes &processes, QObject *window)
    : QObject(window), m_processes(processes) {}

bool RunningEmulators::start(const host::ProcessSpec &spec, const EmulatorRun &run, QString *error) {
    const bool started = m_processes.startWatched(
        spec, parent(),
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
