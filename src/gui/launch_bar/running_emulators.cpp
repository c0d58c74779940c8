/*
 * Counts and watches started emulators and keeps the list of machines that talk to them. start()
 * hands the process service a callback; when the process ends, it lowers the count, drops the
 * machine, moves the followed one if needed and emits ended last.
 */
#include "gui/launch_bar/running_emulators.h"

#include "live/running_machine.h"

namespace gui {

RunningEmulators::RunningEmulators(host::Processes &processes, QObject *window)
    : QObject(window), m_processes(processes) {}

bool RunningEmulators::start(const host::ProcessSpec &spec, const EmulatorRun &run, QString *error,
                             live::RunningMachine *machine) {
    QPointer<live::RunningMachine> watched(machine);
    const bool started = m_processes.startWatched(
        spec, parent(),
        [this, run, watched](const host::ProcessEnd &end) {
            m_count = qMax(0, m_count - 1);
            if (watched) {
                watched->processEnded();
                m_machines.removeAll(watched);
                // With A, B and C started in that order and C followed, the end of C moves the
                // choice to B; the end of A leaves it on C.
                if (m_followed == watched)
                    m_followed = m_machines.isEmpty() ? nullptr : m_machines.last().data();
                watched->deleteLater();
                emit machinesChanged();
            }
            emit ended(run, end);
        },
        error);
    if (!started) {
        // Ownership passes to start() even on failure, so the caller must not use machine after
        // false.
        delete machine;
        return false;
    }
    ++m_count;
    if (machine) {
        machine->setParent(this);
        m_machines.append(machine);
        m_followed = machine; // the last started, until the user picks another
        emit machinesChanged();
    }
    return true;
}

QList<live::RunningMachine *> RunningEmulators::machines() const {
    QList<live::RunningMachine *> all;
    for (const QPointer<live::RunningMachine> &machine : m_machines)
        if (machine)
            all << machine.data();
    return all;
}

live::RunningMachine *RunningEmulators::followed() const {
    return m_followed.data();
}

void RunningEmulators::follow(live::RunningMachine *machine) {
    // A machine that is not in the list, such as one already ended, is ignored and no signal goes
    // out.
    if (m_followed == machine || !m_machines.contains(machine))
        return;
    m_followed = machine;
    emit machinesChanged();
}

} // namespace gui
