/*
 * Builds an ordered list of paths where the emulator may be, takes the first one the caller's test
 * accepts, and derives a working folder and a tools folder from it. The search path is normalized
 * first, so that folders compare as plain text and earlier entries keep their priority over the
 * usual ones. No state is kept between calls, and the platform name passed in, not the build's
 * platform, selects separators, suffixes and case rules.
 */
#include "emulator/finder.h"

#include <QDir>
#include <QFileInfo>

namespace emulator {

namespace {

// The match is exact: any other spelling, "windows" included, gets ":" as separator, no ".exe" and
// case-sensitive paths.
bool isWindows(const QString &myos) {
    return myos == QLatin1String("Windows");
}

QString programName(const QString &base, const QString &myos) {
    return isWindows(myos) ? base + QStringLiteral(".exe") : base;
}

// Paths as the program writes them, with "/" (the search path on Windows has "\\").
QString slashed(QString path, const QString &myos) {
    // Elsewhere a backslash is a legal character in a file name, so it stays.
    return isWindows(myos) ? path.replace(QLatin1Char('\\'), QLatin1Char('/')) : path;
}

QStringList pathFolders(const QString &pathText, const QString &myos) {
    QStringList folders;
    const QChar separator = isWindows(myos) ? QLatin1Char(';') : QLatin1Char(':');
    for (QString folder : pathText.split(separator, Qt::SkipEmptyParts)) {
        folder = slashed(folder.trimmed(), myos);
        // "C:\mame\" ends up as "C:/mame", which equals the usual folder and so is not listed
        // twice. The size check keeps the root "/" from becoming empty.
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

// The usual install folders when MAME is not on the search path.
QStringList usualFolders(const QString &myos) {
    if (isWindows(myos))
        return {QStringLiteral("C:/mame"), QStringLiteral("C:/Program Files/MAME"),
                QStringLiteral("C:/Program Files (x86)/MAME")};
    if (myos == QLatin1String("macos"))
        return {QStringLiteral("/Applications/mame"), QStringLiteral("/Applications/MAME"),
                QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin")};
    return {QStringLiteral("/usr/games"), QStringLiteral("/usr/local/bin")};
}

bool isInside(const QString &path, const QString &folder, const QString &myos) {
    const QString clean = QDir::cleanPath(slashed(folder, myos));
    // The added slash makes the match end at a folder name: "/home/user" does not contain
    // "/home/user2/mame".
    return !clean.isEmpty() &&
           path.startsWith(clean + QLatin1Char('/'), isWindows(myos) ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

} // namespace

QStringList emulatorCandidates(const QString &pathText, const QString &myos) {
    QStringList candidates;
    QStringList folders = pathFolders(pathText, myos);
    for (const QString &folder : usualFolders(myos))
        if (!folders.contains(folder))
            folders << folder;
    for (const QString &folder : folders)
        candidates << folder + QLatin1Char('/') + programName(QStringLiteral("mame"), myos);
    return candidates;
}

QString emulatorFolderFor(const QString &executable, const QString &myos, const QString &home) {
    const QString own = QFileInfo(executable).path();
    // With no home folder there is nothing to fall back to, so the program's own folder is used
    // wherever it lies.
    if (home.isEmpty() || isInside(QDir::cleanPath(executable), home, myos))
        return own;
    // An unpacked Windows MAME outside the profile, such as C:/mame, is the user's too; only the program
    // folders are not.
    if (isWindows(myos) && !own.contains(QLatin1String("/Program Files"), Qt::CaseInsensitive))
        return own;
    // "/usr/games/mame" with home "/home/user/" gives "/home/user/mame"; the path is only computed
    // here, not created.
    return QDir::cleanPath(slashed(home, myos)) + QStringLiteral("/mame");
}

FoundEmulator findEmulator(const QString &pathText, const QString &myos, const QString &home,
                           const std::function<bool(const QString &)> &isExecutable) {
    FoundEmulator found;
    for (const QString &candidate : emulatorCandidates(pathText, myos)) {
        if (!isExecutable(candidate))
            continue;
        found.executable = candidate;
        break;
    }
    // Leaves all three fields empty; on Linux, emulatorFolderFor would name a folder in the home
    // even for an empty path.
    if (found.executable.isEmpty())
        return found;
    found.folder = emulatorFolderFor(found.executable, myos, home);

    const QString chdman = programName(QStringLiteral("chdman"), myos);
    QStringList toolFolders{QFileInfo(found.executable).path()};
    // The usual install folders are not searched for chdman, unless the emulator itself was found
    // there.
    toolFolders << pathFolders(pathText, myos);
    for (const QString &folder : toolFolders) {
        if (isExecutable(folder + QLatin1Char('/') + chdman)) {
            found.toolsFolder = folder;
            break;
        }
    }
    return found;
}

} // namespace emulator
