#include "gui/window/startup.h"

#include "gui/shared/app.h"
#include "gui/tabs/favorites_tab.h"
#include "gui/tabs/settings_tab.h"
#include "gui/window/main_window.h"
#include "saved/favorite_file.h"
#include "ui_brambix.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <memory>

#ifdef BRAMBIX_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace gui {

void PortsListedEarly::listNow() {
    auto listed = std::make_shared<std::promise<QStringList>>();
    m_early = listed->get_future();
    host::SerialPorts &ports = m_ports;
    QThreadPool::globalInstance()->start([listed, &ports] { listed->set_value(ports.portNames()); });
}

QStringList PortsListedEarly::portNames() {
    if (!m_early.valid())
        return m_ports.portNames();
    std::future<QStringList> early = std::move(m_early);
    return early.get();
}

FontsLoadedEarly::FontsLoadedEarly() {
#ifdef BRAMBIX_FONTCONFIG
    m_loading = std::thread([] { FcInit(); });
#endif
}

FontsLoadedEarly::~FontsLoadedEarly() {
    if (m_loading.joinable())
        m_loading.join();
}

Services startUpServices() {
    Services services = realServices();
    static PortsListedEarly ports(*services.serialPorts);
    // Only the favorite loaded at start-up can want them then, and only when it checks the serial bridge's
    // box. Otherwise the listing is work for nothing, and its thread slows the window's own (both open and map
    // files in the one process).
    saved::StoredFavorite favorite;
    QString error;
    if (saved::readFavoriteFile(saved::favoritePath(QDir::currentPath(), QStringLiteral("fav1.xml")), &favorite,
                                &error) &&
        favorite.sbe && *favorite.sbe == 1)
        ports.listNow();
    services.serialPorts = &ports;
    return services;
}

} // namespace gui

void runStartUp(Main &window) {
    LaunchState &s = window.state();

    s.bxdir = QDir::current().absolutePath();

    gui::SettingsTab &settings = window.settings();
    settings.flashSplash();
    window.setWindowTitle(QStringLiteral("Brambix Mess v") + LaunchState::bxv);
    settings._getosplatform();
    settings._ccdirs();
    settings._createbrxconfig();
    gui::getbrxconfig(settings);

    // Adding the first item runs the list's handler with index 0, which loads nothing.
    window.favorites()._getfavs();
    s.myfile = s.bxdir + QStringLiteral("/favorites/fav1.xml");
    if (window.favorites().findItem(QStringLiteral("fav1.xml")) >= 0 || QFileInfo::exists(s.myfile))
        window.favorites().openFavorite(QStringLiteral("fav1.xml"));

    QDir dir(s.bxdir);
    for (const char *name : {"temp", "print_output"}) // _ccdirs made the favorites and logs folders
        dir.mkpath(QString::fromLatin1(name));

    settings.firstStartEmulator();
    if (auto *ports = dynamic_cast<gui::PortsListedEarly *>(window.services().serialPorts))
        ports->startUpDone();
}
