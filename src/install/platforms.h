#pragma once

// What differs between the platforms the installer serves: the release listing, the archive layout and the
// emulator executable.

#include <QString>

namespace install {

struct Platform {
    const char *myos;           // platform identifier
    const char *listing;        // URL index element of the release listing
    const char *extension;      // link extension of the release archives
    int archiveSuffix;          // characters dropped from the archive name for the unpack folder
    bool nestedTopFolder;       // the emulator sits in the archive's top folder
    bool chmodInstallFolder;    // the release's folder is made executable after unpacking
    bool chmodTools;            // the "tiimagetool" folder is made executable
    const char *executableGlob; // Windows: the executable matches this; elsewhere mame64, else mame
};

// The entry for a platform identifier, or null for an unknown one.
const Platform *platformFor(const QString &myos);

// The archive name less its suffix, when that names a folder inside the install folder; empty when it is
// empty, dots only or holds a separator (the listing's "...tar.gz" would otherwise unpack into the parent).
QString unpackFolderName(const Platform &platform, const QString &archiveName);

// Install folder + "/" + unpackFolderName, or empty when the name is refused.
QString unpackFolder(const Platform &platform, const QString &installFolder, const QString &archiveName);

// The folder holding the emulator, without a trailing "/".
QString emulatorFolder(const Platform &platform, const QString &unpackFolder, const QString &topFolder);

// The emulator executable's file name in the emulator folder, empty when there is none.
QString findExecutable(const Platform &platform, const QString &emulatorFolder);

// A bare file name: no folder part, not "." or "..", so it cannot address anything outside its folder.
bool isPlainFileName(const QString &name);

} // namespace install
