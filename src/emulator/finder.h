#pragma once

// Where MAME and its chdman usually are on each platform, for a first start without an emulator setting.
// Pure: the caller gives the search path, the platform, the home folder and how to tell an executable.

#include <QString>
#include <QStringList>

#include <functional>

namespace emulator {

struct FoundEmulator {
    QString executable;  // empty: none found
    QString folder;      // the emulator folder: MAME's working folder at every launch
    QString toolsFolder; // the folder of chdman; empty when there is none
};

// The places to look for MAME on `myos`, in order: each folder of the search path `pathText` (":"-separated,
// ";" on Windows), then the usual install places.
QStringList emulatorCandidates(const QString &pathText, const QString &myos);

// The first candidate that `isExecutable` accepts, with its emulator folder and chdman (beside it first,
// else on the search path). `home` is the user's home folder.
FoundEmulator findEmulator(const QString &pathText, const QString &myos, const QString &home,
                           const std::function<bool(const QString &)> &isExecutable);

// The emulator folder for an executable: its own folder when that is the user's (an unpacked MAME reads
// its mame.ini and writes its files there), else the folder "mame" in the home folder, since a system
// folder such as /usr/games is no place for the files MAME writes into its working folder.
QString emulatorFolderFor(const QString &executable, const QString &myos, const QString &home);

} // namespace emulator
