/*
 * Brings a constructed window to its starting state: the program folder is set first, because the
 * favorites list, fav1.xml and the folders made near the end are located from it.
 */
#include "gui/startup.h"

#include "gui/app.h"
#include "gui/favorites_tab.h"
#include "gui/main_window.h"
#include "gui/settings_tab.h"
#include "ui_brambix.h"

#include <QDir>
#include <QFileInfo>

void runStartUp(Main &window) {
    LaunchState &s = window.state();
    Ui::Main *ui = window.form();

    // Start values of the shared state.
    s.sbe = false;
    s.emutipi = LaunchState::TipiConnection::ThisComputer;

    s.bxdir = QDir::current().absolutePath();

    gui::SettingsTab &settings = window.settings();
    settings.flashSplash();
    window.setWindowTitle(QStringLiteral("Brambix Mess v") + LaunchState::bxv);
    ui->lineEditbxdir->setText(s.bxdir);
    settings._getosplatform();
    settings._ccdirs();
    settings._createbrxconfig();
    gui::getbrxconfig(settings);

    // Adding the first item runs the list's handler with index 0, which loads nothing.
    window.favorites()._getfavs();
    s.myfile = s.bxdir + QStringLiteral("/favorites/fav1.xml");
    // A listed file that has vanished is still tried, so the user sees the read error; with
    // neither, nothing is loaded or said.
    if (ui->comboloadsystem->findText(QStringLiteral("fav1.xml")) >= 0 || QFileInfo::exists(s.myfile))
        window.favorites().openFavorite(QStringLiteral("fav1.xml"));

    QDir dir(s.bxdir);
    // mkpath also succeeds for a folder that exists; on a first start the list was read without
    // favorites and holds only "Select System".
    for (const char *name : {"temp", "print_output", "favorites", "logs"})
        dir.mkpath(QString::fromLatin1(name));

    settings.firstStartEmulator();
}
