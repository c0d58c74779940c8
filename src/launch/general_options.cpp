#include "launch/general_options.h"

#include "launch/args.h"
#include "machine/catalogue.h"
#include "storage/drive_options.h"
#include "storage/media.h"

#include <algorithm>

namespace launch {

namespace {

struct TextPair {
    const char *from;
    const char *to;
};

template <std::size_t N> QString lookUp(const TextPair (&table)[N], const QString &text) {
    for (const TextPair &pair : table) {
        if (text == QLatin1String(pair.from))
            return QString::fromLatin1(pair.to);
    }
    return QString();
}

const TextPair uiKeys[] = {{"SCRLOCK", " -uimodekey SCRLOCK"},
                           {"PGUP", " -uimodekey PGUP"},
                           {"PGDN", " -uimodekey PGDN"},
                           {"HOME", " -uimodekey HOME"},
                           {"END", " -uimodekey END"}};

const TextPair joysticks[] = {
    {"Twin Joysticks", "twinjoy"}, {"Mechatronics Mouse", "mecmouse"}, {"TI-99/4 IR Handset", "handset"}};

const TextPair gromports[] = {
    {"Single", " -gromport single "}, {"Multi", " -gromport multi "}, {"Gram Kracker", " -gromport gkracker "}};

// The bus mouse option by system, when the mouse combo shows the bus mouse.
const TextPair busMice[] = {{"Myarc Geneve 9640", " -colorbus busmouse"},
                            {"Myarc Geneve 9640 (GenMod)", " -colorbus busmouse"},
                            {"TI-99/4P (aka SGCPU)", " -peb:slot2:evpc:colorbus busmouse"},
                            {"TI-99/4A With EVPC US", " -ioport:peb:slot2:evpc:colorbus busmouse"}};

QString hexbusOption(const GeneralForm &form) {
    if (!form.hexbusFloppy)
        return QString();
    QString option = QStringLiteral(" -hexbus hx5102");
    for (int drive = 1; drive <= 2; ++drive) {
        if (form.dskImage[drive].isEmpty())
            continue;
        // The Hexbus unit takes only this drive type, whatever the shared drive row shows.
        option +=
            QStringLiteral(" -hexbus:hx5102:d%1 525dd -flop%2 ").arg(drive - 1).arg(form.hexbusFloppyOffset + drive) +
            storage::quotedImagePath(form.diskFolder, form.dskImage[drive]);
    }
    return option;
}

} // namespace

bool hasRs232Card(const std::array<QString, 9> &slotText) {
    return std::find(slotText.begin() + 3, slotText.begin() + 8, machine::rs232Card) != slotText.begin() + 8;
}

QString uiKeyOption(const QString &key) {
    return lookUp(uiKeys, key);
}

QString cartridgeArgument(const QString &field, const QString &cartFolder) {
    if (field.isEmpty())
        return QString();
    // Software-list names (no extension, no folder) go bare; anything that names a file is a file in the
    // cartridge folder, or where its full path says.
    const bool fileName =
        field.contains(QLatin1Char('.')) || field.contains(QLatin1Char('/')) || field.contains(QLatin1Char('\\'));
    return quoted(fileName ? storage::mediaPath(cartFolder, field) : field);
}

void applyGeneralOptions(const GeneralForm &form, LaunchState &s) {
    s.rs232result = form.rs232 ? QStringLiteral("1") : QStringLiteral("0");
    s.uikey = uiKeyOption(form.uiKey);
    s.kbtype = form.emulatedKeyboard ? QString() : QStringLiteral(" -natural");
    if (form.fullscreen)
        s.win.clear();
    if (form.windowed)
        s.win = QStringLiteral(" -window");
    s.mysb = form.serialBridge && form.rs232 ? QStringLiteral(" -serl1 socket.localhost:10000") : QString();

    for (int n = 1; n <= 4; ++n)
        s.mycart[n] = cartridgeArgument(form.cartField[n], form.cartFolder);
    s.gromport = lookUp(gromports, form.cartMode);
    s.cart.clear();
    if (!s.gromport.isEmpty()) {
        if (!form.cartField[1].isEmpty())
            s.cart = QStringLiteral("-cart1 ") + s.mycart[1];
        const int last = form.cartMode == QLatin1String("Multi") ? 4 : 1;
        for (int n = 2; n <= last; ++n) {
            if (!form.cartField[n].isEmpty())
                s.cart += QStringLiteral(" -cart%1 ").arg(n) + s.mycart[n];
        }
    }

    s.hexbus = hexbusOption(form);
    s.args = form.prefix == QLatin1String("-peb:") ? QString() : QStringLiteral(" -ioport peb");
    s.joy = lookUp(joysticks, form.joystick);
    s.busmouse = form.mouse == QLatin1String("Geneve Bus Mouse") ? lookUp(busMice, form.system) : QString();
}

} // namespace launch
