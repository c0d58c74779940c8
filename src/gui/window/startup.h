#pragma once

#include "gui/dialogs/dialogs.h"
#include "host/services.h"

#include <QStringList>

#include <future>
#include <thread>

class Main;

namespace gui {

// The host's serial ports listed away from the window's thread as soon as listNow() is called: the favorite
// loaded at start-up may check the serial bridge's box, whose list needs them, and listing them takes about
// as long as building the form does. The first question before startUpDone() takes that list, waiting for it
// if need be; every other question lists them afresh, as the host has them then.
class PortsListedEarly : public host::SerialPorts {
public:
    explicit PortsListedEarly(host::SerialPorts &ports) : m_ports(ports) {}
    void listNow();
    void startUpDone() { m_early = {}; }
    QStringList portNames() override;

private:
    host::SerialPorts &m_ports;
    std::future<QStringList> m_early;
};

// Loads the fonts' configuration on a thread of its own until the returned object goes, which waits for it:
// made before the application object and gone before the window's first widget, the two overlap. Nothing
// where Qt does not take its fonts from fontconfig.
class FontsLoadedEarly {
public:
    FontsLoadedEarly();
    ~FontsLoadedEarly();
    FontsLoadedEarly(const FontsLoadedEarly &) = delete;
    FontsLoadedEarly &operator=(const FontsLoadedEarly &) = delete;

private:
    std::thread m_loading;
};

// The real services for the program's window; when the program folder (the working folder) holds the
// favorite that start-up loads, their serial ports are listed from now on (PortsListedEarly).
Services startUpServices();

} // namespace gui

// Every start-up step after the window's construction, in order, on a window the caller owns. The
// program folder is the working folder at the moment this runs.
void runStartUp(Main &window);
