/*
 * Gathers the facts that explain one failed start, from MAME's answers or from the cartridge files
 * named in the command. The failure's kind picks the questions, and a kind without a case gives
 * empty facts. For a refused slot option, the command is reduced to its system and slot options,
 * then asked about again with further refused slots removed, until MAME answers otherwise or the
 * rounds run out.
 */
#include "emulator/failure_facts.h"

#include "emulator/mame.h"
#include "launch/general_options.h"
#include "media/image_checks.h"

#include <algorithm>

namespace emulator {

using cmdline::Origin;
using cmdline::Piece;
using launch::FailureKind;

QStringList configurationArguments(const cmdline::Command &command, const QStringList &leaveOut) {
    // The colon keeps the match to whole path parts: leaving out "ioport" also drops "ioport:peb",
    // but not "ioport2".
    const auto leftOut = [&](const QString &connector) {
        return std::any_of(leaveOut.begin(), leaveOut.end(), [&](const QString &slot) {
            return connector == slot || connector.startsWith(slot + QLatin1Char(':'));
        });
    };
    QStringList out{launch::commandSystem(command)};
    for (const cmdline::Piece &piece : command.pieces()) {
        const cmdline::Origin kind = piece.origin().kind;
        // The piece's first argument is skipped because the system already opens the list.
        if (kind == cmdline::Origin::System && piece.arguments().size() > 1)
            out << piece.arguments().mid(1); // the Geneve's boot ROM option
        if (kind != cmdline::Origin::ExpansionBox && kind != cmdline::Origin::Slot &&
            kind != cmdline::Origin::FloppyDrive)
            continue;
        const QStringList args = piece.arguments();
        // Only the connector and its option: drive types and images do not change what a slot offers.
        if (args.size() < 2 || leftOut(args[0].mid(1)) || out.contains(args[0]))
            continue;
        // A connector already in the list is not added again, so the first piece that sets it
        // wins.
        out << args[0] << args[1];
    }
    return out;
}

launch::EmulatorFacts emulatorFacts(const launch::Failure &failure, const cmdline::Command &command,
                                    host::Processes &processes, const QString &folder, const QString &cacheFolder) {
    launch::EmulatorFacts facts;
    Mame mame(processes, command.arguments().value(0), folder, cacheFolder);
    switch (failure.kind) {
    case FailureKind::MissingFiles: {
        facts.romPath = mame.searchPaths().romPath;
        const SystemSets sets = mame.systemSets(launch::commandSystem(command));
        // Turned round, from option to device into device to option, so that a device can be
        // looked up.
        for (auto it = sets.optionSets.constBegin(); it != sets.optionSets.constEnd(); ++it)
            facts.deviceOptions.insert(it.value(), it.key());
        facts.slotDefaults = sets.slotDefaults;
        facts.defaultSlots = sets.defaultSlots;
        break;
    }
    case FailureKind::UnknownSlotOption: {
        facts.version = mame.version();
        // MAME names one refused card at a time: each further one is left out too before it answers.
        QStringList leaveOut{failure.slot};
        SlotOffers offers;
        for (int round = 0; round < 8; ++round) {
            // The rejection read next belongs to the latest question, so no other question may
            // come between. A refused question leaves the offers empty.
            offers = mame.slotOffers(configurationArguments(command, leaveOut));
            const Rejection rejection = mame.rejection();
            // A slot refused although already left out would only bring the same question again.
            if (rejection.kind != Rejection::Kind::UnknownSlotOption || leaveOut.contains(rejection.slot))
                break;
            leaveOut << rejection.slot;
        }
        // Stays empty when no listing came or it lacks this slot, for instance because its parent
        // was left out as well.
        for (const SlotOption &option : offers.value(failure.slot))
            facts.slotOffers.append({option.name, option.description});
        break;
    }
    case FailureKind::UnknownOption:
    case FailureKind::UnknownSystem:
        facts.version = mame.version();
        break;
    case FailureKind::Signal:
    case FailureKind::ImageLoad:
        // A cartridge file MAME cannot load makes it fail, or crash.
        for (const Piece &piece : command.pieces()) {
            // Empty when the piece has no second argument; such pieces and software-list names are
            // skipped, as there is no file to check.
            const QString file = piece.arguments().value(1);
            if (piece.origin().kind != Origin::Cartridge || launch::isSoftwareListName(file) || file.isEmpty())
                continue;
            const QString reason = media::cartridgeProblem(file);
            if (!reason.isEmpty())
                facts.unreadableCartridges.insert(file, reason);
        }
        break;
    default:
        break;
    }
    return facts;
}

} // namespace emulator
