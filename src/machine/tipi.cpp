#include "machine/tipi.h"

#include "machine/catalogue.h"

namespace machine {

QString tipiFragment(const QString &srom, int slot, TipiStep step, bool thisComputer, const QString &host) {
    const QString base = slotFragment(srom, slot, tipiCard);
    if (base.isEmpty())
        return QString();
    const bool cardChoice = step == TipiStep::CardChoice;
    QString hostPart;
    if (thisComputer)
        hostPart = cardChoice ? QStringLiteral("localhost") : QStringLiteral("localhost:9901");
    else
        hostPart = cardChoice ? host + QStringLiteral(":9901") : host;
    return base + QStringLiteral(" -conn rpi.") + hostPart;
}

} // namespace machine
