#pragma once

#include "emulator/finder.h"
#include "gui/shared/form_parts.h"
#include "host/settings.h"

#include <QPointer>
#include <QSplashScreen>
#include <QString>

#include <memory>

namespace Ui {
class SettingsPage;
}

namespace gui {

// The Settings tab: the folders and the emulator, the settings file, and the program's first steps. Its
// widgets are made the first time the tab is shown or a caller needs them; until then the form's state and
// the parts hold what they would show.
class SettingsTab : public FormTab {
    Q_OBJECT

public:
    explicit SettingsTab(FormParts &parts);
    ~SettingsTab() override;

    Ui::SettingsPage &page();

    void flashSplash();
    void _getosplatform();
    void _ccdirs();
    void _createbrxconfig();
    void _savebrxcfg(bool checked);
    void _butmmdir(bool checked);
    void _butmtools(bool checked);
    void _buttitdir(bool checked);
    void _butcartdir(bool checked);
    void _butdiskdir(bool checked);
    void _butmmexec(bool checked);
    // With no emulator set: offers the MAME found where it is usually installed, and saves it on Yes.
    void firstStartEmulator();
    // The question of a first start once the MAME found has told its version.
    void offerFoundEmulator(const emulator::FoundEmulator &found, const QString &version);
    // Shown once the window has been painted, closed two seconds after flashSplash(); a window that goes
    // sooner takes it along.
    QPointer<QSplashScreen> splash;

signals:
    void pageBuilt(QWidget *page); // its widgets made and wired; the window names them and orders Tab
    // The disk folder's field changed, by the program or (`typed`) by typing; its editing ended.
    void diskFolderChanged(bool typed);
    void diskFolderDone();

private:
    void connectApp();
    // False after telling why the settings file was not written.
    bool tellSettingsWrite(const host::SettingsWrite &write);
    // Where the choosers of the emulator's settings open when their own field names nothing: the folder of the
    // executable's field, and the emulator folder's field or else that; empty or the home folder for none.
    QString executableFolder();
    QString emulatorFolder();

    std::unique_ptr<Ui::SettingsPage> m_page;
};

} // namespace gui
