#pragma once

// The form as one value: every list, field, box and button that the form's rules change or read, with the
// choices its rules made last that no widget shows. The window renders it and reads it back; the rules
// (form_rules.h) change it as the form's handlers change the widgets, and nothing here knows a widget.

#include "machine/tipi.h"

#include <QString>
#include <QStringList>

#include <array>
#include <tuple>

namespace form {

// A list as a combo box holds it: its items, the current index (-1 for none) and whether it is open.
struct Combo {
    QStringList items;
    int current = -1;
    bool enabled = true;

    QString text() const { return current >= 0 && current < items.size() ? items[current] : QString(); }
    int find(const QString &item) const { return int(items.indexOf(item)); }
    auto tie() const { return std::tie(items, current, enabled); }
    bool operator==(const Combo &o) const { return tie() == o.tie(); }
    bool operator!=(const Combo &o) const { return !(*this == o); }
};

struct Field {
    QString text;
    bool enabled = true;

    auto tie() const { return std::tie(text, enabled); }
    bool operator==(const Field &o) const { return tie() == o.tie(); }
    bool operator!=(const Field &o) const { return !(*this == o); }
};

struct Check {
    bool checked = false;
    bool enabled = true;

    auto tie() const { return std::tie(checked, enabled); }
    bool operator==(const Check &o) const { return tie() == o.tie(); }
    bool operator!=(const Check &o) const { return !(*this == o); }
};

// Two radio buttons that exclude each other: neither, the first or the second checked.
struct Pair {
    enum Checked { Neither, First, Second };
    Checked checked = Neither;
    bool firstEnabled = true, secondEnabled = true;

    auto tie() const { return std::tie(checked, firstEnabled, secondEnabled); }
    bool operator==(const Pair &o) const { return tie() == o.tie(); }
    bool operator!=(const Pair &o) const { return !(*this == o); }
};

// An image row: its field and its two buttons, which the rules open and close on their own.
struct Row {
    Field path;
    bool chooseEnabled = true, clearEnabled = true;

    auto tie() const { return std::tie(path, chooseEnabled, clearEnabled); }
    bool operator==(const Row &o) const { return tie() == o.tie(); }
    bool operator!=(const Row &o) const { return !(*this == o); }
};

// The TIPI connection a favorite asked for, which a TIPI card takes when it is chosen.
enum class TipiConnection { None, ThisComputer, NamedHost };

struct FormState {
    // System tab
    Combo system;  // comborom
    Combo bootRom; // combobiosv
    bool bootRomShown = false;
    std::array<Combo, 9> slot{}; // comboslot2 .. comboslot8, by their digit
    Check hexbusFloppy, hexbusRs232;
    Pair connection; // this computer, the named host
    Field tipiHost;
    bool launchEnabled = false;
    // Cartridges & Floppies tab
    Combo cartMode;
    std::array<Row, 5> cart{};        // [1] .. [4]
    std::array<Combo, 5> driveType{}; // [1] .. [4]
    std::array<Row, 5> floppy{};      // [1] .. [4]
    // Hard Disks tab
    std::array<Row, 4> hfdc{}; // [1] .. [3]
    std::array<Row, 3> ide{};  // [1] .. [2]
    std::array<Row, 7> scsi{}; // [0] .. [6]
    // Options tab
    Combo joystick, mouse, uiKey, bridgePort;
    Check bridge, printJob;
    Pair keyboard; // emulated, natural
    Pair screen;   // full screen, windowed
    // Settings tab: the folders the command names files in
    Field cartFolder, diskFolder;

    // What the rules chose last that no widget shows.
    QString srom;              // MAME's name of the system; the Geneve's carries its boot ROM option
    QString ss8;               // the slot-8 card as last chosen
    bool lastWindowed = false; // the window option in force while neither screen button is checked
    bool bridgeWanted = false; // the serial bridge box was checked, or a favorite said so
    TipiConnection tipiWanted = TipiConnection::ThisComputer;
    std::array<machine::TipiStep, 9> tipiStep{}; // which step wrote each TIPI slot last

