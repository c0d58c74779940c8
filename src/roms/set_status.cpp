/*
 * Works out whether a set's ROM files can be found along the ROM path and puts the answer into
 * words. setStatus gathers the files of the set and its devices, each with the locations from
 * searchLocations, asks RomFolders::find for each needed one and sorts it as missing, wrong or
 * good. RomFolders keeps what it has read in one Place per folder and location, so several sets
 * asked through the same object share the reading. The SetStatus that results goes to describe or
 * summary for display.
 */
#include "roms/set_status.h"

namespace roms {

namespace {

// An entry "sub/a.bin" gives "a.bin", so a ROM is found by name at whatever depth it lies in the
// archive.
QString baseName(const QString &entryPath) {
    return entryPath.section(QLatin1Char('/'), -1);
}

} // namespace

// Stricter than setStatus, which leaves the SHA-1 out: a file counted good there can still fail
// here.
bool matches(const Digest &digest, const RomEntry &rom) {
    return digest.size == rom.size && digest.crc == rom.crc && digest.sha1 == rom.sha1;
}

// What one folder of the ROM path holds for one location: the plain folder's files, hashed when first asked
// for, and the entries of the zip and the 7z archive of that name.
struct RomFolders::Place {
    QString folder; // <rom folder>/<location>
    // Keyed by ROM name. No key means not looked for yet; a key with nullopt means looked for and
    // not found, which saves a second try at the disk.
    QHash<QString, std::optional<FoundFile>> plain;
    bool archivesRead = false;
    QVector<QPair<QString, FoundFile>> zip, sevenZip; // by entry name in lower case
};

RomFolders::RomFolders(QStringList romPath, const std::atomic_bool *cancel)
    : m_romPath(std::move(romPath)), m_cancel(cancel) {}

RomFolders::~RomFolders() = default;

RomFolders::Place &RomFolders::place(const QString &folder, const QString &location) {
    const QString base = folder + QLatin1Char('/') + location;
    // The map holds pointers, so a Place stays where it is when the hash grows and the returned
    // reference stays valid.
    std::shared_ptr<Place> &p = m_places[base];
    if (!p) {
        p = std::make_shared<Place>();
        p->folder = base;
    }
    return *p;
}

std::optional<FoundFile> RomFolders::find(const QStringList &locations, const RomEntry &rom) {
    // Locations are the outer loop: the set's own name in the last ROM folder comes before its
    // parent's name in the first.
    for (const QString &location : locations) {
        if (romPathParts(location, rom.name).isEmpty())
            continue;
        for (const QString &folder : m_romPath) {
            // This nullopt looks like a file that was not found, so a status worked out across a
            // cancel says nothing about what is on the disk.
            if (m_cancel && *m_cancel)
                return std::nullopt;
            Place &p = place(folder, location);
            if (!p.plain.contains(rom.name)) {
                const QString path = p.folder + QLatin1Char('/') + rom.name;
                std::optional<FoundFile> found;
                QString ignored;
                if (const std::optional<ReadFile> read = readFile(path, keepNothing, &ignored, m_cancel))
                    found = FoundFile{path, read->digest};
                p.plain.insert(rom.name, found);
            }
            if (const std::optional<FoundFile> &plain = p.plain.value(rom.name))
                return plain;
            if (!p.archivesRead) {
                // Set before reading and whatever comes of it, so an absent or unreadable archive
                // is tried once and then counts as holding nothing.
                p.archivesRead = true;
                for (auto [suffix, entries] : {std::make_pair(".zip", &p.zip), std::make_pair(".7z", &p.sevenZip)}) {
                    const QString path = p.folder + QLatin1String(suffix);
                    QString ignored;
                    // The pointer is captured by an initialiser because a C++17 lambda cannot
                    // capture a structured binding by its name.
                    readArchive(
                        path, keepNothing,
                        [&, entries = entries](ReadFile &&file) {
                            entries->append({baseName(file.name).toLower(), {file.name, file.digest}});
                            return true;
                        },
                        m_cancel, &ignored);
                }
            }
            // The zip is settled before the 7z: a file of the right name but another CRC in the
            // zip is returned even if the 7z holds a good one. Within an archive the CRC pass runs
            // first over all entries, so a good file under another name wins over a wrong one
            // under the right name.
            for (const auto *entries : {&p.zip, &p.sevenZip}) {
                for (const auto &entry : *entries)
                    if (entry.second.digest.crc == rom.crc && rom.needed())
                        return entry.second;
                for (const auto &entry : *entries)
                    if (entry.first == rom.name.toLower())
                        return entry.second;
            }
        }
    }
    return std::nullopt;
}

QStringList searchLocations(const RomCatalog &catalog, const QString &set) {
    QStringList locations;
    // Stops at a name already listed, so parents that refer to each other in a circle cannot loop
    // forever.
    for (const RomSet *s = catalog.find(set); s && !locations.contains(s->name); s = catalog.find(s->parent))
        locations << s->name;
    // A cartridge is also looked for by its bare name, after its list's folder.
    const QString list = set.section(QLatin1Char('/'), 0, 0);
    // For "ti99_cart/foo" the list name has 9 characters, so mid(10) appends "foo". The count n is
    // taken beforehand, since the loop grows the list it reads.
    if (set.contains(QLatin1Char('/')))
        for (int i = 0, n = locations.size(); i < n; ++i)
            locations << locations.at(i).mid(list.size() + 1);
    return locations;
}

QString describe(const SetStatus &status) {
    if (!status.known)
        return QStringLiteral("not a set of this MAME");
    const QString files = QStringLiteral(", ");
    QStringList parts;
    if (status.notFound)
        parts << QStringLiteral("missing, none of its files found: %1").arg(status.missing.join(files));
    else if (!status.missing.isEmpty())
        parts << QStringLiteral("missing files: %1").arg(status.missing.join(files));
    else
        parts << QStringLiteral("present");
    if (!status.wrong.isEmpty())
        parts << QStringLiteral("wrong checksum: %1").arg(status.wrong.join(files));
    // A wrong file still counts as present, so the text can read "present; wrong checksum: b.bin".
    return parts.join(QStringLiteral("; "));
}

QString summary(const SetStatus &status) {
    const auto files = [](int n) { return n == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(n); };
    if (!status.known)
        return QStringLiteral("not a set of this MAME");
    if (status.notFound)
        return QStringLiteral("not found");
    // With one file missing and two wrong this gives "1 file missing, 2 files with a wrong
    // checksum".
    QString text = status.missing.isEmpty() ? QStringLiteral("present")
                                            : QStringLiteral("%1 missing").arg(files(status.missing.size()));
    if (!status.wrong.isEmpty())
        text += QStringLiteral(", %1 with a wrong checksum").arg(files(status.wrong.size()));
    return text;
}

SetStatus setStatus(const RomCatalog &catalog, const QString &set, RomFolders &folders) {
    SetStatus status;
    status.set = set;
    const RomSet *own = catalog.find(set);
    if (!own) {
        status.known = false;
        return status;
    }
    // The set's own files, then its devices' (looked for under the device's name first); a file shared with
    // the parent or a device does not tell that the set itself is there.
    struct Wanted {
        // Points into the catalog, which must stay unchanged while the list is in use.
        const RomEntry *rom;
        QStringList where;
        bool shared;
    };
    QVector<Wanted> wanted;
    const QStringList locations = searchLocations(catalog, set);
    for (const RomEntry &rom : own->roms)
        wanted.append({&rom, locations, !rom.merge.isEmpty()});
    for (const QString &name : own->deviceRefs)
        if (const RomSet *device = catalog.find(name); device && name != set)
            for (const RomEntry &rom : device->roms)
                wanted.append({&rom, QStringList{name} + locations, true});
    // Own files found are found minus sharedFound. With 2 own and 3 shared files needed and just
    // the shared ones there, found and sharedFound are both 3 while required is 5 against
    // sharedRequired 3: not found. With 3 files needed, all shared, one good file is enough to
    // avoid that, and the other two are listed as missing. A set that needs no files stays
    // present.
    int required = 0, sharedRequired = 0, found = 0, sharedFound = 0, sharedGood = 0;
    for (const Wanted &w : qAsConst(wanted)) {
        if (!w.rom->needed())
            continue;
        ++required;
        sharedRequired += w.shared;
        const std::optional<FoundFile> file = folders.find(w.where, *w.rom);
        if (!file) {
            status.missing << w.rom->name;
            continue;
        }
        ++found;
        sharedFound += w.shared;
        // As MAME's audit judges: by size and CRC, the SHA-1 left to the start of the machine.
        if (file->digest.size != w.rom->size || file->digest.crc != w.rom->crc)
            status.wrong << w.rom->name;
        else
            sharedGood += w.shared;
    }
    // A set of shared files only (a clone all of whose files are its parent's) is there when they are good.
    if (required > 0 && found == sharedFound && (required != sharedRequired || sharedGood == 0)) {
        // The lists are rebuilt to name every needed file, even those that were found, because
        // they do not show that this set is there.
        status.notFound = true;
        status.wrong.clear();
        status.missing.clear();
        for (const Wanted &w : qAsConst(wanted))
            if (w.rom->needed())
                status.missing << w.rom->name;
    }
    return status;
}

} // namespace roms
