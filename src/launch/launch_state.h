#pragma once

#include <QString>

#include <array>

// The program-wide values through which the form's handlers hand command fragments and flags to the
// command builder. A non-empty fragment begins with one blank; fragments are joined without separators.
// Numbered fields are arrays indexed by their own number (slot[2] is slot 2, cmyscsihd[0] is SCSI ID 0);
// unused low indices stay empty.
struct LaunchState {
    static inline const QString bxv = QStringLiteral("5.0.122823 RC1");

    // Machine configuration
    QString srom;
    QString args;
    std::array<QString, 9> slot; // slot[2] .. slot[8]; slot[8] is never set
    QString ss8;

    // Storage
    std::array<QString, 5> cmydsk;    // [1] .. [4]
    std::array<QString, 4> cmyhd;     // [1] .. [3]
    std::array<QString, 3> cmyidehd;  // [1] .. [2]
    std::array<QString, 7> cmyscsihd; // [0] .. [6]
    int hard = 0;

    // General options
    QString mysb;
    QString win;
    QString kbtype;
    QString uikey;
    QString printfile;
    QString cart;
    std::array<QString, 5> mycart; // [1] .. [4]
    QString joy;
    QString busmouse;
    QString gromport;
    QString hexbus;
    QString cmd;
    QString rs232result = QStringLiteral("0");
    QString sbe = QStringLiteral("0");
    QString emutipi = QStringLiteral("0");
    QString tipihost;

    // Shell and settings
    QString myos;
    QString bxdir;
    QString mmdir, mtools, mexec, titdir, cartdir, diskdir;

    // Saved configurations
    QString myfile;
    std::array<int, 5> fd{}; // [1] .. [4]
};
