#include "launch/command.h"

#include "launch/args.h"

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

enum class Piece {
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
    Piece piece;
    unsigned groups;
};

// The template of every command group, in the order of the command line. The emulator numbers image
// devices in its own device order and reads options left to right, so every option follows the option
// that creates its device: the serial bridge after the RS232 card, SCSI disks before the floppy drives,
// and on the TI-99/8 the Hexbus drives after a slot-8 controller's drives.
const Row rows[] = {
    {Piece::Executable, All},
    {Piece::Blank, All},
    {Piece::Driver, All},
    {Piece::Gromport, A | T8},
    {Piece::Cartridges, A | T8},
    {Piece::Joystick, G | S | A | T8},
    {Piece::BusMouse, G | S},
    {Piece::HexbusEarly, T2 | T8},
    {Piece::ExpansionBox, G | S | A | T8},
    {Piece::Slot2, G | S | A | T8},
    {Piece::BusMouse, A},
    {Piece::Slot3, G | S | A | T8},
    {Piece::PrintJob, A},
    {Piece::Slots4To7, G | S | A | T8},
    {Piece::SerialBridge, G | S | A | T8},
    {Piece::IdeDisks, G | S | A | T8},
    {Piece::ScsiDisks, A},
    {Piece::FloppyDrives, G | S | A | T8},
    {Piece::HexbusLate, T8},
    {Piece::HfdcDisks, G | S | A | T8},
    {Piece::Window, All},
    {Piece::Natural, S},
    {Piece::Keyboard, A | T2 | T8},
    {Piece::UiKey, G | S | A | T8},
    {Piece::Video, All},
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

template <std::size_t N> QString joined(const std::array<QString, N> &fragments, std::size_t from, std::size_t to) {
    QString all;
    for (std::size_t i = from; i <= to; ++i)
        all += fragments[i];
    return all;
}

bool hasFloppyDrives(const LaunchState &s) {
    return !joined(s.cmydsk, 1, 4).isEmpty();
}

QString piece(Piece p, const LaunchState &s, const std::array<QString, 9> &slot) {
    switch (p) {
    case Piece::Executable:
        return quotedIfBlank(s.mexec);
    case Piece::Blank:
        return QStringLiteral(" ");
    case Piece::Driver:
        return s.srom;
    case Piece::Gromport:
        return s.gromport;
    case Piece::Cartridges:
        return s.cart;
    case Piece::Joystick:
        // Without a known device the option is left out rather than taking the next option as its value.
        return s.joy.isEmpty() ? QString() : QStringLiteral(" -joyport ") + s.joy;
    case Piece::BusMouse:
        return s.busmouse;
    case Piece::HexbusEarly:
        return hasFloppyDrives(s) ? QString() : s.hexbus;
    case Piece::HexbusLate:
        return hasFloppyDrives(s) ? s.hexbus : QString();
    case Piece::ExpansionBox:
        return s.args;
    case Piece::Slot2:
        return slot[2];
    case Piece::Slot3:
        return slot[3];
    case Piece::PrintJob:
        return s.printfile;
    case Piece::Slots4To7:
        return joined(slot, 4, 7);
    case Piece::SerialBridge:
        return s.mysb;
    case Piece::IdeDisks:
        return joined(s.cmyidehd, 1, 2);
    case Piece::ScsiDisks:
        return joined(s.cmyscsihd, 0, 6);
    case Piece::FloppyDrives:
        return joined(s.cmydsk, 1, 4);
    case Piece::HfdcDisks:
        return joined(s.cmyhd, 1, 3);
    case Piece::Window:
        return s.win;
    case Piece::Natural:
        return QStringLiteral(" -natural");
    case Piece::Keyboard:
        return s.kbtype;
    case Piece::UiKey:
        return s.uikey;
    case Piece::Video:
        return QStringLiteral(" -video opengl");
    }
    return QString();
}

} // namespace

CommandGroup commandGroupOf(const QString &systemText) {
    for (const GroupOfSystem &g : groups) {
        if (systemText == QLatin1String(g.system))
            return g.group;
    }
    return CommandGroup::None;
}

std::array<QString, 9> numberTipiConnections(const std::array<QString, 9> &slot) {
    static const QString conn = QStringLiteral(" tipi -conn ");
    std::array<QString, 9> numbered = slot;
    int cards = 0;
    for (int n = 3; n <= 6; ++n)
        cards += slot[n].contains(conn) ? 1 : 0;
    if (cards < 2)
        return numbered;
    int number = 0;
    for (int n = 3; n <= 6; ++n) {
        if (slot[n].contains(conn))
            numbered[n].replace(conn, QStringLiteral(" tipi -conn%1 ").arg(++number));
    }
    return numbered;
}

QString assembleCommand(CommandGroup group, const LaunchState &state) {
    const unsigned bit = bitOf(group);
    const std::array<QString, 9> slot = numberTipiConnections(state.slot);
    QString command;
    for (const Row &row : rows) {
        if (row.groups & bit)
            command += piece(row.piece, state, slot);
    }
    return command;
}

} // namespace launch
