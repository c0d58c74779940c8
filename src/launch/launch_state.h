#pragma once

#include <QString>

// What the form keeps beside its widgets: the choices its handlers made last, which the widgets alone do not
// show, and the settings in force. Everything the command is made of is typed; nothing here is printed.
struct LaunchState {
    static inline const QString bxv = QStringLiteral("5.0.122823 RC1");

    // MAME's name of the chosen system; the Geneve's carries its boot ROM option ("geneve -bios 1.00").
    QString srom;
    // The slot-8 card as last chosen: its handler reads it while the combo is already changing.
    QString ss8;
    // The window option last chosen: it stays in force while neither window button is checked.
    bool win = false;
    // The serial bridge is wanted (its box was checked, or a favorite said so).
    bool sbe = false;

    // The TIPI connection a favorite asked for, which a TIPI card takes when it is chosen.
    enum class TipiConnection { None, ThisComputer, NamedHost };
    TipiConnection emutipi = TipiConnection::ThisComputer;

    // Shell and settings in force
    QString myos;
    QString bxdir;
    QString mmdir, mtools, mexec, titdir, cartdir, diskdir;

    // The favorite file loaded or saved last
    QString myfile;
};
