// Start-up steps, the settings file and the settings choosers of the main window.
#include "gui/app.h"
#include "gui/main_window.h"
#include "gui/settings_form.h"
#include "host/files.h"
#include "host/platform.h"
#include "host/settings.h"
#include "ui_brambix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSplashScreen>
#include <QStatusBar>
#include <QTimer>

using gui::Dialogs;
using host::parseSettings;
using host::programFolderProblem;
using host::Settings;

namespace gui {

// Loads the settings file into the values in force and into the form. Both are filled in any case:
// a file that cannot be opened or parsed gives the default settings, with a message.
void getbrxconfig(Main &window) {
    LaunchState &s = window.state();
    Ui::Main *ui = window.form();
    const QString path = s.bxdir + QStringLiteral("/brambix.xml");

    Settings settings;
    QFile file(path);
    QString error;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else if (!parseSettings(file.readAll(), &settings, &error)) {
        // Drops whatever the failed parse had already filled in, so that no mix of read and
        // default values reaches the form.
        settings = Settings();
    } else {
        // The text of error alone decides below whether a failure is shown, so nothing may be left
        // in it after a good parse.
        error.clear();
    }
    // A settings file that could not be made in a read-only program folder was told about already.
    const bool toldAlready = !file.exists() && !programFolderProblem(s.bxdir).isEmpty();
    // Only a missing file in a folder with a problem is passed over, which counts on
    // _createbrxconfig having run before. A file that is there but cannot be read is reported in
    // such a folder too.
    if (!error.isEmpty() && !toldAlready)
        window.services().dialogs->tell(&window, Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                        QStringLiteral("Could not read the settings file %1: %2").arg(path, error));

    // In force first, because showSettings can set off the UI key combo's handler, which then
    // meets the new values in the state.
    setInForce(s, settings);
    showSettings(*ui, settings);
    // The program folder is not one of the stored settings, so showSettings does not fill this
    // field.
    ui->lineEditbxdir->setText(s.bxdir);
}

void close_application() {
    // Through the event loop, so the window goes as on a close: a running installation is stopped and its
    // downloads removed. Started emulators keep running.
    QCoreApplication::quit();
}

} // namespace gui

// To be called once: a second call would connect the buttons again, and one click would then open
// its chooser twice.
void Main::connectApp() {
    connect(m_ui->buttonmmdir, &QPushButton::clicked, this, &Main::_butmmdir);
    connect(m_ui->buttonmtoolsdir, &QPushButton::clicked, this, &Main::_butmtools);
    connect(m_ui->buttontitdir, &QPushButton::clicked, this, &Main::_buttitdir);
    connect(m_ui->buttoncartdir, &QPushButton::clicked, this, &Main::_butcartdir);
    connect(m_ui->buttondiskdir, &QPushButton::clicked, this, &Main::_butdiskdir);
    connect(m_ui->buttonmexec, &QPushButton::clicked, this, &Main::_butmmexec);
    connect(m_ui->buttonsavebrxconfig, &QPushButton::clicked, this, &Main::_savebrxcfg);
}

void Main::flashSplash() {
    // Needs m_state.bxdir to be set, since the picture's path is built from it.
    splash = new QSplashScreen(QPixmap(m_state.bxdir + QStringLiteral("/images/splashbrx2.png")));
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    // The call returns at once and start-up goes on behind the splash. After 2000 ms close() also
    // frees it, through WA_DeleteOnClose. The splash is the timer's context object, so nothing is
    // called if it has gone earlier.
    QTimer::singleShot(2000, splash, &QWidget::close);
}

void Main::_getosplatform() {
    host::HostInfo *host = m_services.host;
    m_state.myos = host::platformId(host->systemName(), host->machineType(), host->processorDescription());
    // Qt looks at this variable when it creates its native views on macOS, so this has to run
    // before the first window is made.
    if (m_state.myos == QLatin1String("macos"))
        host->setEnvironment(QStringLiteral("QT_MAC_WANTS_LAYER"), QStringLiteral("1"));
}

void Main::_ccdirs() {
    // mkpath also succeeds when the folder is already there, so this can run at each start. A
    // program folder that cannot be written to is reported by _createbrxconfig.
    QDir(m_state.bxdir).mkpath(QStringLiteral("favorites"));
    QDir(m_state.bxdir).mkpath(QStringLiteral("logs"));
}

