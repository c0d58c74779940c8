/*
 * Puts the pieces of a command in the order the emulator needs, which differs between the system
 * groups. One table lists the places in the command line, each with the groups that use it;
 * assembleCommand walks it once and appends the pieces whose row carries the group's bit. TIPI
 * connections are numbered beforehand on a copy of the parts. The order of the rows is therefore
 * the order of the options.
 */
#include "launch/command.h"

#include "machine/catalogue.h"

#include <algorithm>

namespace launch {

QStringList startedArguments(const cmdline::Command &command) {
    return command.arguments() << QStringLiteral("-verbose");
}

namespace {

// One bit per command group, so that a table row can name several groups at once. bitOf must use
// the same shift.
enum : unsigned {
    G = 1u << unsigned(CommandGroup::Geneve),
    S = 1u << unsigned(CommandGroup::Sgcpu),
    A = 1u << unsigned(CommandGroup::Ti994a),
    T2 = 1u << unsigned(CommandGroup::Ti992),
    T8 = 1u << unsigned(CommandGroup::Ti998),
    All = G | S | A | T2 | T8
};

// Both bounds are inclusive, unlike iterator ranges: 4 to 7 adds four pieces. `to` must be below
// N.
template <std::size_t N>
void addRange(cmdline::Command &c, const std::array<cmdline::Piece, N> &pieces, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i <= to; ++i)
        c.add(pieces[i]);
}

void addAll(cmdline::Command &c, const std::vector<cmdline::Piece> &pieces) {
    for (const cmdline::Piece &p : pieces)
        c.add(p);
}

// Decides between the two Hexbus rows. On the TI-99/8 exactly one of them adds the pieces: the
// early one without floppy drives, the later one behind them.
bool hasFloppyDrives(const CommandParts &p) {
    return std::any_of(p.floppy.begin(), p.floppy.end(), [](const cmdline::Piece &d) { return !d.isEmpty(); });
}

using Place = void (*)(cmdline::Command &, const CommandParts &);

// A piece may have two rows when its place depends on the group: busMouse comes before the
// expansion box for G and S, but after slot 2 for A. The groups of such rows must not overlap, or
// the option appears twice.
struct Row {
    Place place;
    unsigned groups;
};

using P = const CommandParts &;

// The template of every command group, in the order of the command line. The emulator numbers image
// devices in its own device order and reads options left to right, so every option follows the option
// that creates its device: the serial bridge after the RS232 card, SCSI disks before the floppy drives,
// and on the TI-99/8 the Hexbus drives after a slot-8 controller's drives.
const Row rows[] = {
    {[](cmdline::Command &c, P p) { c.add(p.executable); }, All},
    {[](cmdline::Command &c, P) { c.add(cmdline::Piece(cmdline::Origin::Layout).text(QStringLiteral(" "))); }, All},
    {[](cmdline::Command &c, P p) { c.add(p.driver); }, All},
    {[](cmdline::Command &c, P p) { c.add(p.cartridgePort); }, A | T8},
    {[](cmdline::Command &c, P p) { addAll(c, p.cartridges); }, A | T8},
    {[](cmdline::Command &c, P p) { c.add(p.joystick); }, G | S | A | T8},
    {[](cmdline::Command &c, P p) { c.add(p.busMouse); }, G | S},
    {[](cmdline::Command &c, P p) { addAll(c, hasFloppyDrives(p) ? std::vector<cmdline::Piece>() : p.hexbus); },
     T2 | T8},
    {[](cmdline::Command &c, P p) { c.add(p.expansionBox); }, G | S | A | T8},
    {[](cmdline::Command &c, P p) { c.add(p.slot[2]); }, G | S | A | T8},
    {[](cmdline::Command &c, P p) { c.add(p.busMouse); }, A},
    {[](cmdline::Command &c, P p) { c.add(p.slot[3]); }, G | S | A | T8},
    {[](cmdline::Command &c, P p) { c.add(p.printJob); }, A},
    {[](cmdline::Command &c, P p) { addRange(c, p.slot, 4, 7); }, G | S | A | T8},
    {[](cmdline::Command &c, P p) { c.add(p.serialBridge); }, G | S | A | T8},
    {[](cmdline::Command &c, P p) { addRange(c, p.ide, 1, 2); }, G | S | A | T8},
    {[](cmdline::Command &c, P p) { addRange(c, p.scsi, 0, 6); }, A},
    {[](cmdline::Command &c, P p) { addRange(c, p.floppy, 1, 4); }, G | S | A | T8},
    {[](cmdline::Command &c, P p) { addAll(c, hasFloppyDrives(p) ? p.hexbus : std::vector<cmdline::Piece>()); }, T8},
    {[](cmdline::Command &c, P p) { addRange(c, p.hfdc, 1, 3); }, G | S | A | T8},
    {[](cmdline::Command &c, P p) { c.add(p.window); }, All},
    {[](cmdline::Command &c, P) { c.add(cmdline::Piece(cmdline::Origin::Keyboard).arg(QStringLiteral("-natural"))); },
     S},
    {[](cmdline::Command &c, P p) { c.add(p.keyboard); }, A | T2 | T8},
    {[](cmdline::Command &c, P p) { c.add(p.uiKey); }, G | S | A | T8},
    {[](cmdline::Command &c, P) {
         // Option and value are two arguments, closing the command of every group.
         c.add(cmdline::Piece(cmdline::Origin::Video).arg(QStringLiteral("-video")).arg(QStringLiteral("opengl")));
     },
     All},
};

// None maps to no bit at all, so no row matches it.
constexpr unsigned bitOf(CommandGroup group) {
    return group == CommandGroup::None ? 0u : 1u << unsigned(group);
}

} // namespace

CommandGroup commandGroupOf(const QString &systemText) {
    const machine::System *system = machine::systemByDisplay(systemText);
    // An unknown text gives a null system, which must be caught before its group is read.
    return system ? system->commandGroup : CommandGroup::None;
}

void numberTipiConnections(std::array<cmdline::Piece, 9> &slot) {
    // The match is on the whole argument, so a piece already renamed to "-conn1" no longer counts.
    const auto isTipi = [](const cmdline::Piece &p) { return p.arguments().contains(QStringLiteral("-conn")); };
    // The end iterator is exclusive, so this counts slots 3 to 6, the same range as the loop
    // below.
    const int cards = int(std::count_if(slot.begin() + 3, slot.begin() + 7, isTipi));
    if (cards < 2)
        return;
    int number = 0;
    // Numbers follow the count of TIPI cards, not the slot: cards in slots 3 and 5 get -conn1 and
    // -conn2.
    for (int n = 3; n <= 6; ++n) {
        if (isTipi(slot[n]))
            slot[n].replaceArgument(QStringLiteral("-conn"), QStringLiteral("-conn%1").arg(++number));
    }
}

cmdline::Command assembleCommand(CommandGroup group, const CommandParts &parts) {
    const unsigned bit = bitOf(group);
    // The caller's parts are const and keep their plain "-conn"; the numbering happens on this
    // copy.
    CommandParts numbered = parts;
    numberTipiConnections(numbered.slot);
    cmdline::Command command;
    for (const Row &row : rows) {
        if (row.groups & bit)
            row.place(command, numbered);
    }
    return command;
}

} // namespace launch
