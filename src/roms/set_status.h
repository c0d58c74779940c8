#pragma once

// Whether MAME finds a set's ROM files, read as MAME reads its ROM path: for each place the set is looked
// for (the set, then its parents; a device's files also where the system is looked for), each ROM folder in
// order, and there a plain folder of that name, then a .zip, then a .7z. The first file found is the one
// MAME takes, right or wrong; in an archive a file of the right CRC counts whatever its name. A file is
// right, as -verifyroms says, when its size and CRC are.

#include "roms/catalog.h"
#include "roms/digest.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

namespace roms {

// A file where MAME looks: its path ("<archive>/<entry>" inside an archive) and digest.
struct FoundFile {
    QString path;
    Digest digest;
};

struct SetStatus {
    QString set;
    bool known = true; // false: the catalog has no set of that name
    // MAME says "not found" when it finds nothing of a set but files it shares with a parent or device.
    bool notFound = false;
    QStringList missing; // every file MAME needs and finds nowhere (all of them when notFound)
    QStringList wrong;   // files found with another size or checksum: MAME starts with them and warns
    bool present() const { return known && missing.isEmpty(); }
    bool good() const { return present() && wrong.isEmpty(); }
};

// The ROM path's folders, plain and archived, read once per object: a dialog asks for several sets. Once
// *cancel is set, the reading stops within a block and nothing more is found.
class RomFolders {
public:
    explicit RomFolders(QStringList romPath, const std::atomic_bool *cancel = nullptr);
    ~RomFolders();
    RomFolders(const RomFolders &) = delete;
    RomFolders &operator=(const RomFolders &) = delete;

    // The file MAME takes for `rom` where it looks for `locations`, or nullopt when there is none.
    std::optional<FoundFile> find(const QStringList &locations, const RomEntry &rom);
    const QStringList &romPath() const { return m_romPath; }

private:
    struct Place;
    Place &place(const QString &folder, const QString &location);
    QStringList m_romPath;
    const std::atomic_bool *m_cancel;
    QHash<QString, std::shared_ptr<Place>> m_places;
};

// Size, CRC and SHA-1 all the ROM's: the file is that dump.
bool matches(const Digest &digest, const RomEntry &rom);

// The names a set is looked for under, in MAME's order.
QStringList searchLocations(const RomCatalog &catalog, const QString &set);

// The status in a few words: "present", "missing files: a.bin, b.bin", "wrong checksum: c.bin" ...
QString describe(const SetStatus &status);

// The same without the files' names: "present", "3 of 5 files missing", "not found", "present, 1 file wrong".
QString summary(const SetStatus &status);

SetStatus setStatus(const RomCatalog &catalog, const QString &set, RomFolders &folders);

} // namespace roms
