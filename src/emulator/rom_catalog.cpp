/*
 * Hands the catalog code a lister that answers each MAME listing through `mame` and copies its
 * error out when the listing gives nothing.
 */
#include "emulator/rom_catalog.h"

#include "emulator/mame.h"

namespace emulator {

std::optional<roms::RomCatalog> romCatalog(Mame &mame, QString *error) {
    const roms::Lister lister = [&mame](const QStringList &arguments, QString *why) {
        std::optional<QByteArray> output = mame.listingOf(arguments);
        if (!output)
            *why = mame.error();
        return output;
    };
    return roms::tiCatalog(lister, mame.searchPaths().hashPath, error);
}

} // namespace emulator
