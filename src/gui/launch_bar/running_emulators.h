#pragma once

#include "cmdline/piece.h"
#include "host/services.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace live {
class RunningMachine;
}

namespace gui {

// One emulator the launch started: its log, the system as the form named it, and the command it got.
struct EmulatorRun {
    QString log, systemDisplay;
    cmdline::Command command;
};

// The emulators started from this window: each is watched until it ends, which `ended` tells; they keep
// running when the window goes, and an end after that is not told. Each may come with the running machine
// that talks to it; the rows and the controls follow one of those, the last started unless the user picks.
class RunningEmulators : public QObject {
    Q_OBJECT

public:
    // `window` is the parent: the ends are told while it is there.
    RunningEmulators(host::Processes &processes, QObject *window);

    // Starts and watches it; false with *error when it could not be started. `machine`, when given, is owned
    // from now on and told of the end.
    bool start(const host::ProcessSpec &spec, const EmulatorRun &run, QString *error,
               live::RunningMachine *machine = nullptr);
    int count() const { return m_count; }

    // The running machines that talk to this window, oldest first.
    QList<live::RunningMachine *> machines() const;
    // The one the rows and controls act on; null when none runs.
    live::RunningMachine *followed() const;
    void follow(live::RunningMachine *machine);

signals:
    void ended(const gui::EmulatorRun &run, const host::ProcessEnd &end);
    void machinesChanged(); // one started, ended, or was picked

private:
    host::Processes &m_processes;
    int m_count = 0;
    QList<QPointer<live::RunningMachine>> m_machines;
    QPointer<live::RunningMachine> m_followed;
};

} // namespace gui