    auto tie() const {
        return std::tie(system, bootRom, bootRomShown, slot, hexbusFloppy, hexbusRs232, connection, tipiHost,
                        launchEnabled, cartMode, cart, driveType, floppy, hfdc, ide, scsi, joystick, mouse, uiKey,
                        bridgePort, bridge, printJob, keyboard, screen, cartFolder, diskFolder, srom, ss8, lastWindowed,
                        bridgeWanted, tipiWanted, tipiStep);
    }
    bool operator==(const FormState &o) const { return tie() == o.tie(); }
    bool operator!=(const FormState &o) const { return !(*this == o); }
};

// A widget's object name in the table below: a pattern with "%1" for its number, formatted only when asked.
struct WidgetName {
    const char *pattern;
    int number = -1;

    QString text() const {
        const QString name = QString::fromLatin1(pattern);
        return number < 0 ? name : name.arg(number);
    }
};

// A button's open state, named in the table below.
struct Button {
    bool &enabled;
};

// The rows of the Cartridges & Floppies and Hard Disks tabs as the form opens: empty and closed, the mode and
// drive type lists empty.
inline void closeImageRows(FormState &s) {
    const auto close = [](auto &rows) {
        for (Row &row : rows)
            row = Row{Field{QString(), false}, false, false};
    };
    close(s.cart);
    close(s.floppy);
    close(s.hfdc);
    close(s.ide);
    close(s.scsi);
    s.cartMode = Combo{QStringList(), -1, false};
    for (Combo &types : s.driveType)
        types = Combo{QStringList(), -1, false};
}

// Several callables as one, for the table below.
template <class... Fns> struct Overloaded : Fns... { using Fns::operator()...; };
template <class... Fns> Overloaded(Fns...) -> Overloaded<Fns...>;

// The form's object name of each part of the state that a widget shows, in the form's reading order:
// fn(name, Combo&), fn(name, Field&), fn(name, Check&), fn(name, Button), and for a pair
// fn(first name, second name, Pair&); each name a WidgetName. The window renders and reads the state through it, the
// favorite file finds its elements in it.
template <class State, class Fn> void forEachWidget(State &s, Fn &&fn) {
    using N = WidgetName;
    const auto row = [&](Row &r, const char *field, const char *choose, const char *clear, int n) {
        fn(N{field, n}, r.path);
        fn(N{choose, n}, Button{r.chooseEnabled});
        fn(N{clear, n}, Button{r.clearEnabled});
    };
    fn(N{"comborom"}, s.system);
    fn(N{"combobiosv"}, s.bootRom);
    for (int n = 2; n <= 8; ++n)
        fn(N{"comboslot%1", n}, s.slot[n]);
    fn(N{"checkBoxhexbusfloppy"}, s.hexbusFloppy);
    fn(N{"checkBoxhexbusrs232"}, s.hexbusRs232);
    fn(N{"radiobuttonlh"}, N{"radiobuttonrpi"}, s.connection);
    fn(N{"lineEdittipihost"}, s.tipiHost);
    fn(N{"buttonlaunch"}, Button{s.launchEnabled});
    fn(N{"combocart"}, s.cartMode);
    for (int n = 1; n <= 4; ++n)
        row(s.cart[n], "lineEditcart%1", "buttoncart%1", "buttonclearc%1", n);
    for (int n = 1; n <= 4; ++n) {
        fn(N{"combodsk%1", n}, s.driveType[n]);
        row(s.floppy[n], "lineEditdsk%1", "buttondsk%1", "buttoncleard%1", n);
    }
    for (int n = 1; n <= 3; ++n)
        row(s.hfdc[n], "lineEdithd%1", "buttonhd%1", "buttonclearh%1", n);
    for (int n = 1; n <= 2; ++n)
        row(s.ide[n], "lineEditidehd%1", "buttonidehd%1", "buttonclearideh%1", n);
    for (int n = 0; n <= 6; ++n)
        row(s.scsi[n], "lineEditscsi%1", "buttonscsi%1", "buttonclearscsi%1", n);
    fn(N{"combojoy"}, s.joystick);
    fn(N{"combomouse"}, s.mouse);
    fn(N{"combouikey"}, s.uiKey);
    fn(N{"checkboxsb"}, s.bridge);
    fn(N{"combosb"}, s.bridgePort);
    fn(N{"checkbox_print"}, s.printJob);
    fn(N{"radiobuttonemukb"}, N{"radiobuttonnatkb"}, s.keyboard);
    fn(N{"radiobuttonfullscreen"}, N{"radiobuttonwindowed"}, s.screen);
    fn(N{"lineEditcartdir"}, s.cartFolder);
    fn(N{"lineEditdiskdir"}, s.diskFolder);
}

} // namespace form
