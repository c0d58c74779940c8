/*
 * Carries out the installer's file work and lists the order in which setup asks for it. Functions
 * that return bool put the reason for a false in *error, while the path checks return the reason
 * itself, empty meaning fine. The configuration run's output goes through moveConfigFiles, which
 * clears each destination with unsafeStepPath and then calls moveFile, where the source is
 * checked, moved and given its final mode. The setup table is plain data and calls nothing; its
 * order matters, because later steps use the folders and downloads of earlier ones.
 */
#include "install/setup_steps.h"

#include "host/files.h"
#include "host/services.h"
#include "install/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace install {
namespace {

// A regular file that is not a symbolic link: anything else may block when opened, or lead elsewhere.
QString notRegularFile(const QString &path) {
    // The link test comes first because exists() and isFile() follow links: a link to a plain file
    // would pass, and a dangling one would be called missing.
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("%1 is a symbolic link").arg(path);
    if (!info.exists())
        return QStringLiteral("%1 does not exist").arg(path);
    if (!info.isFile())
        return QStringLiteral("%1 is not a regular file").arg(path);
    return QString();
}

// Downloads arrive with the temporary file's private mode; an installed file gets a new file's mode.
bool setOrdinaryMode(const QString &path, QString *error) {
    // The mode a new file would get: umask 022 leaves 0644, while 077 leaves 0600.
    const unsigned mode = 0644u & ~processUmask();
    QFileDevice::Permissions permissions;
    const struct {
        unsigned bit;
        QFileDevice::Permissions flags;
    } bits[] = {{0400, QFileDevice::ReadOwner | QFileDevice::ReadUser},
                {0200, QFileDevice::WriteOwner | QFileDevice::WriteUser},
                {0040, QFileDevice::ReadGroup},
                {0020, QFileDevice::WriteGroup},
                {0004, QFileDevice::ReadOther},
                {0002, QFileDevice::WriteOther}};
    for (const auto &b : bits) {
        if (mode & b.bit)
            permissions |= b.flags;
    }
    if (QFile::setPermissions(path, permissions))
        return true;
    *error = QStringLiteral("cannot set the mode of %1").arg(path);
    return false;
}

} // namespace

QString createdir(const QString &folder) {
    // isDir() follows links, so a link to a folder counts as existing. A plain file of that name
    // does not, and mkpath then fails.
    if (QFileInfo(folder).isDir())
        return QString();
    if (QDir().mkpath(folder))
        return QStringLiteral("'%1' directory created!").arg(folder);
    return QStringLiteral("Creation of '%1' directory failed!").arg(folder);
}

bool changeperm(host::Processes &processes, const QString &folder, QString *error, const std::atomic_bool *cancel) {
    host::ProcessSpec spec;
    spec.program = QStringLiteral("chmod");
    spec.arguments = QStringList{QStringLiteral("-R"), QStringLiteral("+x"), folder};
    spec.cancel = cancel;
    // A large folder on a slow disk takes a while.
    const host::ProcessResult result = processes.run(spec, 120000);
    // Cancellation is tested first, so a stopped chmod is reported as "cancelled" whatever its
    // exit state. errorString is used only when the program did not start; after a crash or a
    // non-zero status the reason is what chmod wrote to standard error.
    if (result.cancelled)
        *error = QStringLiteral("cancelled");
    else if (!result.started)
        *error = result.errorString;
    else if (result.crashed || result.exitCode != 0)
        *error = QString::fromLocal8Bit(result.standardError).trimmed();
    else
        return true;
    // Each failing branch has just set *error, so an empty text here comes from this run, for
    // instance from a chmod that failed silently; a false return thus carries some reason.
    if (error->isEmpty())
        *error = QStringLiteral("chmod ended with status %1").arg(result.exitCode);
    return false;
}

QByteArray modifiedMameConfig(const QByteArray &text) {
    QByteArray out = text;
    // Matches are byte for byte, the run of spaces included; a setting spaced differently is not
    // found and stays as it is.
    out.replace("readconfig                1", "readconfig                0");
    out.replace("rompath                   roms", "rompath                   roms;carts");
    return out;
}

