#include "launch/command.h"

#include <algorithm>

namespace launch {

namespace {

struct GroupOfSystem {
    const char *system;
    CommandGroup group;
};

const GroupOfSystem groups[] = {
    {"Myarc Geneve 9640", CommandGroup::Geneve},
    {"Myarc Geneve 9640 (GenMod)", CommandGroup::Geneve},
    {"TI-99/4P (aka SGCPU)", CommandGroup::Sgcpu},
    {"TI-99/4 Home Computer US", CommandGroup::Ti994a},
    {"TI-99/4 Home Computer EU", CommandGroup::Ti994a},
    {"TI-99/4A Home Computer US", CommandGroup::Ti994a},
    {"TI-99/4A Home Computer EU", CommandGroup::Ti994a},
    {"TI-99/4A QI Home Computer US", CommandGroup::Ti994a},
    {"TI-99/4A With EVPC US", CommandGroup::Ti994a},
    {"TI-99/2 BASIC Computer (24 KiB ROM)", CommandGroup::Ti992},
    {"TI-99/2 BASIC Computer (32 KiB ROM)", CommandGroup::Ti992},
    {"TI-99/8 Home Computer US", CommandGroup::Ti998},
    {"TI-99/8 Home Computer EU", CommandGroup::Ti998},
};

enum class PieceKind {
    Executable,
    Blank,
    Driver,
    Gromport,
    Cartridges,
    Joystick,
    BusMouse,
    HexbusEarly,
    ExpansionBox,
    Slot2,
    Slot3,
    PrintJob,
    Slots4To7,
    SerialBridge,
    IdeDisks,
    ScsiDisks,
    FloppyDrives,
    HexbusLate,
    HfdcDisks,
    Window,
    Natural,
    Keyboard,
    UiKey,
    Video,
};

enum : unsigned { G = 1, S = 2, A = 4, T2 = 8, T8 = 16, All = G | S | A | T2 | T8 };

struct Row {
    PieceKind piece;
    unsigned groups;
};

// The template of every command group, in the order of the command line. The emulator numbers image
// devices in its own device order and reads options left to right, so every option follows the option
// that creates its device: the serial bridge after the RS232 card, SCSI disks before the floppy drives,
// and on the TI-99/8 the Hexbus drives after a slot-8 controller's drives.
const Row rows[] = {
    {PieceKind::Executable, All},
    {PieceKind::Blank, All},
    {PieceKind::Driver, All},
    {PieceKind::Gromport, A | T8},
    {PieceKind::Cartridges, A | T8},
    {PieceKind::Joystick, G | S | A | T8},
    {PieceKind::BusMouse, G | S},
    {PieceKind::HexbusEarly, T2 | T8},
    {PieceKind::ExpansionBox, G | S | A | T8},
    {PieceKind::Slot2, G | S | A | T8},
    {PieceKind::BusMouse, A},
    {PieceKind::Slot3, G | S | A | T8},
    {PieceKind::PrintJob, A},
    {PieceKind::Slots4To7, G | S | A | T8},
    {PieceKind::SerialBridge, G | S | A | T8},
    {PieceKind::IdeDisks, G | S | A | T8},
    {PieceKind::ScsiDisks, A},
    {PieceKind::FloppyDrives, G | S | A | T8},
    {PieceKind::HexbusLate, T8},
    {PieceKind::HfdcDisks, G | S | A | T8},
    {PieceKind::Window, All},
    {PieceKind::Natural, S},
    {PieceKind::Keyboard, A | T2 | T8},
    {PieceKind::UiKey, G | S | A | T8},
    {PieceKind::Video, All},
};

unsigned bitOf(CommandGroup group) {
    switch (group) {
    case CommandGroup::Geneve:
        return G;
    case CommandGroup::Sgcpu:
        return S;
    case CommandGroup::Ti994a:
        return A;
    case CommandGroup::Ti992:
        return T2;
    case CommandGroup::Ti998:
        return T8;
    case CommandGroup::None:
        break;
    }
    return 0;
}

template <std::size_t N>
void addAll(Command &command, const std::array<Piece, N> &pieces, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i <= to; ++i)
        command.add(pieces[i]);
}

void addAll(Command &command, const std::vector<Piece> &pieces) {
    for (const Piece &p : pieces)
        command.add(p);
}

bool hasFloppyDrives(const CommandParts &parts) {
    for (const Piece &p : parts.floppy) {
        if (!p.isEmpty())
            return true;
    }
    return false;
}

void add(Command &command, PieceKind p, const CommandParts &parts) {
    switch (p) {
    case PieceKind::Executable:
        command.add(parts.executable);
        break;
    case PieceKind::Blank:
        command.add(Piece(Origin::Layout).text(QStringLiteral(" ")));
        break;
    case PieceKind::Driver:
        command.add(parts.driver);
        break;
    case PieceKind::Gromport:
        command.add(parts.cartridgePort);
        break;
    case PieceKind::Cartridges:
        addAll(command, parts.cartridges);
        break;
    case PieceKind::Joystick:
        command.add(parts.joystick);
        break;
    case PieceKind::BusMouse:
        command.add(parts.busMouse);
        break;
    case PieceKind::HexbusEarly:
        if (!hasFloppyDrives(parts))
            addAll(command, parts.hexbus);
        break;
    case PieceKind::HexbusLate:
        if (hasFloppyDrives(parts))
            addAll(command, parts.hexbus);
        break;
    case PieceKind::ExpansionBox:
        command.add(parts.expansionBox);
        break;
    case PieceKind::Slot2:
        command.add(parts.slot[2]);
        break;
    case PieceKind::Slot3:
        command.add(parts.slot[3]);
        break;
    case PieceKind::PrintJob:
        command.add(parts.printJob);
        break;
    case PieceKind::Slots4To7:
        addAll(command, parts.slot, 4, 7);
        break;
    case PieceKind::SerialBridge:
        command.add(parts.serialBridge);
        break;
    case PieceKind::IdeDisks:
        addAll(command, parts.ide, 1, 2);
        break;
    case PieceKind::ScsiDisks:
        addAll(command, parts.scsi, 0, 6);
        break;
    case PieceKind::FloppyDrives:
        addAll(command, parts.floppy, 1, 4);
        break;
    case PieceKind::HfdcDisks:
        addAll(command, parts.hfdc, 1, 3);
        break;
    case PieceKind::Window:
        command.add(parts.window);
        break;
    case PieceKind::Natural:
        command.add(Piece(Origin::Keyboard).arg(QStringLiteral("-natural")));
        break;
    case PieceKind::Keyboard:
        command.add(parts.keyboard);
        break;
    case PieceKind::UiKey:
        command.add(parts.uiKey);
        break;
    case PieceKind::Video:
        command.add(Piece(Origin::Video).arg(QStringLiteral("-video")).arg(QStringLiteral("opengl")));
        break;
    }
}

} // namespace

CommandGroup commandGroupOf(const QString &systemText) {
    for (const GroupOfSystem &g : groups) {
        if (systemText == QLatin1String(g.system))
            return g.group;
    }
    return CommandGroup::None;
}

void numberTipiConnections(std::array<Piece, 9> &slot) {
    const auto isTipi = [](const Piece &p) { return p.arguments().contains(QStringLiteral("-conn")); };
    const int cards = int(std::count_if(slot.begin() + 3, slot.begin() + 7, isTipi));
    if (cards < 2)
        return;
    int number = 0;
    for (int n = 3; n <= 6; ++n) {
        if (isTipi(slot[n]))
            slot[n].replaceArgument(QStringLiteral("-conn"), QStringLiteral("-conn%1").arg(++number));
    }
}

Command assembleCommand(CommandGroup group, const CommandParts &parts) {
    const unsigned bit = bitOf(group);
    CommandParts numbered = parts;
    numberTipiConnections(numbered.slot);
    Command command;
    for (const Row &row : rows) {
        if (row.groups & bit)
            add(command, row.piece, numbered);
    }
    return command;
}

} // namespace launch
