#pragma once

// The program with the real process seam and the installed MAME, in a home folder of its own: Debian's mame.ini
// puts $HOME/mame/roms first in MAME's ROM path, and nothing of this machine's user is read or written.

#include "support/fakes.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace testing {

struct RealMameProgram : TestProgram {
    // MAME runs in `emulatorFolder` below the program folder, made here; empty: the program folder.
    explicit RealMameProgram(const QString &emulatorFolder, const QString &executable = "/usr/games/mame")
        : home("HOME", QFile::encodeName(homeFolder.path())) {
        processes.forward = host::realServices().processes;
        start();
        QDir().mkpath(path(emulatorFolder));
        testing::putInForce(*window, &host::Settings::mmdir, path(emulatorFolder));
        testing::putInForce(*window, &host::Settings::mexec, executable);
    }
    QString romFolder() const { return homeFolder.path() + "/mame/roms"; }
    // Whether the emulator itself was started, not only asked.
    bool started() const {
        for (const auto &call : processes.callsNow())
            if (call.detached)
                return true;
        return false;
    }

    QTemporaryDir homeFolder;
    ScopedEnv home;
};

} // namespace testing