bool modifymameconfig(const QString &path, QString *error) {
    if (const QString reason = notRegularFile(path); !reason.isEmpty()) {
        *error = reason;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray text = file.readAll();
    file.close();
    return host::writeWholeFile(path, modifiedMameConfig(text), error);
}

bool moveFile(const QString &from, const QString &to, QString *error) {
    // Only the source is checked here; the caller must vet the destination first, as
    // moveConfigFiles does with unsafeStepPath.
    if (const QString reason = notRegularFile(from); !reason.isEmpty()) {
        *error = reason;
        return false;
    }
    // A rename replaces the destination in one step; across file systems, copy and then delete.
    if (host::replaceFile(from, to, nullptr))
        return setOrdinaryMode(to, error);
    // Reached when the rename failed; its reason was dropped because this second way may still
    // work. The copy goes beside the destination, so the last rename stays within one folder and a
    // half-written file does not appear under the final name.
    const QString part = to + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part left by an earlier attempt would make the copy
    // fail.
    QFile::remove(part);
    if (!QFile::copy(from, part)) {
        *error = QStringLiteral("cannot copy %1 to %2").arg(from, to);
        return false;
    }
    if (!host::replaceFile(part, to, error)) {
        QFile::remove(part);
        return false;
    }
    // The source goes only once the destination is complete. Its removal is not checked: a source
    // that stays behind does not fail the move.
    QFile::remove(from);
    return setOrdinaryMode(to, error);
}

QString unsafeStepPath(const QString &base, const QString &path, Expect expect) {
    // cleanPath works on text alone: "/m/disks/../roms" becomes "/m/roms" without a look at the
    // disk, so links are left to the loop below.
    const QString root = QDir::cleanPath(base), target = QDir::cleanPath(path);
    // The added slash keeps siblings out: "/m2/a" starts with "/m" but not with "/m/".
    if (target != root && !target.startsWith(root + QLatin1Char('/')))
        return QStringLiteral("'%1' is not inside '%2'").arg(path, base);
    // A target equal to root gives no parts, so the loop is skipped and the base itself is
    // accepted without being examined.
    const QStringList parts = target.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at = root;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("..") || parts[i] == QLatin1String("."))
            return QStringLiteral("'%1' is not inside '%2'").arg(path, base);
        at += QLatin1Char('/') + parts[i];
        const QFileInfo info(at);
        // Must precede the exists() test: a dangling link counts as not existing and would be
        // taken for a path still to be created.
        if (info.isSymLink())
            return QStringLiteral("'%1' is a symbolic link: the installer works only on real folders and files of "
                                  "'%2'")
                .arg(at, root);
        if (!info.exists())
            return QString(); // created as a real folder or file
        const bool last = i == parts.size() - 1;
        // Parts on the way must be folders whatever is expected; `expect` governs the last part
        // only, so an existing file "/m/mame.ini" passes as File and fails as Folder.
        if ((!last || expect == Expect::Folder) && !info.isDir())
            return QStringLiteral("'%1' is not a folder").arg(at);
        if (last && expect == Expect::File && !info.isFile())
            return QStringLiteral("'%1' is not a regular file").arg(at);
    }
    return QString();
}

bool moveConfigFiles(const QString &from, const QString &base, const QString &emulatorFolder, QStringList *moved,
                     QString *error) {
    // Links, fifos and folders are left behind: only what the run wrote as plain files is installed.
    const QStringList names = QDir(from).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    // Stops at the first failure without undoing anything: files moved before it stay in the
    // emulator folder, and *moved, which is added to and not cleared, names them.
    for (const QString &name : names) {
        const QString to = QDir(emulatorFolder).filePath(name);
        // Tested for each file just before its move, as moveFile looks only at the source. An
        // existing regular file is replaced; a folder or link of that name is refused.
        if (const QString reason = unsafeStepPath(base, to, Expect::File); !reason.isEmpty()) {
            *error = reason;
            return false;
        }
        if (!moveFile(QDir(from).filePath(name), to, error))
            return false;
        *moved << name;
    }
    return true;
}

