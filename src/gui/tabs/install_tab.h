#pragma once

#include "gui/shared/form_parts.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace install {
class InstallJob;
struct JobResult;
struct Listing;
} // namespace install

namespace Ui {
class InstallPage;
}

namespace gui {

// The Install tab: the URL index, the MAME versions it offers and their installation, run as a job.
class InstallTab : public FormTab {
    Q_OBJECT

public:
    explicit InstallTab(FormParts &parts);
    ~InstallTab() override;

    // The tab's widgets, made the first time the tab is shown or a caller needs them: the window starts without.
    Ui::InstallPage &page();

    void get_urlfile();
    void _getmamever(bool checked);
    void _mameinstalldir(bool checked);
    void _installmame(bool checked);
    void pbupdate();
    int pbvalue = 0; // installer progress, 0 to 100, shown by pbupdate
    // A fetch or an installation is under way; the Install tab's Cancel (`installcancel`) stops it.
    bool installRunning() const;

signals:
    void installStarted(install::InstallJob *job); // made and shown, about to start
    void installFinished();          // the job has ended, what it owned is enabled again and its end is shown
    void progressShown(int percent); // the installation's bar shows this value now
    void pageBuilt(QWidget *page);   // its widgets made and wired; the window names them and orders Tab

private:
    void connectInstall();
    install::InstallJob *startInstallJob(); // with its signals shown and what it owns disabled
    void endInstallJob();
    void showInstallProgress(int value);
    void showJobBox(const install::JobResult &result);
    void showListing(const install::Listing &offered, const QString &shown, const QString &extension);
    void installationEnded(const install::JobResult &result);
    void finishSetup(const install::JobResult &result);
    bool writeInstalledSettings(const QString &emulatorFolder, const QString &executable);
    std::unique_ptr<Ui::InstallPage> m_page;
    QPointer<install::InstallJob> m_installJob;
    std::vector<std::pair<QPointer<QObject>, bool>> m_installOwned; // disabled by the job, with their state before
};

} // namespace gui
