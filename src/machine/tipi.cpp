#include "machine/tipi.h"

#include "launch/args.h"
#include "machine/catalogue.h"

namespace machine {

QString tipiFragment(const QString &srom, int slot, TipiStep step, bool thisComputer, const QString &host) {
    const QString base = slotFragment(srom, slot, tipiCard);
    if (base.isEmpty())
        return QString();
    const bool cardChoice = step == TipiStep::CardChoice;
    QString hostPart;
    if (thisComputer) {
        hostPart = cardChoice ? QStringLiteral("localhost") : QStringLiteral("localhost:9901");
    } else {
        // The host text, typed or from a favorite file, must stay inside the connection argument: a blank
        // in it would otherwise hand the emulator options of its own.
        const QString name = launch::quotedIfBlank(host);
        hostPart = cardChoice ? name + QStringLiteral(":9901") : name;
    }
    return base + QStringLiteral(" -conn rpi.") + hostPart;
}

} // namespace machine