const std::vector<SetupStep> &setupSteps() {
    using Op = SetupOp;
    // Built once, at the first call. The order carries rules: "disks" is made before the first
    // Move into it, "nvram" before its subfolders, and an archive is downloaded before its Unpack.
    // Move names a literal file, which must equal the name its Download stored in the temp folder.
    // Progress values rise from 20 to 100; a step inserted with a value out of line would make the
    // shown progress fall back. Finish comes last.
    static const std::vector<SetupStep> steps = {
        {Op::Say, "Downloading System ROMs..."},
        {Op::Progress, nullptr, nullptr, 20},
        {Op::Download, "ROMSURL", "ROMSFILE"},
        {Op::Say, "Installing System ROMs to ./roms folder..."},
        {Op::Progress, nullptr, nullptr, 25},
        {Op::Unpack, "ROMSFILE", "roms"},
        {Op::Say, "ROMs installed!"},
        {Op::Progress, nullptr, nullptr, 30},

        {Op::Say, "Installing Cartridges"},
        {Op::Progress, nullptr, nullptr, 31},
        {Op::Say, "Creating ./carts folder..."},
        {Op::MakeFolder, "carts"},
        {Op::Say, "./carts folder created!"},
        {Op::Progress, nullptr, nullptr, 33},
        {Op::Say, "Downloading cartridges..."},
        {Op::Progress, nullptr, nullptr, 35},
        {Op::Download, "CARTSURL", "CARTSFILE"},
        {Op::Say, "Cartridges downloaded!"},
        {Op::Progress, nullptr, nullptr, 40},
        {Op::Say, "Installing cartridges to ./carts folder..."},
        {Op::Unpack, "CARTSFILE", "carts"},
        {Op::Say, "Cartridges installed!"},
        {Op::Progress, nullptr, nullptr, 50},

        {Op::Say, "Disk image downloads and installation starting..."},
        {Op::Say, "Creating ./disks folder...."},
        {Op::MakeFolder, "disks"},
        {Op::Say, "./disks folder created!"},
        {Op::Progress, nullptr, nullptr, 53},

        {Op::Say, "Downloading HFDC boot hard disk image for Geneve 9640..."},
        {Op::Download, "GENHDURL", "GENHDFILE"},
        {Op::Move, "genhd01.hd", "disks"},
        {Op::Say, "HFDC boot hard disk image for Geneve 9640 copied to ./disks folder!"},
        {Op::Progress, nullptr, nullptr, 57},

        {Op::Say, "Downloading UCSD Pascal Disks..."},
        {Op::Download, "UCSDURL", "UCSDALFILE"},
        {Op::Progress, nullptr, nullptr, 58},
        {Op::Download, "UCSDURL", "UCSDCPLRFILE"},
        {Op::Progress, nullptr, nullptr, 59},
        {Op::Download, "UCSDURL", "UCSDEDFLFILE1"},
        {Op::Progress, nullptr, nullptr, 60},
        {Op::Download, "UCSDURL", "UCSDEDFLFILE2"},
        {Op::Progress, nullptr, nullptr, 61},
        {Op::Move, "ucsd_pascal_assembler_linker.dsk", "disks"},
        {Op::Progress, nullptr, nullptr, 62},
        {Op::Move, "ucsd_pascal_compiler.dsk", "disks"},
        {Op::Progress, nullptr, nullptr, 63},
        {Op::Move, "ucsd_pascal_editor_filer_1.dsk", "disks"},
        {Op::Progress, nullptr, nullptr, 64},
        {Op::Move, "ucsd_pascal_editor_filer_2.dsk", "disks"},
        {Op::Progress, nullptr, nullptr, 65},
        {Op::Say, "UCSD Pascal disks moved to './disks' directory!"},

        {Op::Say, "Downloading Editor/Assembler disks..."},
        {Op::Download, "EDASSMURL", "EDASSMFILEA"},
        {Op::Progress, nullptr, nullptr, 66},
        {Op::Move, "Editor_Assembler_Part_A.dsk", "disks"},
        {Op::Download, "EDASSMURL", "EDASSMFILEB"},
        {Op::Progress, nullptr, nullptr, 67},
        {Op::Move, "Editor_Assembler_Part_B.dsk", "disks"},
        {Op::Progress, nullptr, nullptr, 70},
        {Op::Say, "Editor Assembler disks moved to './disks' directory!"},

        {Op::Say, "Setting up basic installation for HSGPL [slot5]..."},
        {Op::Say, "Creating folder structure..."},
        {Op::MakeFolder, "nvram"},
        {Op::Progress, nullptr, nullptr, 71},
        {Op::Say, "./nvram folder created..."},
        {Op::MakeFolder, "nvram/ti99_4a"},
        {Op::Progress, nullptr, nullptr, 72},
        {Op::Say, "./nvram/ti99_4a folder created..."},
        {Op::MakeFolder, "nvram/ti99_4ev"},
        {Op::Progress, nullptr, nullptr, 73},
        {Op::Say, "./nvram/ti99_4ev folder created..."},
        {Op::MakeFolder, "nvram/ti99_4p"},
        {Op::Progress, nullptr, nullptr, 74},
        {Op::Say, "./nvram/ti99_4p folder created..."},

        {Op::Say, "Downloading HSGPL 40 column files for ti99_4a..."},
        {Op::Progress, nullptr, nullptr, 75},
        {Op::Download, "HSGPLURL", "HSGPL40FILE"},
        {Op::Progress, nullptr, nullptr, 80},
        {Op::Say, "Unpacking HSGPL 40 column files for ti99_4a..."},
        {Op::Unpack, "HSGPL40FILE", "nvram/ti99_4a"},
        {Op::Progress, nullptr, nullptr, 85},

        {Op::Say, "Downloading HSGPL 80 column files for ti99_4ev..."},
        {Op::Download, "HSGPLURL", "HSGPL80FILE"},
        {Op::Progress, nullptr, nullptr, 87},
        {Op::Say, "Unpacking HSGPL 80 column files for ti99_4ev..."},
        {Op::Unpack, "HSGPL80FILE", "nvram/ti99_4ev"},
        {Op::Progress, nullptr, nullptr, 89},

        // The first copy went with its unpacking, so the archive is fetched again.
        {Op::Say, "Downloading HSGPL 80 column files for ti99_4p..."},
        {Op::Download, "HSGPLURL", "HSGPL80FILE"},
        {Op::Progress, nullptr, nullptr, 91},
        {Op::Say, "Unpacking HSGPL 80 column files for ti99_4p..."},
        {Op::Unpack, "HSGPL80FILE", "nvram/ti99_4p"},
        {Op::Progress, nullptr, nullptr, 93},

        {Op::Say, "Updating mame configuration file..."},
        {Op::RewriteIni},
        {Op::Progress, nullptr, nullptr, 95},

        {Op::Say, "Creating Brambix desktop shortcut and/or launch script.."},
        {Op::Shortcut},
        {Op::Progress, nullptr, nullptr, 96},

        {Op::Say, ""},
        {Op::Say, "Downloading TIIMAGETOOL..."},
        {Op::Download, "TITURL", "TITFILE"},
        {Op::Progress, nullptr, nullptr, 98},
        {Op::Say, "Unpacking TIIMAGETOOL..."},
        {Op::Unpack, "TITFILE", "tiimagetool"},
        {Op::MakeExecutable, "tiimagetool"},
        {Op::Progress, nullptr, nullptr, 99},

        {Op::Say, "Updating default Brambix configuration file..."},
        {Op::WriteSettings},
        {Op::Say, "Default Brambix configuration file updated!"},
        {Op::Progress, nullptr, nullptr, 100},

        {Op::Say, ""},
        {Op::Say, "Installation/Setup Complete!"},
        {Op::Finish},
    };
    // Callers share this one static table, and its `a` and `b` point to string literals, so there
    // is nothing to copy or free.
    return steps;
}

} // namespace install
