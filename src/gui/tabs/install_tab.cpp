/*
 * Runs the work of the Install page as one background job at a time: a fetch of the URL index, a
 * fetch of a release listing or an installation. A method that starts one checks its input, gets
 * the job from startInstallJob, connects to its finished signal and only then starts it. The
 * handler of finished calls endInstallJob before it shows the result, and emits installFinished
 * last. m_installJob tells whether a job runs, and m_installOwned holds what the job disabled
 * together with the state to give back. After a successful installation finishSetup carries out
 * the setup steps left to the window.
 */
#include "gui/tabs/install_tab.h"
#include "gui/shared/app.h"
#include "gui/shared/settings_form.h"
#include "host/files.h"
#include "host/platform.h"
#include "host/settings.h"
#include "install/deployment.h"
#include "install/install_job.h"
#include "install/links.h"
#include "install/network.h"
#include "install/platforms.h"
#include "install/setup_steps.h"
#include "install/url_index.h"
#include "ui_brambix.h"
#include "ui_install_page.h"
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>
#include <QPixmap>
#include <QSplashScreen>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace gui {

using gui::Dialogs;
using host::programFolderProblem;
using host::Settings;

namespace {

// An address without a scheme, the empty one included, compares unequal and so is refused like one
// with http.
bool isHttps(const QString &address) {
    return QUrl(address).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// Worded to follow the colon of "Cannot read the URL index file %1: %2", hence the lower-case
// start.
const QString kNoIndexYet = QStringLiteral(
    "it does not exist yet. Fetch the current one with File > Update URL File (Ctrl+U), or place a URL index "
    "(the format is described in data/mameurls.xml of the source) in the program folder.");

} // namespace

// The zero timer fires from the event loop, after the code that makes the tab has gone on, and not
// at all if the tab is destroyed first.
InstallTab::InstallTab(FormParts &parts) : FormTab(parts) {
    buildWhenShown(parts, m_ui->tabInstall, this, [this] { page(); });
    // Once start-up has named the program folder: the partial downloads of a program that was killed go.
    QTimer::singleShot(0, this, [this] {
        // With an empty program folder the path would be "/temp" at the root of the file system,
        // so nothing is removed then.
        if (!m_state.bxdir.isEmpty())
            install::removeStalePartials(m_state.bxdir + QStringLiteral("/temp"));
    });
}

// Defined here because the header only declares Ui::InstallPage, and unique_ptr needs the complete
// type to delete it.
InstallTab::~InstallTab() = default;

Ui::InstallPage &InstallTab::page() {
    // The buttons are connected only by the call that made the page. Connecting them again later
    // would run each slot twice for one click.
    if (makeOnce(m_page, m_ui->tabInstall)) {
        connectInstall();
        emit pageBuilt(m_ui->tabInstall);
    }
    return *m_page;
}

void InstallTab::connectInstall() {
    connect(m_page->btngetmamever, &QPushButton::clicked, this, &InstallTab::_getmamever);
    connect(m_page->butmameinstalldir, &QPushButton::clicked, this, &InstallTab::_mameinstalldir);
    connect(m_page->butinstallmame, &QPushButton::clicked, this, &InstallTab::_installmame);
    // Cancel leaves the tab as it is. The widgets come back when the job emits finished and its
    // handler calls endInstallJob.
    connect(m_page->installcancel, &QPushButton::clicked, this, [this] {
        if (m_installJob)
            m_installJob->cancel();
    });
}

// The pointer is a QPointer, so this turns false after endInstallJob and also when the job is
// deleted by someone else.
bool InstallTab::installRunning() const {
    return m_installJob != nullptr;
}

// Makes the job and ties it to the page, but does not start it. Call it only while
// installRunning() is false: a second call would record the widgets in their disabled state and so
// lose the state to give back. The caller connects to finished, starts the job, and calls
// endInstallJob itself when the start returns false.
install::InstallJob *InstallTab::startInstallJob() {
    // The values are matched to the members of JobContext by position, so a change of their order
    // there has to be followed here.
    const install::JobContext context{m_state.bxdir,
                                      m_state.myos,
                                      m_services.network,
                                      m_services.processes,
                                      m_services.waits->downloadIdleMsecs,
                                      m_services.waits->lowSpeedBytes,
                                      m_services.waits->lowSpeedSecs,
                                      m_services.waits->unpackLimitBytes};
    Ui::InstallPage &tab = page();
    auto *job = new install::InstallJob(context, m_window);
    job->setObjectName(QStringLiteral("installJob"));
    connect(job, &install::InstallJob::line, tab.textstatus, &QTextEdit::append);
    connect(job, &install::InstallJob::progress, this, &InstallTab::showInstallProgress);
    connect(job, &install::InstallJob::activity, this, [this](const QString &text) {
        // An empty activity text is the job's way to take its message off the status bar.
        if (text.isEmpty())
            m_window->statusBar()->clearMessage();
        else
            m_window->statusBar()->showMessage(text);
    });
    // Every input of the tab feeds a job, and one runs at a time: all wait for its end, as does the update.
    // Each gets back the state it had.
    QList<QObject *> owned = {tab.btngetmamever, tab.combomverselect, tab.lineEditMameInstallDir, tab.butmameinstalldir,
                              tab.butinstallmame};
    // The menu action is no part of this page, so it is looked up by its object name below the
    // window. If it is not found, the job owns the page's widgets alone.
    if (auto *update = m_window->findChild<QAction *>(QStringLiteral("actionUpdateUrlFile")))
        owned << update;
    m_installOwned.clear();
    for (QObject *object : owned) {
        // A widget's own state, not its parent's.
        const auto *widget = qobject_cast<QWidget *>(object);
        // isEnabled() is false for a child of a disabled parent too. Saving that would leave the
        // widget disabled by itself after the job, even once the parent is enabled again.
        // WA_ForceDisabled is set only when the widget itself was disabled. An action is no
        // widget, so its enabled property is read instead.
        const bool enabled =
            widget ? !widget->testAttribute(Qt::WA_ForceDisabled) : object->property("enabled").toBool();
        m_installOwned.emplace_back(object, enabled);
        object->setProperty("enabled", false);
    }
    tab.installcancel->setEnabled(true);
    // Set before installStarted is emitted, so that a slot of that signal already finds
    // installRunning() true.
    m_installJob = job;
    emit installStarted(job);
    return job;
}

// Undoes startInstallJob. It serves both ends of a job: the handlers of finished, and a start that
// returned false.
void InstallTab::endInstallJob() {
    for (const auto &[object, enabled] : m_installOwned) {
        // The QPointer is null if the object was destroyed while the job ran.
        if (object)
            object->setProperty("enabled", enabled);
    }
    m_installOwned.clear();
    page().installcancel->setEnabled(false);
    // This usually runs inside the job's own finished signal, where deleting the sender at once
    // would pull it away under the emit. deleteLater waits for the event loop, and clearing the
    // pointer makes installRunning() false right away.
    if (m_installJob)
        m_installJob->deleteLater();
    m_installJob = nullptr;
}

// The value goes into pbvalue first because pbupdate takes it from there, not from an argument.
void InstallTab::showInstallProgress(int value) {
    pbvalue = value;
    pbupdate();
    emit progressShown(value);
}

void InstallTab::showJobBox(const install::JobResult &result) {
    using Box = install::JobResult::Box;
    // Box::None is a result without a message. Of the others, Warning gets the warning icon and
    // the rest the information icon.
    if (result.box != Box::None)
        m_services.dialogs->tell(m_window,
                                 result.box == Box::Warning ? Dialogs::Icon::Warning : Dialogs::Icon::Information,
                                 result.boxTitle, result.boxText);
}

// Fetches the URL index. Without a configured address no job is made, and the user is told how to
// set one.
void InstallTab::get_urlfile() {
    if (installRunning())
        return;
    const QString address = install::indexUrl();
    if (address.isEmpty()) {
        m_services.dialogs->tell(
            m_window, Dialogs::Icon::Information, QStringLiteral("URL File"),
            QStringLiteral("No URL index location is configured. Set BRAMBIX_INDEX_URL to the HTTPS address of "
                           "the published mameurls.xml (or build with -DBRAMBIX_INDEX_URL=...), then update again."));
        return;
    }
    install::InstallJob *job = startInstallJob();
    // Connected before the start, so that an early end is not missed. The widgets are given back
    // before the box is shown, and listeners hear of the end last.
    connect(job, &install::InstallJob::finished, this, [this](const install::JobResult &result) {
        endInstallJob();
        showJobBox(result);
        emit installFinished();
    });
    if (!job->startIndexUpdate(address))
        endInstallJob(); // nothing started: nothing to wait for
}

void InstallTab::_getmamever(bool) {
    // The old releases go before any check, so a failed fetch leaves an empty list and not one
    // from an earlier listing.
    page().combomverselect->clear();
    if (installRunning())
        return;
    // Returns void, which lets a check below report its failure and leave the method in a single
    // return statement.
    const auto failed = [this](const QString &text) {
        m_services.dialogs->tell(m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"), text);
    };
    install::UrlIndex urls;
    QString error;
    const QString indexFile = m_state.bxdir + QStringLiteral("/mameurls.xml");
    // A file that is not there is told apart from one that cannot be read, since the first message
    // can say how to get it.
    if (!install::hasUrlIndex(m_state.bxdir))
        return failed(QStringLiteral("Cannot read the URL index file %1: %2").arg(indexFile, kNoIndexYet));
    if (!install::getmameurl(m_state.bxdir, &urls, &error))
        return failed(QStringLiteral("Cannot read the URL index file %1: %2").arg(indexFile, error));
    const install::Platform *platform = install::platformFor(m_state.myos);
    if (!platform)
        return failed(QStringLiteral("There are no MAME releases for this platform."));
    // The platform names the index entry that holds its listing address. The full address goes to
    // the job, the shortened one only into messages.
    const QString listing = urls.value(QString::fromLatin1(platform->listing));
    const QString shown = install::shortened(listing);
    if (!isHttps(listing))
        return failed(QStringLiteral("The URL index file %1 has no HTTPS address in <%2>.")
                          .arg(indexFile, QString::fromLatin1(platform->listing)));
    if (!m_services.network)
        return failed(QStringLiteral("Cannot fetch the release listing %1: no network").arg(shown));
    install::InstallJob *job = startInstallJob();
    const QString extension = QString::fromLatin1(platform->extension);
    // The handler runs after this method has returned, so it keeps its own copies of the two
    // strings. The new list is filled in only for a good result; otherwise it stays empty.
    connect(job, &install::InstallJob::finished, this, [this, shown, extension](const install::JobResult &result) {
        endInstallJob();
        showJobBox(result);
        if (result.ok)
            showListing(result.listing, shown, extension);
        emit installFinished();
    });
    if (!job->startListing(listing))
        endInstallJob(); // nothing started: nothing to wait for
}

// Fills the release list from a fetched listing and selects its last entry.
void InstallTab::showListing(const install::Listing &offered, const QString &shown, const QString &extension) {
    if (offered.links.isEmpty()) {
        m_services.dialogs->tell(
            m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"),
            QStringLiteral("The release listing %1 links no MAME release (no link ending in \"%2\").")
                .arg(shown, extension));
        return;
    }
    // The listing may count more releases than it hands over. With a total of 250 and 200 links,
    // the log says that 250 are linked and the last 200 are offered.
    if (offered.total > offered.links.size())
        page().textstatus->append(
            QStringLiteral("The release listing %1 links %2 releases; the last %3 are offered.")
                .arg(shown, QLocale().toString(offered.total), QString::number(offered.links.size())));
    // Each item keeps the address its link resolved to: that is where the release is downloaded from. The rows
    // go in as one insertion, not one (with its signals and relayout) a row.
    QList<QStandardItem *> rows;
    rows.reserve(offered.links.size());
    for (const QString &link : offered.links) {
        auto *row = new QStandardItem(install::lastPart(link));
        // _installmame reads this back with currentData(), whose default role is UserRole. The
        // visible text is only the last part of the link.
        row->setData(link, Qt::UserRole);
        rows << row;
    }
    QComboBox *releases = page().combomverselect;
    // The model is filled before the combo box gets it, and is made a child of the box so that it
    // goes with it.
    auto *model = new QStandardItemModel(releases);
    model->invisibleRootItem()->appendRows(rows);
    // The model before, a child of the combo box too, is deleted by it.
    releases->setModel(model);
    // An empty listing has returned above, so there is at least one row and the index is 0 or
    // more.
    releases->setCurrentIndex(model->rowCount() - 1);
}

void InstallTab::_mameinstalldir(bool) {
    Ui::InstallPage &tab = page();
    const QString folder = m_services.dialogs->getExistingDirectory(
        m_window, QStringLiteral("Select MAME/MESS Install Directory"),
        host::dialogStartFolder(tab.lineEditMameInstallDir->text(), QDir::homePath()));
    // A cancelled dialog gives an empty folder, and the one chosen before stays.
    if (folder.isEmpty())
        return;
    tab.lineEditMameInstallDir->setText(folder);
    // While a job runs, its end gives the button this state.
    for (auto &[object, enabled] : m_installOwned) {
        // Enabling the button now would offer an installation in the middle of a job. Changing the
        // saved state lets endInstallJob enable it instead.
        if (object == tab.butinstallmame) {
            enabled = true;
            return;
        }
    }
    // Reached when no job owns the button, as m_installOwned is empty between jobs.
    tab.butinstallmame->setEnabled(true);
}

// Checks release, folder, platform and archive name in that order, then asks the user, and makes
// the job last. A refused check writes one line to the log and leaves the progress bar alone.
void InstallTab::_installmame(bool) {
    if (installRunning())
        return;
    Ui::InstallPage &tab = page();
    const auto say = [&tab](const QString &line) { tab.textstatus->append(line); };
    const QString installFolder = tab.lineEditMameInstallDir->text();
    const QString release = tab.combomverselect->currentText();
    const install::Platform *platform = install::platformFor(m_state.myos);
    if (release.isEmpty())
        return say(QStringLiteral("Select a MAME release first."));
    if (installFolder.isEmpty())
        return say(QStringLiteral("Select an install folder first."));
    if (!platform)
        return say(QStringLiteral("MAME cannot be installed on this platform."));
    // The name has to be a plain file name, and one from which the platform's unpack folder can be
    // derived. An empty folder name means that it cannot.
    if (!install::isPlainFileName(release) || install::unpackFolderName(*platform, release).isEmpty())
        return say(QStringLiteral("\"%1\" is not a release archive name.").arg(install::shortened(release)));
    // The address that showListing stored with the row, as the visible name does not tell where to
    // download from.
    const QString source = tab.combomverselect->currentData().toString();

    // Takes back what an earlier installation left on the bar.
    showInstallProgress(0);
    const auto answer = m_services.dialogs->question(
        m_window, QStringLiteral("MAME Installation"),
        QStringLiteral("Is MAME already installed in target folder?<br><br>Selecting NO will write over your exiting "
                       "MAME if present!"),
        QMessageBox::No | QMessageBox::Yes, QMessageBox::No);
    // Yes means that MAME is there already: the user is told to configure it by hand or choose
    // another folder, and nothing is written. Only No goes on.
    if (answer == QMessageBox::Yes) {
        showInstallProgress(0);
        m_services.dialogs->tell(m_window, Dialogs::Icon::Warning, QStringLiteral("Critical Error!"),
                                 QStringLiteral("Please configure MAME manually or choose a different install "
                                                "location.<br><br>This installer you must select NO to install and "
                                                "configure MAME via Brambix!"));
        return;
    }
    if (answer != QMessageBox::No)
        return; // the box was closed: nothing is done

    install::InstallJob *job = startInstallJob();
    connect(job, &install::InstallJob::finished, this, &InstallTab::installationEnded);
    if (!job->startInstallation(install::InstallRequest{installFolder, release, source}))
        endInstallJob(); // nothing started: nothing to wait for
}

// The tab is given back first, so the window's steps in finishSetup run with no job under way. A
// negative resumeAt means that no steps are left for the window. installFinished is emitted after
// a failure too.
void InstallTab::installationEnded(const install::JobResult &result) {
    endInstallJob();
    showJobBox(result);
    if (result.ok && result.resumeAt >= 0)
        finishSetup(result);
    emit installFinished();
}

// The setup's steps that are the window's: the settings file with the form's settings fields, and the end.
void InstallTab::finishSetup(const install::JobResult &result) {
    const std::vector<install::SetupStep> &steps = install::setupSteps();
    // The caller has ruled out a negative resumeAt, which the cast would turn into a huge index.
    // With resumeAt 7 and ten steps, steps 7, 8 and 9 run here.
    for (size_t i = size_t(result.resumeAt); i < steps.size(); ++i) {
        const install::SetupStep &s = steps[i];
        switch (s.op) {
        case install::SetupOp::Say:
            page().textstatus->append(QString::fromLatin1(s.a));
            break;
        case install::SetupOp::Progress:
            showInstallProgress(s.value);
            break;
        case install::SetupOp::WriteSettings:
            // Without a settings file the setup ends here, so the later steps, the message of
            // completion among them, do not run.
            if (!writeInstalledSettings(result.emulator, result.executable))
                return;
            break;
        case install::SetupOp::Finish:
            m_services.dialogs->tell(m_window, Dialogs::Icon::Information, QStringLiteral("Installation Status"),
                                     QStringLiteral("Installation & configuration of MAME is complete."));
            gui::getbrxconfig(*this);
            break;
        default:
            return; // a worker's step: the job did it or stopped before
        }
    }
}

// The paths are made by plain joining, so the folder must end in a slash: "/opt/mame/" and "mame"
// give "/opt/mame/mame", and the cartridges go to "/opt/mame/carts". Returns false when the file
// could not be written.
bool InstallTab::writeInstalledSettings(const QString &e, const QString &executable) {
    const host::Settings settings{e,
                                  e,
                                  e + executable,
                                  e + QStringLiteral("tiimagetool/"),
                                  e + QStringLiteral("carts"),
                                  e + QStringLiteral("disks"),
                                  QStringLiteral("SCRLOCK")};
    // An empty text means that the settings were written.
    const QString failure = host::settingsWriteFailure(m_state.bxdir, m_parts.settings->write(m_state.bxdir, settings));
    if (!failure.isEmpty()) {
        page().textstatus->append(failure);
        showInstallProgress(0);
        m_services.dialogs->tell(m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"), failure);
        return false;
    }
    // The form takes the new values only after the file holds them, so a failed write leaves the
    // form as it was.
    showSettings(settings);
    return true;
}

void InstallTab::pbupdate() {
    page().progressBar->setValue(pbvalue);
}

} // namespace gui
