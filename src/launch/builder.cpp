/*
 * Turns one Configuration into the emulator's command line, together with a list of the cards that
 * had to stay out of it. The system is looked up first, and everything that depends on it (slot
 * prefix, card options, drive numbering) is derived from that single result. Cards the installed
 * MAME lacks are cleared from working copies, never from the form, before the drives, ports and
 * hard disks that hang off them are worked out. The pieces are then collected in a CommandParts,
 * and the template of the command group puts them in order. DerivedCommand keeps the latest
 * result, so that asking again with an equal configuration costs a comparison instead of a build.
 */
#include "launch/builder.h"

#include "cmdline/args.h"
#include "machine/catalogue.h"

namespace launch {

namespace {

bool noCard(const QString &text) {
    return text.isEmpty() || text == machine::selectItem;
}

// Splits the driver text into separate words, so "geneve -bios 1.00" becomes three arguments. The
// first word gets no blank in front and the later ones get one each; a run of blanks yields no
// empty argument.
cmdline::Piece driverPiece(const QString &srom) {
    // The Geneve's srom carries its boot ROM option behind the driver name ("geneve -bios 1.00").
    cmdline::Piece piece(cmdline::Origin::System);
    const QStringList words = srom.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i)
        piece.word(i == 0 ? QString() : QStringLiteral(" "), words[i], words[i]);
    return piece;
}

// Whether this MAME has no such card in that slot of the system.
bool lacks(const machine::System *system, const Configuration &form, int slot, const QString &card) {
    // An empty slot or the selection prompt never counts as lacking, and the catalogue is not
    // asked about it.
    return !noCard(card) && machine::cardOption(system, slot, card, form.offers).lacking;
}

// The pieces below take the system of form.srom, looked up once for the whole command.
storage::HardDiskPieces hardDiskPiecesOf(const Configuration &form, const machine::System *system) {
    // A copy, because cards are cleared below while the form has to keep showing them.
    storage::HardDisks disks = form.disks;
    disks.prefix = machine::hardDiskPrefixOf(system);
    // The drives of a card this MAME lacks hang off a slot option it would refuse.
    if (lacks(system, form, 7, disks.slot7Card))
        disks.slot7Card.clear();
    if (lacks(system, form, 8, disks.slot8Card))
        disks.slot8Card.clear();
    disks.ideDrives = machine::hardDiskDrives(system, 7, machine::ideCard, form.offers);
    disks.scsiDrives = machine::hardDiskDrives(system, 7, machine::scsiCard, form.offers);
    disks.hfdcDrives = machine::hardDiskDrives(system, 8, machine::hfdcCard, form.offers);
    // Without a medium from the installed MAME, the one already in the form's disks stays.
    if (!form.offers.hardDiskMedium.isEmpty())
        disks.medium = form.offers.hardDiskMedium;
    return storage::hardDiskPieces(disks);
}

std::array<cmdline::Piece, 9> slotPiecesOf(const Configuration &form, const machine::System *system,
                                           QList<LeftOutCard> *leftOut) {
    // Indexed by slot number. Entries 0, 1 and 8 stay empty: the slot 8 card reaches the command
    // through the floppy drives and hard disks instead.
    std::array<cmdline::Piece, 9> slot{};
    for (int n = 2; n <= 7; ++n) {
        const QString &card = form.slotCard[n];
        if (noCard(card))
            continue;
        // Whichever step wrote the card's piece, it goes through what this MAME offers.
        const machine::SlotOption option = machine::slotOption(system, n, card, form.offers);
        if (option.lacking && leftOut)
            leftOut->append({n, card});
        // A TIPI card needs a connection to be of use in the command: with neither button set, or
        // in slot 2 or 7, its entry stays empty.
        if (card == machine::tipiCard) {
            if (n >= 3 && n <= 6 && (form.tipiThisComputer || form.tipiNamedHost))
                slot[n] =
                    machine::tipiPiece(system, n, form.tipiStep[n], form.tipiThisComputer, form.tipiHost, form.offers);
            continue;
        }
        if (option.word.isEmpty())
            continue;
        slot[n] = cmdline::Piece(cmdline::Origin::Slot, n, card).arg(option.connector).arg(option.word);
        if (option.trailingBlank)
            slot[n].text(QStringLiteral(" "));
    }
    return slot;
}

} // namespace

storage::HardDiskPieces hardDiskPieces(const Configuration &form) {
    return hardDiskPiecesOf(form, machine::systemBySrom(form.srom));
}

std::array<cmdline::Piece, 9> slotPieces(const Configuration &form, QList<LeftOutCard> *leftOut) {
    return slotPiecesOf(form, machine::systemBySrom(form.srom), leftOut);
}

