/*
 * Turns the TIPI choice of one slot into the command piece that plugs the card in and gives it its
 * host; the text fragment is that same piece printed, so both come from one path.
 */
#include "machine/tipi.h"

#include "cmdline/args.h"
#include "machine/catalogue.h"

namespace machine {

cmdline::Piece tipiPiece(const System *system, int slot, TipiStep step, bool thisComputer, const QString &host,
                         const EmulatorOffers &offers) {
    const SlotOption option = slotOption(system, slot, tipiCard, offers);
    // The slot gives the card no option word, so the result is an empty piece.
    if (option.word.isEmpty())
        return cmdline::Piece();
    const bool cardChoice = step == TipiStep::CardChoice;
    QString argument, shown;
    if (thisComputer) {
        argument = shown = cardChoice ? QStringLiteral("localhost") : QStringLiteral("localhost:9901");
    } else {
        // The printed line quotes a host text with blanks, so that the line read back gives it whole.
        const QString port = cardChoice ? QStringLiteral(":9901") : QString();
        argument = host + port;
        shown = cmdline::quotedIfBlank(host) + port;
    }
    // For host pi4 a card choice ends as rpi.pi4:9901 and a host change as rpi.pi4.
    const QString rpi = QStringLiteral("rpi.");
    return cmdline::Piece(cmdline::Origin::Slot, slot, tipiCard)
        .arg(option.connector)
        .arg(option.word)
        .arg(QStringLiteral("-conn"))
        .word(QStringLiteral(" "), rpi + argument, rpi + shown);
}

QString tipiFragment(const QString &srom, int slot, TipiStep step, bool thisComputer, const QString &host) {
    return tipiPiece(systemBySrom(srom), slot, step, thisComputer, host).line();
}

} // namespace machine
