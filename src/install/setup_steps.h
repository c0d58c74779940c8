#pragma once

// The installer's shared steps as plain functions, and the setup's sequence after the configuration run
// as data.

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

namespace host {
class Processes;
struct ProcessResult;
struct ProcessSpec;
} // namespace host

namespace install {

// Creates the folder when missing: the status line to append ("'F' directory created!" or
// "Creation of 'F' directory failed!"), or empty when it existed.
QString createdir(const QString &folder);

// Runs chmod -R +x on the folder and waits for it, so call it off the window's thread; false with the reason
// when that did not succeed ("cancelled" when `cancel` was raised meanwhile).
bool changeperm(host::Processes &processes, const QString &folder, QString *error,
                const std::atomic_bool *cancel = nullptr);

// The two "mame.ini" lines the installer changes: the configuration is not read from the working folder,
// and cartridges are found on the ROM path. Other text stays as it was.
QByteArray modifiedMameConfig(const QByteArray &text);

// Rewrites the file with modifiedMameConfig, atomically; false with the reason (missing file, or one that
// is not a regular file, included: a fifo would block the window for good).
bool modifymameconfig(const QString &path, QString *error);

// Moves the regular file, replacing a file of that name at the destination, and gives it the ordinary
// mode of a new file (0644 less the umask); false with the reason.
bool moveFile(const QString &from, const QString &to, QString *error);

enum class Expect { Folder, File };

// Why the installer may not work on `path`: it must lie below `base`, and no part of it below `base` may
// be a symbolic link or, on the way, anything but a folder; the last part, when it exists, must be of the
// expected kind. Empty when it is safe: nothing the installer then does follows a link out of the folder.
QString unsafeStepPath(const QString &base, const QString &path, Expect expect);

// Moves every regular file the emulator's "-cc" run wrote into `from` into the emulator folder, guarded as
// above; the names moved, in *moved. False with the reason at the first that cannot be moved.
bool moveConfigFiles(const QString &from, const QString &base, const QString &emulatorFolder, QStringList *moved,
                     QString *error);

enum class SetupOp {
    Say,            // append `a` to the status pane
    Progress,       // show `value`
    Download,       // download URL element `a` + file element `b` into the temp folder
    Unpack,         // unpack the file named by element `a` from the temp folder into E + `b`
    MakeFolder,     // create E + `a`
    Move,           // move the file `a` from the temp folder into E + `b`
    RewriteIni,     // rewrite E + "mame.ini"
    Shortcut,       // desktop shortcut or launch script
    MakeExecutable, // make E + `a` executable, where the platform wants it
    WriteSettings,  // the settings file and the form's settings fields
    Finish,         // the closing message and the settings loaded again
};

struct SetupStep {
    SetupOp op;
    const char *a = nullptr;
    const char *b = nullptr;
    int value = 0;
};

// Setup from the system ROMs to the end, in order.
const std::vector<SetupStep> &setupSteps();

} // namespace install
