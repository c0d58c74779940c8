#pragma once

#include "cmdline/piece.h"
#include "host/services.h"

#include <QObject>
#include <QString>

namespace gui {

// One emulator the launch started: its log, the system as the form named it, and the command it got.
struct EmulatorRun {
    QString log, systemDisplay;
    cmdline::Command command;
};

// The emulators started from this window: each is watched until it ends, which `ended` tells; they keep
// running when the window goes, and an end after that is not told.
class RunningEmulators : public QObject {
    Q_OBJECT

public:
    // `window` is the parent: the ends are told while it is there.
    RunningEmulators(host::Processes &processes, QObject *window);

    // Starts and watches it; false with *error when it could not be started.
    bool start(const host::ProcessSpec &spec, const EmulatorRun &run, QString *error);
    int count() const { return m_count; }

signals:
    void ended(const gui::EmulatorRun &run, const host::ProcessEnd &end);

private:
    host::Processes &m_processes;
    int m_count = 0;
};

} // namespace gui