BuiltCommand buildCommand(const Configuration &form) {
    BuiltCommand built;
    // The catalogue entered once for the whole command; every piece gets the systems found here.
    const machine::CommandSystems systems = machine::commandSystems(form.srom, form.general.system);
    const machine::System *system = systems.driver;
    // The prefix comes from the driver's system, while the command group further down comes from
    // the system chosen by its display text.
    const QString prefix = machine::slotPrefixOf(system);
    // The RS232 card's ports and the serial bridge hang off a card this MAME may lack.
    bool rs232 = false;
    for (int n = 3; n <= 7; ++n)
        rs232 = rs232 || (form.slotCard[n] == machine::rs232Card && !lacks(system, form, n, machine::rs232Card));

    const storage::HardDiskPieces hd = hardDiskPiecesOf(form, system);

    storage::FloppyDrives floppy = form.floppy;
    floppy.prefix = prefix;
    floppy.card = form.ss8;
    // The card must be cleared before the floppy pieces are made and before the drives are counted
    // for the Hexbus offset; otherwise both would reckon with a controller that is not in the
    // command.
    if (lacks(system, form, 8, form.ss8)) {
        built.leftOut.append({8, form.ss8});
        floppy.card.clear();
    }
    const std::array<cmdline::Piece, 5> drives = storage::floppyDrivePieces(floppy);

    GeneralForm general = form.general;
    general.prefix = prefix;
    general.rs232 = rs232;
    general.hexbusFloppy = floppy.hexbusFloppy;
    general.dskImage = floppy.image;
    general.diskFolder = floppy.diskFolder;
    // The Hexbus drives are numbered after the controller's own, so the count uses the card as it
    // stands after the check above.
    general.hexbusFloppyOffset = storage::controllerDriveCount(prefix, floppy.card);
    const GeneralPieces options = generalPieces(general, form.lastWindowed, systems.chosen);

    CommandParts parts;
    parts.executable = cmdline::Piece(cmdline::Origin::Program)
                           .word(QString(), form.executable, cmdline::quotedIfBlank(form.executable));
    QString lackingBootRom;
    parts.driver = driverPiece(machine::bootRomSromFor(form.srom, form.offers, &lackingBootRom));
    // Prepended, as a slot 8 entry may be in the list already. Slots 2 to 7 are appended further
    // down, so the list runs boot ROM, slot 8, then slots 2 to 7.
    if (!lackingBootRom.isEmpty())
        built.leftOut.prepend({0, lackingBootRom});
    parts.cartridgePort = options.cartridgePort;
    parts.cartridges = options.cartridges;
    parts.joystick = options.joystick;
    parts.busMouse = options.busMouse;
    parts.hexbus = options.hexbus;
    parts.expansionBox = options.expansionBox;
    parts.slot = slotPiecesOf(form, system, &built.leftOut);
    // The parallel port exists only with the RS232 card, so a ticked print job without that card,
    // or without a file, adds nothing.
    if (rs232 && form.printJobChecked && !form.printJob.isEmpty())
        parts.printJob =
            cmdline::Piece(cmdline::Origin::PrintJob).arg(QStringLiteral("-parl")).quotedArg(form.printJob);
    parts.serialBridge = options.serialBridge;
    parts.ide = hd.ide;
    parts.scsi = hd.scsi;
    parts.floppy = drives;
    parts.hfdc = hd.hfdc;
    parts.window = options.window;
    parts.keyboard = options.keyboard;
    parts.uiKey = options.uiKey;

    // With no chosen system the group is None and the command stays empty, though the left-out
    // cards are still reported.
    built.group = systems.chosen ? systems.chosen->commandGroup : CommandGroup::None;
    if (built.group != CommandGroup::None)
        built.command = assembleCommand(built.group, parts);
    return built;
}

const BuiltCommand &DerivedCommand::of(const Configuration &configuration) {
    // The first call finds no stored configuration and builds. The reference returned is to the
    // member, so its content changes with the next call that brings a different configuration.
    if (!m_configuration || *m_configuration != configuration) {
        m_built = buildCommand(configuration);
        m_configuration = configuration;
    }
    return m_built;
}

QString leftOutText(const QList<LeftOutCard> &cards, const QString &version) {
    QStringList parts;
    // An unknown version reads "this MAME". The texts go into arg() together, so a percent sign in
    // a card name is not taken for a placeholder.
    const QString mame = version.isEmpty() ? QStringLiteral("this MAME") : QStringLiteral("MAME ") + version;
    for (const LeftOutCard &card : cards)
        parts << (card.slot == 0 ? QStringLiteral("the %1 is not in %2").arg(card.card, mame)
                                 : QStringLiteral("the %1 in slot %2 is not in %3")
                                       .arg(card.card, QString::number(card.slot), mame));
    return parts.join(QStringLiteral("; "));
}

} // namespace launch
