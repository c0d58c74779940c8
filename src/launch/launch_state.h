#pragma once

#include <QString>

// What the launch keeps beside the form: the platform, the program folder and the favorite file last used. The
// settings in force are the settings store's (host/settings_store.h); the form's own choices, those its widgets
// do not show included, are the form's state (form/form_state.h).
struct LaunchState {
    static inline const QString bxv = QStringLiteral("5.0.122823 RC1");

    // Shell
    QString myos;
    QString bxdir;

    // The favorite file loaded or saved last
    QString myfile;
};
