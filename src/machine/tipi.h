#pragma once

#include "cmdline/piece.h"
#include "machine/offers.h"

#include <QString>

namespace machine {

struct System;

// The two steps that write a TIPI slot's fragment place the port 9901 differently; the emulator is
// started with whichever form was written last.
enum class TipiStep { CardChoice, HostChange };

// " <prefix>slotN tipi -conn rpi." and the host part: for this computer "localhost" (card choice) or
// "localhost:9901" (host change); for a named host the host text then ":9901" (card choice) or the host
// text alone (host change). Empty when the srom has no card table giving the TIPI card in that slot.
QString tipiFragment(const QString &srom, int slot, TipiStep step, bool thisComputer, const QString &host);
// The same as a piece of the command, for the system of the srom: the host text stays one argument whatever
// it holds. With `offers` learned, the card by this MAME's name, and no piece when it lacks the card.
cmdline::Piece tipiPiece(const System *system, int slot, TipiStep step, bool thisComputer, const QString &host,
                         const EmulatorOffers &offers = {});

} // namespace machine
