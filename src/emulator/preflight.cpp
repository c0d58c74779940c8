#include "emulator/preflight.h"

#include "emulator/rom_files.h"
#include "launch/outcome.h"

#include <QRegularExpression>
#include <QSet>

namespace emulator {

namespace {

using launch::Origin;

bool isOption(const QString &argument) {
    return argument.startsWith(QLatin1Char('-')) && argument.size() > 1;
}

// The index of the first "-slot" option in the arguments.
int indexOfSlot(const QStringList &arguments, const QString &slot) {
    return int(arguments.indexOf(QLatin1Char('-') + slot));
}

bool isBelow(const QString &slot, const QString &parent) {
    return slot.startsWith(parent + QLatin1Char(':'));
}

// Removes the option pair of `slot` and those of the slots below it.
void dropSlot(QStringList &pairs, const QString &slot) {
    for (int i = int(pairs.size()) - 2; i >= 0; i -= 2) {
        const QString name = pairs[i].mid(1);
        if (name == slot || isBelow(name, slot))
            pairs.erase(pairs.begin() + i, pairs.begin() + i + 2);
    }
}

bool choosesSlot(const QStringList &pairs, const QString &slot) {
    for (int i = 0; i < pairs.size(); i += 2)
        if (pairs[i].mid(1) == slot)
            return true;
    return false;
}

// The part of the form that put argument `index` there. The slot-8 controller reaches the command only with
// its floppy drives, so its own option is the card's, not a drive's.
QString whatAsks(const launch::Command &command, int index, const QString &systemDisplay) {
    const launch::Piece *piece = command.pieceOfArgument(index);
    if (!piece)
        return QStringLiteral("the command line");
    launch::PieceOrigin origin = piece->origin();
    static const QRegularExpression slotConnector(QStringLiteral("(?:^|:)slot(\\d)$"));
    const QRegularExpressionMatch slot = slotConnector.match(command.arguments().value(index).mid(1));
    if (origin.kind == Origin::FloppyDrive && slot.hasMatch())
        origin = {Origin::Slot, slot.captured(1).toInt(), origin.detail};
    return launch::originName(origin, systemDisplay);
}

QString offerList(const QList<SlotOption> &offers) {
    QStringList texts;
    for (const SlotOption &offer : offers)
        texts << QStringLiteral("%1 (%2)").arg(offer.description, offer.name);
    return texts.join(QStringLiteral(", "));
}

// Where another slot offers a card of the same name, so a release that moved it (the speech synthesizer to
// the I/O port) tells the user where it went.
QString movedHint(const Facts &facts, const QString &slot, const QString &option) {
    if (option.size() < 3)
        return {};
    for (auto it = facts.offers.constBegin(); it != facts.offers.constEnd(); ++it) {
        if (it.key() == slot)
            continue;
        for (const SlotOption &offer : it.value())
            if (offer.name.startsWith(option))
                return QStringLiteral(" It offers a card of that name as \"-%1 %2\" (%3).")
                    .arg(it.key(), offer.name, offer.description);
    }
    return {};
}

} // namespace

bool offersMedium(const QStringList &media, const QString &option) {
    if (media.contains(option))
        return true;
    return option.endsWith(QLatin1Char('1')) && media.contains(option.left(option.size() - 1));
}

Facts gatherFacts(Mame &mame, const launch::Command &command) {
    Facts facts;
    const QStringList args = command.arguments();
    facts.version = mame.version();
    if (facts.version.isEmpty()) {
        facts.error = mame.error();
        return facts;
    }
    const QString system = args.value(1);

    // Slots below a card appear only once the card is chosen: ask again with each new layer of slot
    // options until the command chooses nothing more. A refused option is left out and asked without.
    QStringList chosen;
    SlotOffers offers;
    for (int round = 0; round < 32; ++round) {
        offers = mame.slotOffers(QStringList{system} + chosen);
        const Rejection rejection = mame.rejection();
        if (rejection.kind == Rejection::Kind::UnknownSlotOption && choosesSlot(chosen, rejection.slot)) {
            facts.refused.insert(rejection.slot, rejection.name);
            dropSlot(chosen, rejection.slot);
            continue;
        }
        if (rejection.kind == Rejection::Kind::UnknownSystem) {
            facts.systemKnown = false;
            return facts;
        }
        if (!mame.error().isEmpty()) {
            facts.error = mame.error();
            return facts;
        }
        bool more = false;
        for (int i = 2; i + 1 < args.size(); ++i) {
            const QString slot = args[i].mid(1);
            if (!isOption(args[i]) || !offers.contains(slot) || facts.refused.contains(slot) ||
                choosesSlot(chosen, slot))
                continue;
            chosen << args[i] << args[i + 1];
            more = true;
        }
        if (!more)
            break;
    }
    facts.slotArguments = QStringList{system} + chosen;
    facts.offers = offers;
    facts.media = mame.mediaOptions(facts.slotArguments);
    facts.coreOptions = mame.coreOptions();
    facts.romPath = mame.searchPaths().romPath;

    // The system's audit covers the devices it comes with; a card added by a slot option has a set of its
    // own, which the launch also looks for in the system's sets.
    const SystemSets sets = mame.systemSets(system);
    QStringList wanted{system};
    for (int i = 0; i + 1 < chosen.size(); i += 2) {
        const QString set = sets.optionSets.value(chosen[i + 1]);
        if (set.isEmpty() || sets.builtInDevices.contains(set) || wanted.contains(set))
            continue;
        wanted << set;
        facts.setOptions.insert(set, chosen[i]);
    }
    facts.audits = mame.verifyRoms(wanted);
    for (RomAudit &audit : facts.audits) {
        if (audit.present || !audit.known || audit.set == system)
            continue;
        const QStringList files = mame.romFiles(audit.set);
        if (files.isEmpty())
            continue;
        const QStringList missing = filesNotInSets(facts.romPath, QStringList{audit.set} + sets.systemSets, files);
        audit.present = missing.isEmpty();
        // A set found nowhere stays "missing" as a whole.
        if (!audit.missingFiles.isEmpty() || missing.size() < files.size())
            audit.missingFiles = missing;
    }
    return facts;
}

QList<Problem> preflight(const launch::Command &command, const Facts &facts, const QString &systemDisplay) {
    QList<Problem> problems;
    const QString mameName =
        facts.version.isEmpty() ? QStringLiteral("This MAME") : QStringLiteral("This MAME ") + facts.version;
    if (!facts.error.isEmpty()) {
        problems << Problem{
            QStringLiteral("The emulator could not be asked about this configuration: %1").arg(facts.error)};
        return problems;
    }
    const QStringList args = command.arguments();
    if (!facts.systemKnown) {
        problems << Problem{
            QStringLiteral("%1 has no system '%2' (the %3).").arg(mameName, args.value(1), systemDisplay)};
        return problems;
    }

    for (auto it = facts.refused.constBegin(); it != facts.refused.constEnd(); ++it) {
        const QString &slot = it.key(), &option = it.value();
        const QString what = whatAsks(command, indexOfSlot(args, slot), systemDisplay);
        static const QRegularExpression boxSlot(QStringLiteral("^(?:ioport:)?peb:slot(\\d)$"));
        const QRegularExpressionMatch number = boxSlot.match(slot);
        QString text =
            number.hasMatch()
                ? QStringLiteral("%1 has no card '%2' for slot %3 of the %4, which %5 asks for.")
                      .arg(mameName, option, number.captured(1), systemDisplay, what)
                : QStringLiteral("%1 has no '%2' for %3, which %4 asks for.").arg(mameName, option, slot, what);
        const QList<SlotOption> offers = facts.offers.value(slot);
        if (!offers.isEmpty())
            text += QStringLiteral(" It offers there: %1.").arg(offerList(offers));
        text += movedHint(facts, slot, option);
        problems << Problem{text};
    }

    for (int i = 2; i < args.size(); ++i) {
        if (!isOption(args[i]))
            continue;
        const QString name = args[i].mid(1);
        const bool hasValue = i + 1 < args.size() && !isOption(args[i + 1]);
        const int at = i;
        if (hasValue)
            ++i;
        if (facts.offers.contains(name) || facts.refused.contains(name) || offersMedium(facts.media, name) ||
            facts.coreOptions.contains(name) ||
            (name.startsWith(QLatin1String("no")) && facts.coreOptions.contains(name.mid(2))))
            continue;
        bool belowRefused = false;
        for (auto it = facts.refused.constBegin(); it != facts.refused.constEnd(); ++it)
            belowRefused = belowRefused || isBelow(name, it.key());
        if (belowRefused)
            continue; // the card above it is told already
        const QString what = whatAsks(command, at, systemDisplay);
        static const QRegularExpression medium(QStringLiteral("^[a-z]+\\d*$"));
        if (name.contains(QLatin1Char(':')))
            problems << Problem{QStringLiteral("%1 has no slot '%2' in this configuration, which %3 asks for.")
                                    .arg(mameName, name, what)};
        else if (medium.match(name).hasMatch() && hasValue)
            problems << Problem{
                QStringLiteral("%1 has no medium '-%2' in this configuration, which %3 asks for; it "
                               "offers: %4.")
                    .arg(mameName, name, what,
                         facts.media.isEmpty() ? QStringLiteral("none") : facts.media.join(QStringLiteral(", ")))};
        else
            problems << Problem{
                QStringLiteral("%1 does not know the option '-%2', which %3 asks for.").arg(mameName, name, what)};
    }

    const QString romPath =
        facts.romPath.isEmpty() ? QStringLiteral("(none)") : facts.romPath.join(QStringLiteral("; "));
    for (const RomAudit &audit : facts.audits) {
        if (audit.present || !audit.known)
            continue;
        const bool ofSystem = !facts.setOptions.contains(audit.set);
        const QString owner =
            ofSystem ? QStringLiteral("the %1").arg(systemDisplay)
                     : whatAsks(command, indexOfSlot(args, facts.setOptions.value(audit.set).mid(1)), systemDisplay);
        if (audit.missingFiles.isEmpty())
            problems << Problem{QStringLiteral("The ROM set '%1' of %2 is missing: MAME looks for it in %3.")
                                    .arg(audit.set, owner, romPath)};
        else
            problems << Problem{QStringLiteral("The ROM set '%1' of %2 lacks files or holds wrong ones: %3. MAME "
                                               "looks for it in %4.")
                                    .arg(audit.set, owner, audit.missingFiles.join(QStringLiteral(", ")), romPath)};
    }
    return problems;
}

QString problemsText(const QList<Problem> &problems) {
    QStringList texts;
    for (const Problem &problem : problems)
        texts << problem.text;
    return QStringLiteral("The emulator would not start this configuration as it is:\n\n") +
           texts.join(QStringLiteral("\n\n"));
}

} // namespace emulator