void Main::_createbrxconfig() {
    // Said once, here: every later failure to save or launch has the same cause.
    const QString problem = host::programFolderProblem(m_state.bxdir);
    if (!problem.isEmpty()) {
        m_services.dialogs->tell(this, Dialogs::Icon::Warning, QStringLiteral("Error!"), problem);
        return;
    }
    const QString path = m_state.bxdir + QStringLiteral("/brambix.xml");
    // An existing file is left alone whatever it holds; getbrxconfig reports one that cannot be
    // read. Defaults are written only where there is no file.
    if (QFileInfo::exists(path))
        return;
    QString error;
    if (!host::writeWholeFile(path, host::settingsFileText(host::Settings()), &error))
        m_services.dialogs->tell(this, Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not write the settings file %1: %2").arg(path, error));
}

void Main::_savebrxcfg(bool) {
    // In force before the question, whatever the answer.
    const host::Settings settings = gui::formSettings(*m_ui);
    // After a No, an unstorable character or a failed write, this session therefore works with the
    // form's values while the file keeps the old ones.
    gui::setInForce(m_state, settings);

    const auto answer = m_services.dialogs->question(this, QStringLiteral("Brambix Message?"),
                                                     QStringLiteral("Do you want to save Brambix Configuration?"),
                                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // Anything but Yes counts as a No, also the NoButton of a box that was closed without a click.
    if (answer != QMessageBox::Yes) {
        m_services.dialogs->tell(this, Dialogs::Icon::Information, QStringLiteral("Brambix Message"),
                                 QStringLiteral("Brambix Configuration Not Saved!"));
        return;
    }
    // A text the file cannot give back would make the whole file unreadable: the old one stays.
    QString character;
    // An empty name means that every setting can be stored. Otherwise it names the field at fault,
    // and `character` holds what the message shows.
    const QString field = host::unstorableSetting(settings, &character);
    if (!field.isEmpty()) {
        m_services.dialogs->tell(this, Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Brambix Configuration Not Saved! The field %1 holds the character "
                                                "%2, which the settings file cannot store.")
                                     .arg(field, character));
        return;
    }
    const QString path = m_state.bxdir + QStringLiteral("/brambix.xml");
    QString error;
    // Writes the values taken before the question, the same ones that were put in force, so the
    // file and the running program agree after a save.
    if (!host::writeWholeFile(path, host::settingsFileText(settings), &error)) {
        m_services.dialogs->tell(
            this, Dialogs::Icon::Warning, QStringLiteral("Error!"),
            host::writeFailureText(m_state.bxdir,
                                   QStringLiteral("Could not write the settings file %1: %2").arg(path, error)));
        return;
    }
    // Reached only after a successful write. The separators are changed for display; the path used
    // for the file keeps its forward slashes.
    statusBar()->showMessage(QStringLiteral("Settings saved to ") + QDir::toNativeSeparators(path));
}

namespace {

// A cancelled chooser (empty result) leaves the field as it was.
void putChosen(QLineEdit *field, const QString &chosen) {
    if (!chosen.isEmpty())
        field->setText(chosen);
}

} // namespace

// Only the field changes here. The emulator folder in force stays as it was until _savebrxcfg or a
// load of the file takes over the new text, so a folder just picked does not redirect anything
// yet.
void Main::_butmmdir(bool) {
    putChosen(m_ui->lineEditmmdir,
              m_services.dialogs->getExistingDirectory(this, QStringLiteral("Select MAME/MESS Directory"),
                                                       host::dialogStartFolder(m_ui->lineEditmmdir->text())));
}

// The chooser's start folder comes from the field's present text, so a path typed but not saved
// already counts.
void Main::_butmtools(bool) {
    putChosen(m_ui->lineEditmtoolsdir,
              m_services.dialogs->getExistingDirectory(this, QStringLiteral("Select MAME/MESS Tools Directory"),
                                                       host::dialogStartFolder(m_ui->lineEditmtoolsdir->text())));
}

void Main::_buttitdir(bool) {
    putChosen(m_ui->lineEdittit,
              m_services.dialogs->getExistingDirectory(this, QStringLiteral("Select TiImageTool Directory"),
                                                       host::dialogStartFolder(m_ui->lineEdittit->text())));
}

void Main::_butcartdir(bool) {
    putChosen(m_ui->lineEditcartdir,
              m_services.dialogs->getExistingDirectory(this, QStringLiteral("Select Cartridge Directory"),
                                                       host::dialogStartFolder(m_ui->lineEditcartdir->text())));
}

void Main::_butdiskdir(bool) {
    putChosen(m_ui->lineEditdiskdir,
              m_services.dialogs->getExistingDirectory(this, QStringLiteral("Select Disk Directory"),
                                                       host::dialogStartFolder(m_ui->lineEditdiskdir->text())));
}

// As with the emulator folder, the picked file is not in force before a save. No name filter is
// given, so files without a suffix, as executables on Linux and macOS usually are, can be picked.
void Main::_butmmexec(bool) {
    putChosen(m_ui->lineEditmexec, m_services.dialogs->getOpenFileName(
                                       this, QStringLiteral("Select MAME/MESS Executable"),
                                       host::dialogStartFolder(m_ui->lineEditmexec->text(), QStringLiteral("/home"))));
}

void Main::pbupdate() {
    // QProgressBar ignores a value outside its range, and the bar then stays where it was.
    m_ui->progressBar->setValue(pbvalue);
}
