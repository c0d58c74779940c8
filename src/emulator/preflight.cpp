#include "emulator/preflight.h"

#include "emulator/rom_files.h"
#include "launch/outcome.h"

#include <QRegularExpression>

#include <algorithm>

namespace emulator {

namespace {

using cmdline::Origin;

bool isOption(const QString &argument) {
    return argument.startsWith(QLatin1Char('-')) && argument.size() > 1;
}

// The index of the first "-name" in the arguments.
int indexOfOption(const QStringList &arguments, const QString &name) {
    return int(arguments.indexOf(QLatin1Char('-') + name));
}

bool isBelow(const QString &slot, const QString &parent) {
    return slot.startsWith(parent + QLatin1Char(':'));
}

// Removes the option of `slot` and those of the slots below it, each with its value.
void dropSlot(QStringList &arguments, const QString &slot) {
    for (int i = int(arguments.size()) - 1; i >= 0; --i) {
        if (!isOption(arguments[i]))
            continue;
        const QString name = arguments[i].mid(1);
        if (name != slot && !isBelow(name, slot))
            continue;
        const bool hasValue = i + 1 < arguments.size() && !isOption(arguments[i + 1]);
        arguments.erase(arguments.begin() + i, arguments.begin() + i + (hasValue ? 2 : 1));
    }
}

// The part of the form that put argument `index` there. The slot-8 controller reaches the command only with
// its floppy drives, so its own option is the card's, not a drive's.
QString whatAsks(const cmdline::Command &command, int index, const QString &systemDisplay) {
    const cmdline::Piece *piece = command.pieceOfArgument(index);
    if (!piece)
        return QStringLiteral("the command line");
    cmdline::PieceOrigin origin = piece->origin();
    static const QRegularExpression slotConnector(QStringLiteral("(?:^|:)slot(\\d)$"));
    const QRegularExpressionMatch slot = slotConnector.match(command.arguments().value(index).mid(1));
    if (origin.kind == cmdline::Origin::FloppyDrive && slot.hasMatch())
        origin = {cmdline::Origin::Slot, slot.captured(1).toInt(), origin.detail};
    return launch::originName(origin, systemDisplay);
}

QString withStop(const QString &sentence) {
    return sentence.endsWith(QLatin1Char('.')) ? sentence : sentence + QLatin1Char('.');
}

QString offerList(const QList<SlotOption> &offers) {
    QStringList texts;
    for (const SlotOption &offer : offers)
        texts << QStringLiteral("%1 (%2)").arg(offer.description, offer.name);
    return texts.join(QStringLiteral(", "));
}

// Where a card of the same name is offered: in the same slot under a longer name (a release that renamed
// it), or else in another slot (a release that moved it, as the speech synthesizer to the I/O port).
QString movedHint(const Facts &facts, const QString &slot, const QString &option) {
    if (option.size() < 3)
        return {};
    for (const SlotOption &offer : facts.offers.value(slot))
        if (offer.name.startsWith(option))
            return QStringLiteral(" The same slot offers a card of that name as \"%1\" (%2).")
                .arg(offer.name, offer.description);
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

// Whether the piece chooses a slot MAME refused, or one below it: its drives and images go with the card.
bool carriesRefusedSlot(const cmdline::Piece &piece, const Facts &facts) {
    for (const QString &argument : piece.arguments()) {
        if (!isOption(argument))
            continue;
        for (auto it = facts.refused.constBegin(); it != facts.refused.constEnd(); ++it)
            if (argument.mid(1) == it.key() || isBelow(argument.mid(1), it.key()))
                return true;
    }
    return false;
}

// The part of the form whose set `set` is: the system, or the card whose slot option chose it.
QString ownerOfSet(const cmdline::Command &command, const Facts &facts, const QString &set,
                   const QString &systemDisplay) {
    if (!facts.setOptions.contains(set))
        return QStringLiteral("the %1").arg(systemDisplay);
    return whatAsks(command, indexOfOption(command.arguments(), facts.setOptions.value(set).mid(1)), systemDisplay);
}

} // namespace

Facts gatherFacts(Mame &mame, const cmdline::Command &command) {
    Facts facts;
    const QStringList args = command.arguments();
    facts.version = mame.version();
    if (facts.version.isEmpty()) {
        facts.error = mame.error();
        return facts;
    }
    const QString system = args.value(1);

    // The whole command, so MAME itself judges every card, medium and option; it names the first thing it
    // refuses, which is left out for the next question until it takes the rest.
    QStringList asked = args.mid(1);
    // The first questions, asked at once: the whole command's slots, the search paths, the system's sets.
    mame.askTogether({mame.listingQuestion(asked + QStringList{QStringLiteral("-listslots")}),
                      mame.showConfigQuestion(), mame.listingQuestion({QStringLiteral("-listxml"), system})});
    SlotOffers offers;
    for (int round = 0; round < args.size(); ++round) {
        offers = mame.slotOffers(asked);
        const Rejection rejection = mame.rejection();
        if (rejection.kind == Rejection::Kind::UnknownSlotOption && asked.contains(QLatin1Char('-') + rejection.slot)) {
            facts.refused.insert(rejection.slot, rejection.name);
            dropSlot(asked, rejection.slot);
            continue;
        }
        if (rejection.kind == Rejection::Kind::UnknownOption) {
            const int at = int(asked.indexOf(QLatin1Char('-') + rejection.name));
            if (at > 0) {
                facts.unknownOptions << rejection.name;
                const bool hasValue = at + 1 < asked.size() && !isOption(asked[at + 1]);
                asked.erase(asked.begin() + at, asked.begin() + at + (hasValue ? 2 : 1));
                continue;
            }
        }
        if (rejection.kind == Rejection::Kind::UnknownSystem) {
            facts.systemKnown = false;
            return facts;
        }
        if (!mame.error().isEmpty()) {
            facts.error = mame.error();
            return facts;
        }
        break;
    }
    facts.accepted = asked;
    facts.offers = offers;
    if (!facts.unknownOptions.isEmpty())
        facts.media = mame.mediaOptions(asked);
    facts.romPath = mame.searchPaths().romPath;

    // MAME's audit of the system's set covers the devices the system comes with. A card added by a slot
    // option has a set of its own, which the launch also looks for in the system's sets while -verifyroms
    // of the card's set does not: its files are looked for as the launch looks for them.
    const SystemSets sets = mame.systemSets(system);
    QStringList cards;
    for (int i = 1; i + 1 < asked.size(); ++i) {
        if (!isOption(asked[i]) || !offers.contains(asked[i].mid(1)))
            continue;
        // The card's own device and those its slots hold by default (a speech adapter's synthesizer); what a
        // device of the system holds by default is the system's, as its audit tells.
        QStringList devices{sets.optionSets.value(asked[i + 1])};
        for (int d = 0; d < devices.size(); ++d) {
            if (sets.builtInDevices.contains(devices[d]))
                continue;
            for (const QString &inner : sets.slotDefaults.value(devices[d]))
                if (!devices.contains(inner))
                    devices << inner;
        }
        for (const QString &set : qAsConst(devices)) {
            if (set.isEmpty() || cards.contains(set))
                continue;
            cards << set;
            facts.setOptions.insert(set, asked[i]);
        }
    }
    if (!cards.isEmpty())
        mame.askTogether(
            {mame.verifyRomsQuestion(system), mame.listingQuestion(QStringList{QStringLiteral("-listroms")} + cards)});
    facts.audits = mame.verifyRoms({system});
    // An audit that says nothing about the set must not pass for one that found it.
    if (std::none_of(facts.audits.begin(), facts.audits.end(), [&](const RomAudit &a) { return a.set == system; }))
        facts.auditError = mame.error().isEmpty() ? QStringLiteral("it gave no verdict") : mame.error();
    const QHash<QString, QStringList> cardFiles =
        cards.isEmpty() ? QHash<QString, QStringList>() : mame.romFiles(cards);
    for (const QString &card : qAsConst(cards)) {
        RomAudit audit;
        audit.set = card;
        const QStringList files = cardFiles.value(card);
        const QStringList missing = filesNotInSets(facts.romPath, QStringList{card} + sets.systemSets, files);
        audit.present = missing.isEmpty();
        // A set found nowhere is missing as a whole.
        if (missing.size() < files.size())
            audit.missingFiles = missing;
        facts.audits << audit;
    }
    // The system's audit names the files of a chosen card's device too: they are told with the card.
    for (RomAudit &audit : facts.audits) {
        if (audit.set != system || audit.missingFiles.isEmpty())
            continue;
        for (auto it = audit.fileOwners.constBegin(); it != audit.fileOwners.constEnd(); ++it)
            if (cards.contains(it.value()))
                audit.missingFiles.removeAll(it.key());
        if (audit.missingFiles.isEmpty())
            audit.present = true;
    }
    return facts;
}

QList<Problem> preflight(const cmdline::Command &command, const Facts &facts, const QString &systemDisplay) {
    QList<Problem> problems;
    const QString mameName =
        facts.version.isEmpty() ? QStringLiteral("This MAME") : QStringLiteral("This MAME ") + facts.version;
    if (!facts.error.isEmpty()) {
        problems << Problem{
            QStringLiteral("The emulator could not be asked about this configuration: %1").arg(facts.error),
            Problem::Kind::NotAsked};
        return problems;
    }
    const QStringList args = command.arguments();
    if (!facts.systemKnown) {
        problems << Problem{
            QStringLiteral("%1 has no system '%2' (the %3).").arg(mameName, args.value(1), systemDisplay),
            Problem::Kind::UnknownSystem};
        return problems;
    }

    for (auto it = facts.refused.constBegin(); it != facts.refused.constEnd(); ++it) {
        const QString &slot = it.key(), &option = it.value();
        const QString what = whatAsks(command, indexOfOption(args, slot), systemDisplay);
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
        problems << Problem{text, Problem::Kind::RefusedCard};
    }

    QList<const cmdline::Piece *> told; // one problem per part of the form
    for (const QString &name : facts.unknownOptions) {
        const int at = indexOfOption(args, name);
        const cmdline::Piece *piece = command.pieceOfArgument(at);
        if (piece && (carriesRefusedSlot(*piece, facts) || told.contains(piece)))
            continue;
        told << piece;
        const QString what = whatAsks(command, at, systemDisplay);
        // A medium's option takes a file (or a connection) of the same piece.
        static const QRegularExpression medium(QStringLiteral("^[a-z]+\\d*$"));
        const bool takesMedium = medium.match(name).hasMatch() && at + 1 < args.size() && !isOption(args[at + 1]) &&
                                 command.pieceOfArgument(at + 1) == piece;
        if (name.contains(QLatin1Char(':')))
            problems << Problem{QStringLiteral("%1 has no slot '%2' in this configuration, which %3 asks for.")
                                    .arg(mameName, name, what),
                                Problem::Kind::UnknownSlot};
        else if (takesMedium)
            problems << Problem{
                QStringLiteral("%1 has no medium '-%2' in this configuration, which %3 asks for; it "
                               "offers: %4.")
                    .arg(mameName, name, what,
                         facts.media.isEmpty() ? QStringLiteral("none") : facts.media.join(QStringLiteral(", "))),
                Problem::Kind::UnknownMedium};
        else
            problems << Problem{
                QStringLiteral("%1 does not know the option '-%2', which %3 asks for.").arg(mameName, name, what),
                Problem::Kind::UnknownOption};
    }

    const QString romPath =
        facts.romPath.isEmpty() ? QStringLiteral("(none)") : facts.romPath.join(QStringLiteral("; "));
    if (!facts.auditError.isEmpty())
        problems << Problem{
            QStringLiteral("MAME could not audit the ROM set '%1' of the %2: %3 MAME looks for it in %4.")
                .arg(args.value(1), systemDisplay, withStop(facts.auditError), romPath),
            Problem::Kind::AuditFailed};
    for (const RomAudit &audit : facts.audits) {
        if (audit.present || !audit.known)
            continue;
        const QString owner = ownerOfSet(command, facts, audit.set, systemDisplay);
        if (audit.missingFiles.isEmpty())
            problems << Problem{QStringLiteral("The ROM set '%1' of %2 is missing: MAME looks for it in %3.")
                                    .arg(audit.set, owner, romPath),
                                Problem::Kind::RomSetMissing};
        else
            problems << Problem{QStringLiteral("The ROM set '%1' of %2 lacks %3. MAME looks for it in %4.")
                                    .arg(audit.set, owner, audit.missingFiles.join(QStringLiteral(", ")), romPath),
                                Problem::Kind::RomFilesMissing};
    }
    return problems;
}

QList<SetOwner> auditedSets(const cmdline::Command &command, const Facts &facts, const QString &systemDisplay) {
    QList<SetOwner> sets;
    for (const RomAudit &audit : facts.audits)
        if (audit.known)
            sets << SetOwner{audit.set, ownerOfSet(command, facts, audit.set, systemDisplay)};
    return sets;
}

QString problemsText(const QList<Problem> &problems) {
    QStringList texts;
    for (const Problem &problem : problems)
        texts << problem.text;
    return QStringLiteral("The emulator would not start this configuration as it is:\n\n") +
           texts.join(QStringLiteral("\n\n"));
}

} // namespace emulator
