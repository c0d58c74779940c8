#pragma once

// The ROM files MAME wants, as it lists them: the sets of the TI-99 systems with their devices and cards
// (-listxml) and the cartridges of the software list (hash/ti99_cart.xml, sets named "ti99_cart/<name>").
// Plain data, no widgets.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace roms {

struct RomEntry {
    enum class Status { Good, BadDump, NoDump };
    QString name;
    qint64 size = 0;
    quint32 crc = 0;
    QByteArray sha1; // 20 bytes; empty for a file of which no dump is known
    Status status = Status::Good;
    QString merge; // the parent's name for the file when the parent holds it
    bool needed() const { return status != Status::NoDump; }
};

struct RomSet {
    QString name; // "ti99_hfdc", or "ti99_cart/parsec" for a cartridge
    QString description;
    QString parent; // romof (cloneof in a software list), same naming as `name`
    bool isDevice = false;
    QStringList deviceRefs; // the devices the machine holds as it comes
    QVector<RomEntry> roms;
};

// Where a ROM of the catalog is: its set's index and the entry's index in it.
struct RomRef {
    int set = -1, rom = -1;
};

class RomCatalog {
public:
    void add(RomSet set);
    void merge(const RomCatalog &other);
    const QVector<RomSet> &sets() const { return m_sets; }
    const RomSet *find(const QString &name) const;
    // The ROMs of this size and checksums; a nodump entry matches nothing.
    QVector<RomRef> matches(qint64 size, quint32 crc, const QByteArray &sha1) const;
    // Whether any ROM has this size: a file of another size need not be kept in memory.
    bool hasSize(qint64 size) const { return m_sizes.contains(size); }
    const RomEntry &rom(const RomRef &ref) const { return m_sets.at(ref.set).roms.at(ref.rom); }
    bool isEmpty() const { return m_sets.isEmpty(); }

private:
    QVector<RomSet> m_sets;
    QHash<QString, int> m_index;
    QHash<QByteArray, QVector<RomRef>> m_byHash; // keyed on sha1
    QHash<qint64, int> m_sizes;
};

// Sets for a software list's entries, named "<list>/<entry>": as MAME names them in its ROM path.
QString softwareSetName(const QString &list, const QString &entry);

// Where below a ROM folder MAME looks for a set's file: "<set>/<rom>" as path parts; empty when a name from
// outside could lead elsewhere (host::isSafePathPart, as the unpacker's rule for an archive's entries).
QStringList romPathParts(const QString &set, const QString &rom);

// Streamed readers; nullopt (with *error) for text that is not such a listing.
std::optional<RomCatalog> parseListXml(const QByteArray &xml, QString *error);
std::optional<RomCatalog> parseSoftwareList(const QByteArray &xml, QString *error);

// The machine names of the systems Brambix offers, from its system table.
QStringList tiSystems();

// One listing from MAME: its arguments -> the output, or nullopt with *error (emulator::romCatalog answers it
// from the emulator's cache).
using Lister = std::function<std::optional<QByteArray>(const QStringList &arguments, QString *error)>;

// The TI-99 systems of an installed MAME, with every device their listing brings, and the cartridges of
// the ti99_cart list in the first folder of `hashPath` that holds it.
std::optional<RomCatalog> tiCatalog(const Lister &lister, const QStringList &hashPath, QString *error);

} // namespace roms
