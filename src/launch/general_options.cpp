/*
 * Translates the general settings of the form into pieces of the emulator's command: keys, window,
 * cartridges, Hexbus drives, joystick and mouse. Settings with a fixed set of texts go through
 * small tables, where a text that is not listed yields an empty piece and so no option. The others
 * are built by hand in generalPieces, which expects the slot prefix, the RS232 flag and the Hexbus
 * fields to be filled in beforehand. Cartridge values take one path for both the bare argument and
 * its quoted form, so the two cannot disagree about what is a file.
 */
#include "launch/general_options.h"

#include "cmdline/args.h"
#include "machine/catalogue.h"
#include "storage/drive_options.h"
#include "storage/media.h"

#include <algorithm>

namespace launch {

namespace {

// A form text and the option with its value that it stands for.
struct OptionOf {
    const char *text;
    const char *option;
    const char *value;
};

// Compares the whole text, case included. The pointer leads into a static table and stays valid;
// nullptr means that no row matches.
template <std::size_t N> const OptionOf *lookUp(const OptionOf (&table)[N], const QString &text) {
    for (const OptionOf &row : table) {
        if (text == QLatin1String(row.text))
            return &row;
    }
    return nullptr;
}

const OptionOf uiKeys[] = {{"SCRLOCK", "-uimodekey", "SCRLOCK"},
                           {"PGUP", "-uimodekey", "PGUP"},
                           {"PGDN", "-uimodekey", "PGDN"},
                           {"HOME", "-uimodekey", "HOME"},
                           {"END", "-uimodekey", "END"}};

const OptionOf joysticks[] = {{"Twin Joysticks", "-joyport", "twinjoy"},
                              {"Mechatronics Mouse", "-joyport", "mecmouse"},
                              {"TI-99/4 IR Handset", "-joyport", "handset"}};

const OptionOf gromports[] = {
    {"Single", "-gromport", "single"}, {"Multi", "-gromport", "multi"}, {"Gram Kracker", "-gromport", "gkracker"}};

cmdline::Piece optionPiece(cmdline::Origin origin, const OptionOf *row) {
    if (!row)
        return cmdline::Piece();
    return cmdline::Piece(origin).arg(QString::fromLatin1(row->option)).arg(QString::fromLatin1(row->value));
}

// Software-list names (no extension, no folder) go bare; anything that names a file is a file in the
// cartridge folder, or where its full path says.
QString cartridgeValue(const QString &field, const QString &cartFolder) {
    // An empty field would pass as a software-list name, so callers have to rule it out first.
    return isSoftwareListName(field) ? field : storage::mediaPath(cartFolder, field);
}

std::vector<cmdline::Piece> hexbusPieces(const GeneralForm &form) {
    std::vector<cmdline::Piece> pieces;
    if (!form.hexbusFloppy)
        return pieces;
    pieces.push_back(
        cmdline::Piece(cmdline::Origin::Hexbus).arg(QStringLiteral("-hexbus")).arg(QStringLiteral("hx5102")));
    // The connector counts drives from 0 and the -flop option from 1, behind the controller's
    // drives. With an offset of 2, drive 2 becomes "-hexbus:hx5102:d1" and "-flop4"; its number is
    // the same whether or not drive 1 holds an image.
    for (int drive = 1; drive <= 2; ++drive) {
        if (form.dskImage[drive].isEmpty())
            continue;
        // The Hexbus unit takes only this drive type, whatever the shared drive row shows.
        pieces.push_back(cmdline::Piece(cmdline::Origin::Hexbus, drive)
                             .arg(QStringLiteral("-hexbus:hx5102:d%1").arg(drive - 1))
                             .arg(machine::defaultDriveType)
                             .arg(QStringLiteral("-flop%1").arg(form.hexbusFloppyOffset + drive))
                             .quotedArg(storage::mediaPath(form.diskFolder, form.dskImage[drive])));
    }
    return pieces;
}

} // namespace

bool hasRs232Card(const std::array<QString, 9> &slotText) {
    // The end of the range is exclusive: begin() + 8 stops after slot 7, and is also what find
    // returns when there is no such card.
    return std::find(slotText.begin() + 3, slotText.begin() + 8, machine::rs232Card) != slotText.begin() + 8;
}

QString uiKeyOption(const QString &key) {
    return optionPiece(cmdline::Origin::UiKey, lookUp(uiKeys, key)).line();
}

bool isSoftwareListName(const QString &field) {
    // One dot or slash of either kind makes the field a file, so "game.rpk" is looked for in the
    // cartridge folder while "game" is left for MAME to find.
    return !field.contains(QLatin1Char('.')) && !field.contains(QLatin1Char('/')) && !field.contains(QLatin1Char('\\'));
}

QString cartridgeArgument(const QString &field, const QString &cartFolder) {
    return field.isEmpty() ? QString() : cmdline::quoted(cartridgeValue(field, cartFolder));
}

GeneralPieces generalPieces(const GeneralForm &form, bool lastWindowed) {
    // A display text that belongs to no system leaves the bus mouse out; the other options do not
    // use the looked-up system.
    return generalPieces(form, lastWindowed, machine::systemByDisplay(form.system));
}

GeneralPieces generalPieces(const GeneralForm &form, bool lastWindowed, const machine::System *system) {
    GeneralPieces p;
    p.uiKey = optionPiece(cmdline::Origin::UiKey, lookUp(uiKeys, form.uiKey));
    // The option is added when the emulated keyboard is off, not when something is switched on.
    if (!form.emulatedKeyboard)
        p.keyboard = cmdline::Piece(cmdline::Origin::Keyboard).arg(QStringLiteral("-natural"));
    // The windowed button decides first, then fullscreen; lastWindowed counts only when both are
    // off.
    const bool windowed = form.windowed || (!form.fullscreen && lastWindowed);
    if (windowed)
        p.window = cmdline::Piece(cmdline::Origin::Window).arg(QStringLiteral("-window"));
    // The serial port belongs to the RS232 card, so the bridge setting alone adds nothing.
    if (form.serialBridge && form.rs232)
        p.serialBridge = cmdline::Piece(cmdline::Origin::SerialBridge)
                             .arg(QStringLiteral("-serl1"))
                             .arg(QStringLiteral("socket.localhost:%1").arg(machine::serialBridgePort));

    // An unlisted port mode leaves out the cartridges along with the port, even when their fields
    // are filled.
    if (const OptionOf *port = lookUp(gromports, form.cartMode)) {
        // The port mode's fragment ends in a blank; the first cartridge follows it without one.
        p.cartridgePort = optionPiece(cmdline::Origin::CartridgePort, port).text(QStringLiteral(" "));
        // Only the Multi port carries four rows; with the other two modes, rows 2 to 4 may hold
        // text but are ignored.
        const int last = form.cartMode == QLatin1String("Multi") ? 4 : 1;
        for (int n = 1; n <= last; ++n) {
            if (form.cartField[n].isEmpty())
                continue;
            // The number is that of the row, not a running count: rows 1 and 3 filled give -cart1
            // and -cart3.
            const QString option = QStringLiteral("-cart%1").arg(n);
            const QString value = cartridgeValue(form.cartField[n], form.cartFolder);
            p.cartridges.push_back(
                cmdline::Piece(cmdline::Origin::Cartridge, n)
                    .word(n == 1 ? QString() : QStringLiteral(" "), option, option)
                    .word(QStringLiteral(" "), value, cartridgeArgument(form.cartField[n], form.cartFolder)));
        }
    }

    p.hexbus = hexbusPieces(form);
    // Any prefix other than "-peb:" gets the box as a device of its own, an empty prefix included.
    if (form.prefix != QLatin1String("-peb:"))
        p.expansionBox =
            cmdline::Piece(cmdline::Origin::ExpansionBox).arg(QStringLiteral("-ioport")).arg(QStringLiteral("peb"));
    p.joystick = optionPiece(cmdline::Origin::Joystick, lookUp(joysticks, form.joystick));
    // The system is tested for nullptr before its option is read; a system without a bus mouse
    // option drops the mouse, whatever the form says.
    if (form.mouse == QLatin1String("Geneve Bus Mouse") && system && !system->busMouseOption.isEmpty())
        p.busMouse =
            cmdline::Piece(cmdline::Origin::BusMouse).arg(system->busMouseOption).arg(QStringLiteral("busmouse"));
    return p;
}

} // namespace launch
