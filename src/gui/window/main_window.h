#pragma once

#include "gui/dialogs/dialogs.h"
#include "gui/shared/form_parts.h"

#include <QMainWindow>

#include <memory>

class QKeyEvent;

namespace Ui {
class Main;
}

namespace gui {
class DiskDrives;
class EmulatorThread;
class FavoritesTab;
class HardDisksTab;
class HdToolsTab;
class InstallTab;
class LaunchBar;
class MediaTab;
class OptionsTab;
class SettingsTab;
class SystemTab;
} // namespace gui

// The one main window: the form, its tabs and the launch bar under them, the menus. Each tab is a part of
// its own with the handlers of its widgets; the window only puts them together.
class Main : public QMainWindow {
    Q_OBJECT

public:
    explicit Main(const gui::Services &services, QWidget *parent = nullptr);
    ~Main() override;

    Ui::Main *form() const { return m_ui.get(); }
    LaunchState &state() { return m_parts.state; }
    form::FormState &formState() { return m_parts.form; } // the form's state as last rendered or read
    const gui::Services &services() const { return m_parts.services; }
    host::SettingsStore &settingsStore() { return m_settingsStore; } // the settings in force

    gui::SystemTab &system() { return *m_system; }
    gui::MediaTab &media() { return *m_media; }
    gui::HardDisksTab &hardDisks() { return *m_hardDisks; }
    gui::OptionsTab &options() { return *m_options; }
    gui::LaunchBar &launchBar() { return *m_launch; }
    gui::FavoritesTab &favorites() { return *m_favorites; }
    gui::SettingsTab &settings() { return *m_settings; }
    gui::InstallTab &install() { return *m_install; }
    gui::HdToolsTab &hdTools() { return *m_hdTools; }

    // The form and the settings as the command builder reads them; nothing is changed.
    launch::Configuration configuration() const { return gui::formConfiguration(m_parts); }
    // The command for the form as it is now, as the next launch would build it; no file is made.
    launch::BuiltCommand commandPreview() { return gui::commandPreview(m_parts); }
    // What the installed MAME offers the chosen system; empty while nothing could be learned.
    const machine::EmulatorOffers &emulatorOffers() const { return m_parts.offers; }
    // Whether a question to the emulator is still out (a check, the offers of a system, an explanation), or a
    // start waits for the serial bridge.
    bool askingEmulator() const;

    void _about(); // Help > About Brambix

signals:
    void emulatorAnswered(); // a question to the emulator is done and its answer shown, or a waiting start done

protected:
    void keyPressEvent(QKeyEvent *event) override; // the quick-load keys

private:
    void findRows();
    void fitScreen();
    void fitPage(QWidget *page); // a tab's page made after the window
    void buildFileMenu();
    void buildHelpMenu();

    std::unique_ptr<Ui::Main> m_ui;
    gui::FormParts m_parts;
    std::unique_ptr<gui::EmulatorThread> m_emulator;
    host::SettingsStore m_settingsStore;
    // In the order they wire their widgets: a widget's handlers run in that order.
    std::unique_ptr<gui::SettingsTab> m_settings;
    std::unique_ptr<gui::HardDisksTab> m_hardDisks;
    std::unique_ptr<gui::MediaTab> m_media;
    std::unique_ptr<gui::SystemTab> m_system;
    std::unique_ptr<gui::OptionsTab> m_options;
    std::unique_ptr<gui::LaunchBar> m_launch;
    std::unique_ptr<gui::DiskDrives> m_diskDrives; // the running machines' drives, for the disk catalog
    std::unique_ptr<gui::HdToolsTab> m_hdTools;
    std::unique_ptr<gui::FavoritesTab> m_favorites;
    std::unique_ptr<gui::InstallTab> m_install;
    QObject *m_menuKeys = nullptr; // gives the File menu's keys precedence in every line edit
};
