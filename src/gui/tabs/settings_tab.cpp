/*
 * Fills and wires the Settings page, moves its values between the fields, the shared settings
 * store and the settings file, and carries out the program's first steps. Values shown before the
 * page exists wait in m_parts.settingsShown and are copied into the fields when page() makes them.
 * Saving goes from formSettings() to put(), which sets the values in force, and then to write(),
 * whose failures tellSettingsWrite reports. The platform id must be set before the search for an
 * emulator, which depends on it. The splash runs on timers of its own, so start-up does not wait
 * for it.
 */
#include "gui/tabs/settings_tab.h"
#include "emulator/finder.h"
#include "emulator/mame.h"
#include "emulator/preflight.h"
#include "emulator/verdict.h"
#include "gui/shared/app.h"
#include "gui/shared/settings_form.h"
#include "host/files.h"
#include "host/platform.h"
#include "host/settings.h"
#include "launch/builder.h"
#include "machine/catalogue.h"
#include "ui_brambix.h"
#include "ui_settings_page.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPixmap>
#include <QRunnable>
#include <QSplashScreen>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

namespace gui {

using Icon = gui::Dialogs::Icon;
using gui::Dialogs;
using host::programFolderProblem;
using host::Settings;

namespace {

// The test findEmulator applies to its candidates. isFile() is needed because folders on Unix-like
// systems carry the execute permission as well.
bool isExecutableFile(const QString &path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

namespace {

// Shows the splash on the loop's turn after the window's first paint, unless its time is up by then.
class SplashAfterPaint : public QObject {
public:
    // The splash is the parent, so this object goes when the splash does and its timers go with
    // it. A window already exposed may have had its first paint, so waiting for another could take
    // long; only a window not yet exposed gets the event filter.
    SplashAfterPaint(QWidget *window, QSplashScreen *splash, QString picture)
        : QObject(splash), m_window(window), m_splash(splash), m_picture(std::move(picture)) {
        if (window->windowHandle() && window->windowHandle()->isExposed())
            showSoon();
        else
            window->installEventFilter(this);
    }
    // The flag is for a showSoon() timer that is still pending: without it, a splash whose two
    // seconds ended before the first paint could still come up after its close.
    void close() {
        m_closed = true;
        m_splash->close();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The filter sees the paint before the window does, hence only a timer is started here.
        // Removing the filter at the first paint keeps later paints from starting more timers, and
        // returning false lets the window paint itself.
        if (watched == m_window && event->type() == QEvent::Paint) {
            m_window->removeEventFilter(this);
            showSoon();
        }
        return false;
    }

private:
    // A timer, not a posted call: what is posted runs before the loop's turn is done, the timer after it.
    void showSoon() {
        auto *turn = new QTimer(this);
        turn->setSingleShot(true);
        connect(turn, &QTimer::timeout, this, [this, turn] {
            turn->deleteLater();
            if (m_closed)
                return;
            m_splash->setPixmap(QPixmap(m_picture));
            m_splash->show();
        });
        turn->start(0);
    }
    QWidget *m_window;
    QSplashScreen *m_splash;
    QString m_picture; // read when shown: decoding it is start-up time too
    bool m_closed = false;
};

// A cancelled chooser (empty result) leaves the field as it was.
void putChosen(QLineEdit *field, const QString &chosen) {
    if (!chosen.isEmpty())
        field->setText(chosen);
}

} // namespace

// Loads the settings file into the shared store and shows what the store holds afterwards, also
// when the load failed. The warning is left out only when the file is missing and the program
// folder has a problem; a file that exists but cannot be read is reported even then.
void getbrxconfig(FormTab &window) {
    LaunchState &s = window.state();
    Ui::Main *ui = window.form();
    const QString path = host::settingsFilePath(s.bxdir);
    QString error;
    host::SettingsStore &store = window.settingsStore();
    const bool read = store.load(s.bxdir, &error);
    // A settings file that could not be made in a read-only program folder was told about already.
    const bool toldAlready = !QFileInfo::exists(path) && !programFolderProblem(s.bxdir).isEmpty();
    if (!read && !toldAlready)
        window.services().dialogs->tell(window.window(), Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                        QStringLiteral("Could not read the settings file %1: %2").arg(path, error));
    window.showSettings(store.current());
    // Looked up by name rather than through page(), which would make the whole page at start-up.
    // When the field is not there yet, page() fills it from the same bxdir later.
    if (auto *folder = ui->tabSettings->findChild<QLineEdit *>(QStringLiteral("lineEditbxdir")))
        folder->setText(s.bxdir);
}

void close_application() {
    // Through the event loop, so the window goes as on a close: a running installation is stopped and its
    // downloads removed. Started emulators keep running.
    QCoreApplication::quit();
}

SettingsTab::SettingsTab(FormParts &parts) : FormTab(parts) {
    buildWhenShown(parts, m_ui->tabSettings, this, [this] { page(); });
}

Ui::SettingsPage &SettingsTab::page() {
    // Runs once the widgets exist. The four emulator and tool fields take what was last shown
    // while there was no page; an empty bxdir leaves its field as the form made it.
    const auto wire = [this] {
        const host::Settings &shown = m_parts.settingsShown;
        m_page->lineEditmmdir->setText(shown.mmdir);
        m_page->lineEditmtoolsdir->setText(shown.mtools);
        m_page->lineEditmexec->setText(shown.mexec);
        m_page->lineEdittit->setText(shown.titdir);
        if (!m_state.bxdir.isEmpty())
            m_page->lineEditbxdir->setText(m_state.bxdir);
        connectApp();
    };
    if (makeStatePage(m_parts, m_page, m_ui->tabSettings, wire))
        emit pageBuilt(m_ui->tabSettings);
    return *m_page;
}

// The splash deletes itself on close, which sets this QPointer to null, and deleting null does
// nothing. Only a window that goes within the two seconds still has a splash to delete here.
SettingsTab::~SettingsTab() {
    delete splash;
}

// Ends without a word when an emulator is set already, when there is no PATH, when nothing is
// found or when the program found gives no version. Needs m_state.myos, which picks USERPROFILE or
// HOME as the home folder and is handed to the search.
void SettingsTab::firstStartEmulator() {
    LaunchState &s = m_state;
    if (emulatorSet())
        return;
    // Without a search path the host says nothing about where its programs are installed.
    const QString path = m_services.host->environment(QStringLiteral("PATH"));
    if (path.isEmpty())
        return;
    const bool windows = s.myos == QLatin1String("Windows");
    const QString home = m_services.host->environment(windows ? QStringLiteral("USERPROFILE") : QStringLiteral("HOME"));
    const emulator::FoundEmulator found = emulator::findEmulator(path, s.myos, home, isExecutableFile);
    if (found.executable.isEmpty())
        return;
    // Only a MAME that answers is offered; its answer is kept for the first check. Asked away from the window.
    host::Processes *processes = m_services.processes;
    const QString programFolder = s.bxdir;
    // Two steps: the outer function asks the program for its version away from the window, and the
    // function it returns brings up the question afterwards. The folder and the found paths are
    // captured as copies, so the first step does not read the form's state while the window may be
    // changing it.
    askEmulator([this, processes, found, programFolder]() -> std::function<void()> {
        emulator::Mame mame(*processes, found.executable, programFolder, programFolder + QStringLiteral("/temp"));
        const QString version = mame.version();
        return [this, found, version] {
            if (!version.isEmpty())
                offerFoundEmulator(found, version);
        };
    });
}

// Nothing changes on No, or when the emulator folder cannot be made. After that the new values are
// shown, put in force and written, in this order.
void SettingsTab::offerFoundEmulator(const emulator::FoundEmulator &found, const QString &version) {
    LaunchState &s = m_state;
    const auto answer = m_services.dialogs->question(
        m_window, QStringLiteral("Brambix Message?"),
        QStringLiteral("Found MAME %1 at %2. Use it?").arg(version, QDir::toNativeSeparators(found.executable)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;

    // The emulator folder is MAME's working folder at every launch, so it must exist.
    if (!QDir().mkpath(found.folder)) {
        m_services.dialogs->tell(m_window, Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not create the emulator folder %1.").arg(found.folder));
        return;
    }
    // Starts from the form's present values, so folders the user has already entered are kept.
    // Only the executable and its folder are replaced, and the tools folder if the search found
    // one.
    host::Settings settings = formSettings();
    settings.mexec = found.executable;
    settings.mmdir = found.folder;
    if (!found.toolsFolder.isEmpty())
        settings.mtools = found.toolsFolder;
    showSettings(settings);
    m_parts.settings->put(settings);
    const QString file = host::settingsFilePath(s.bxdir);
    // A failed write has been told by now and takes nothing back: the found emulator stays in the
    // form and in the store for this run, and only the status message is left out.
    if (!tellSettingsWrite(m_parts.settings->write(s.bxdir, settings)))
        return;
    m_window->statusBar()->showMessage(QStringLiteral("Settings saved to ") + QDir::toNativeSeparators(file));
}

void SettingsTab::connectApp() {
    connect(m_page->buttonmmdir, &QPushButton::clicked, this, &SettingsTab::_butmmdir);
    connect(m_page->buttonmtoolsdir, &QPushButton::clicked, this, &SettingsTab::_butmtools);
    connect(m_page->buttontitdir, &QPushButton::clicked, this, &SettingsTab::_buttitdir);
    connect(m_page->buttoncartdir, &QPushButton::clicked, this, &SettingsTab::_butcartdir);
    connect(m_page->buttondiskdir, &QPushButton::clicked, this, &SettingsTab::_butdiskdir);
    connect(m_page->buttonmexec, &QPushButton::clicked, this, &SettingsTab::_butmmexec);
    connect(m_page->buttonsavebrxconfig, &QPushButton::clicked, this, &SettingsTab::_savebrxcfg);
    // textChanged comes for every change and textEdited only for the user's. One typed character
    // therefore sends diskFolderChanged twice, once with false and once with true, while a folder
    // put in by the chooser sends it once, with false.
    connect(m_page->lineEditdiskdir, &QLineEdit::textChanged, this, [this] { emit diskFolderChanged(false); });
    connect(m_page->lineEditdiskdir, &QLineEdit::textEdited, this, [this] { emit diskFolderChanged(true); });
    connect(m_page->lineEditdiskdir, &QLineEdit::editingFinished, this, &SettingsTab::diskFolderDone);
}

void SettingsTab::flashSplash() {
    splash = new QSplashScreen;
    // The splash frees itself at its close, and with it its child SplashAfterPaint; the QPointer
    // member then reads null.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    // Showing a second window before the loop runs would paint the whole window at once, inside start-up:
    // the splash comes over the window once the window has been painted, and the two seconds count from now.
    auto *shown = new SplashAfterPaint(m_window, splash, m_state.bxdir + QStringLiteral("/images/splashbrx2.png"));
    // With `shown` as the timer's context object, the call is dropped if the splash was deleted
    // before the two seconds are over.
    QTimer::singleShot(2000, shown, &SplashAfterPaint::close);
}

// Sets the id that firstStartEmulator() reads later. The ids are compared with their exact case,
// "macos" here and "Windows" there.
void SettingsTab::_getosplatform() {
    host::HostInfo *host = m_services.host;
    m_state.myos = host::platformId(host->systemName(), host->machineType(), host->processorDescription());
    if (m_state.myos == QLatin1String("macos"))
        host->setEnvironment(QStringLiteral("QT_MAC_WANTS_LAYER"), QStringLiteral("1"));
}

// mkpath() also succeeds for a folder that exists, so this can run at each start and leaves the
// contents alone.
void SettingsTab::_ccdirs() {
    QDir(m_state.bxdir).mkpath(QStringLiteral("favorites"));
    QDir(m_state.bxdir).mkpath(QStringLiteral("logs"));
}

// Makes a settings file of default values at a first start and leaves an existing one untouched.
// Comes before getbrxconfig(), which counts on a problem of the program folder having been told
// here and keeps quiet about the missing file.
void SettingsTab::_createbrxconfig() {
    // Said once, here: every later failure to save or launch has the same cause.
    const QString problem = host::programFolderProblem(m_state.bxdir);
    if (!problem.isEmpty()) {
        m_services.dialogs->tell(m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"), problem);
        return;
    }
    const QString path = host::settingsFilePath(m_state.bxdir);
    if (QFileInfo::exists(path))
        return;
    const QString failure = host::settingsWriteFailure(m_state.bxdir, m_parts.settings->write(m_state.bxdir, {}));
    if (!failure.isEmpty())
        m_services.dialogs->tell(m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"), failure);
}

// Silent on success, so callers can use it as the condition for going on to their own success
// message.
bool SettingsTab::tellSettingsWrite(const host::SettingsWrite &write) {
    if (write.ok())
        return true;
    m_services.dialogs->tell(m_window, Icon::Warning, QStringLiteral("Error!"),
                             host::writeFailureText(m_state.bxdir, host::settingsWriteFailure(m_state.bxdir, write)));
    return false;
}

void SettingsTab::_savebrxcfg(bool) {
    // In force before the question, whatever the answer.
    const host::Settings settings = formSettings();
    m_parts.settings->put(settings);

    const auto answer = m_services.dialogs->question(m_window, QStringLiteral("Brambix Message?"),
                                                     QStringLiteral("Do you want to save Brambix Configuration?"),
                                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes) {
        m_services.dialogs->tell(m_window, Dialogs::Icon::Information, QStringLiteral("Brambix Message"),
                                 QStringLiteral("Brambix Configuration Not Saved!"));
        return;
    }
    const QString path = host::settingsFilePath(m_state.bxdir);
    const host::SettingsWrite write = m_parts.settings->write(m_state.bxdir, settings);
    // Taken before the general report because the user can mend this one: the message names the
    // field and the character in it. Other failures, such as a file that cannot be written, go to
    // tellSettingsWrite.
    if (!write.field.isEmpty()) {
        m_services.dialogs->tell(m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Brambix Configuration Not Saved! The field %1 holds the character "
                                                "%2, which the settings file cannot store.")
                                     .arg(write.field, write.character));
        return;
    }
    if (!tellSettingsWrite(write))
        return;
    m_window->statusBar()->showMessage(QStringLiteral("Settings saved to ") + QDir::toNativeSeparators(path));
}

// A field of nothing but spaces counts as empty. The empty result is returned as it is, without
// asking dialogStartFolder, so that a caller can pass it on as a fallback that names nothing.
QString SettingsTab::executableFolder() {
    const QString executable = page().lineEditmexec->text().trimmed();
    return executable.isEmpty() ? QString() : host::dialogStartFolder(executable);
}

QString SettingsTab::emulatorFolder() {
    // Where MAME is, its tools and its executable usually are too.
    return host::dialogStartFolder(page().lineEditmmdir->text(), executableFolder());
}

void SettingsTab::_butmmdir(bool) {
    Ui::SettingsPage &p = page();
    putChosen(p.lineEditmmdir, m_services.dialogs->getExistingDirectory(
                                   m_window, QStringLiteral("Select MAME/MESS Directory"),
                                   host::dialogStartFolder(p.lineEditmmdir->text(), executableFolder())));
}

// The start folder is sought in three steps: this field, then the emulator folder's field, then
// the folder of the executable. With only the executable set, the chooser opens from that last
// one.
void SettingsTab::_butmtools(bool) {
    Ui::SettingsPage &p = page();
    putChosen(p.lineEditmtoolsdir, m_services.dialogs->getExistingDirectory(
                                       m_window, QStringLiteral("Select MAME/MESS Tools Directory"),
                                       host::dialogStartFolder(p.lineEditmtoolsdir->text(), emulatorFolder())));
}

// No fallback is given here, nor for the cartridge and disk folders: these need not lie near the
// emulator.
void SettingsTab::_buttitdir(bool) {
    Ui::SettingsPage &p = page();
    putChosen(p.lineEdittit,
              m_services.dialogs->getExistingDirectory(m_window, QStringLiteral("Select TiImageTool Directory"),
                                                       host::dialogStartFolder(p.lineEdittit->text())));
}

void SettingsTab::_butcartdir(bool) {
    Ui::SettingsPage &p = page();
    putChosen(p.lineEditcartdir,
              m_services.dialogs->getExistingDirectory(m_window, QStringLiteral("Select Cartridge Directory"),
                                                       host::dialogStartFolder(p.lineEditcartdir->text())));
}

// Setting the text emits textChanged but neither textEdited nor editingFinished, so a chosen
// folder is announced by diskFolderChanged(false) alone, without diskFolderDone.
void SettingsTab::_butdiskdir(bool) {
    Ui::SettingsPage &p = page();
    putChosen(p.lineEditdiskdir,
              m_services.dialogs->getExistingDirectory(m_window, QStringLiteral("Select Disk Directory"),
                                                       host::dialogStartFolder(p.lineEditdiskdir->text())));
}

// The fallback matters when this field names nothing. If it is blank, executableFolder() inside
// emulatorFolder() is empty too, so in effect the emulator folder's field decides.
void SettingsTab::_butmmexec(bool) {
    Ui::SettingsPage &p = page();
    putChosen(p.lineEditmexec,
              m_services.dialogs->getOpenFileName(m_window, QStringLiteral("Select MAME/MESS Executable"),
                                                  host::dialogStartFolder(p.lineEditmexec->text(), emulatorFolder())));
}

} // namespace gui
