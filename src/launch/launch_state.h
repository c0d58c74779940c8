#pragma once

#include <QString>

// What the launch keeps beside the form: the settings in force and the favorite file last used. The form's own
// choices, those its widgets do not show included, are the form's state (form/form_state.h).
struct LaunchState {
    static inline const QString bxv = QStringLiteral("5.0.122823 RC1");

    // Shell and settings in force
    QString myos;
    QString bxdir;
    QString mmdir, mtools, mexec, titdir, cartdir, diskdir;

    // The favorite file loaded or saved last
    QString myfile;
};
