/*
 * Answers platform questions from one fixed table: which entry fits an identifier, where an
 * archive unpacks, and which file is the emulator. Callers get an entry from platformFor and hand
 * it to the other functions, which choose their rule from its fields. Only findExecutable reads
 * the disk; refusal or absence comes back as an empty string, or as null from platformFor.
 */
#include "install/platforms.h"

#include <QDir>
#include <QFileInfo>

namespace install {
namespace {

const Platform kPlatforms[] = {
    {"Windows", "WINDOWS", "zip", 4, false, false, false, "mame*.exe"},
    {"Linux", "LINUX", "gz", 7, false, false, true, nullptr},
    {"macos", "MACOS", "zip", 4, true, true, true, nullptr},
    {"rpi", "RPI", "gz", 7, false, false, true, nullptr},
};

} // namespace

// The match is exact and case-sensitive: "linux" finds nothing.
const Platform *platformFor(const QString &myos) {
    for (const Platform &platform : kPlatforms) {
        if (myos == QLatin1String(platform.myos))
            return &platform;
    }
    return nullptr;
}

QString unpackFolderName(const Platform &platform, const QString &archiveName) {
    if (archiveName.size() <= platform.archiveSuffix)
        return QString();
    const QString name = archiveName.left(archiveName.size() - platform.archiveSuffix);
    // Taking 7 characters off "...tar.gz" leaves "..", and a name such as "..." would pass
    // isPlainFileName, so names made of dots alone are refused here.
    const bool dotsOnly = name.count(QLatin1Char('.')) == name.size();
    return dotsOnly || !isPlainFileName(name) ? QString() : name;
}

QString unpackFolder(const Platform &platform, const QString &installFolder, const QString &archiveName) {
    const QString name = unpackFolderName(platform, archiveName);
    return name.isEmpty() ? QString() : installFolder + QLatin1Char('/') + name;
}

QString emulatorFolder(const Platform &platform, const QString &unpackFolder, const QString &topFolder) {
    return platform.nestedTopFolder ? unpackFolder + QLatin1Char('/') + topFolder : unpackFolder;
}

QString findExecutable(const Platform &platform, const QString &emulatorFolder) {
    const QDir folder(emulatorFolder);
    if (platform.executableGlob) {
        const QStringList matches =
            folder.entryList({QString::fromLatin1(platform.executableGlob)}, QDir::Files, QDir::Unsorted);
        return matches.isEmpty() ? QString() : matches.last();
    }
    // The order decides: with both present "mame64" wins, and a folder of either name is passed
    // over.
    for (const char *name : {"mame64", "mame"}) {
        if (QFileInfo(folder.filePath(QString::fromLatin1(name))).isFile())
            return QString::fromLatin1(name);
    }
    return QString();
}

bool isPlainFileName(const QString &name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace install
