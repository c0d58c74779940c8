#pragma once

#include "roms/catalog.h"

#include <QString>

#include <optional>

namespace emulator {

class Mame;

// The ROM catalog of the TI-99 systems asked of `mame` through its cache, with its hash path. It runs MAME:
// not on the window's thread.
std::optional<roms::RomCatalog> romCatalog(Mame &mame, QString *error);

} // namespace emulator
