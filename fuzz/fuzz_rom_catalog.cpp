// MAME's -listxml (first byte even) or a software list such as hash/ti99_cart.xml (odd) on the rest: no
// crash; a refused text gives its reason; in a read catalog every set is found by its name, every ROM with a
// checksum by its size and checksums, its size is known, and a set's file becomes a path below the ROM
// folder only by parts that cannot lead elsewhere.

#include "fuzz_support.h"
#include "host/files.h"
#include "roms/catalog.h"
#include "roms/set_status.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray text = fuzzing::bytesOf(data + 1, size - 1);
    QString error;
    const std::optional<roms::RomCatalog> catalog =
        data[0] & 1 ? roms::parseSoftwareList(text, &error) : roms::parseListXml(text, &error);
    if (!catalog) {
        fuzzing::require(!error.isEmpty(), "a refused text says why");
        return 0;
    }
    for (int s = 0; s < catalog->sets().size(); ++s) {
        const roms::RomSet &set = catalog->sets().at(s);
        const roms::RomSet *found = catalog->find(set.name);
        fuzzing::require(found && found->name == set.name, "every set is found by its name");
        const QStringList locations = roms::searchLocations(*catalog, set.name);
        fuzzing::require(!locations.isEmpty() && locations.first() == set.name,
                         "a set is looked for first by its name");
        for (int r = 0; r < set.roms.size(); ++r) {
            const roms::RomEntry &rom = set.roms.at(r);
            if (rom.needed() && !rom.sha1.isEmpty()) {
                fuzzing::require(catalog->hasSize(rom.size), "a ROM's size is known");
                const QVector<roms::RomRef> refs = catalog->matches(rom.size, rom.crc, rom.sha1);
                fuzzing::require(std::any_of(refs.begin(), refs.end(),
                                             [&](const roms::RomRef &ref) { return ref.set == s && ref.rom == r; }),
                                 "a ROM is found by its size and checksums");
                for (const roms::RomRef &ref : refs) {
                    const roms::RomEntry &other = catalog->rom(ref);
                    fuzzing::require(other.size == rom.size && other.crc == rom.crc && other.sha1 == rom.sha1,
                                     "only ROMs of that size and checksums match");
                }
            }
            const QStringList parts = roms::romPathParts(set.name, rom.name);
            for (const QString &part : parts) {
                fuzzing::require(host::isSafePathPart(part), "every part of a ROM's path is a safe one");
                fuzzing::require(part != QLatin1String("..") && !part.contains(QLatin1Char('/')) &&
                                     !part.contains(QLatin1Char('\\')),
                                 "no part climbs out or holds a separator");
            }
            if (!parts.isEmpty())
                fuzzing::require(parts.size() == set.name.count(QLatin1Char('/')) + 2,
                                 "a ROM's path is its set's parts and its own name");
        }
    }
    return 0;
}
