/*
 * Fills the Help menu and answers its one entry with a summary of program, Qt and MAME. The
 * handler gathers the facts on the window's side, hands a copy of them to a task that asks MAME
 * its version, and that task returns a second step which shows the finished text. The text builder
 * works from the facts alone, so it needs no window.
 */
#include "gui/about.h"

#include "emulator/finder.h"
#include "emulator/mame.h"
#include "gui/main_window.h"
#include "ui_brambix.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>

namespace gui {

QString aboutText(const AboutFacts &f) {
    QString mame;
    if (f.emulator.isEmpty())
        mame = QStringLiteral("not set (choose it on the Settings tab)");
    else if (f.emulatorVersion.isEmpty())
        mame = QDir::toNativeSeparators(f.emulator) + QStringLiteral(" (its version could not be read)");
    else
        mame = QStringLiteral("%1 %2").arg(QDir::toNativeSeparators(f.emulator), f.emulatorVersion);
    // Appended to whichever text was chosen above, so a found emulator whose version stayed
    // unreadable carries both remarks.
    if (f.found)
        mame += QStringLiteral(", found but not set (Settings tab)");
    // One arg call with four strings fills the places in a single pass, so a folder named
    // "/opt/%1" is shown as it is, not filled in again.
    return QStringLiteral("Brambix %1\n\nA front-end for MAME's TI-99 systems.\n\nQt: %2\nMAME: %3\nProgram folder: %4")
        .arg(f.programVersion, f.qtVersion, mame, QDir::toNativeSeparators(f.programFolder));
}

} // namespace gui

void Main::buildHelpMenu() {
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction *about = help->addAction(QStringLiteral("&About Brambix"));
    about->setObjectName(QStringLiteral("actionAboutBrambix"));
    about->setStatusTip(QStringLiteral("The program's version, Qt's and MAME's"));
    connect(about, &QAction::triggered, this, &Main::_about);
}

void Main::_about() {
    gui::AboutFacts facts;
    facts.programVersion = LaunchState::bxv;
    facts.qtVersion = QString::fromLatin1(qVersion());
    // A path typed on the Settings tab counts only while the stored one is blank.
    facts.emulator = m_state.mexec.trimmed().isEmpty() ? m_ui->lineEditmexec->text().trimmed() : m_state.mexec;
    if (facts.emulator.isEmpty()) {
        // None set: the one a first start would offer.
        const QString home = m_services.host->environment(
            m_state.myos == QLatin1String("Windows") ? QStringLiteral("USERPROFILE") : QStringLiteral("HOME"));
        facts.emulator =
            emulator::findEmulator(m_services.host->environment(QStringLiteral("PATH")), m_state.myos, home,
                                   [](const QString &path) {
                                       const QFileInfo info(path);
                                       // A folder that bears the emulator's name is no match,
                                       // hence both tests.
                                       return info.isFile() && info.isExecutable();
                                   })
                .executable;
        facts.found = !facts.emulator.isEmpty();
    }
    facts.programFolder = m_ui->lineEditbxdir->text();
    // MAME's version is asked away from the window, as every question to it.
    host::Processes *processes = m_services.processes;
    // Copied here so that the task reads no window state while it runs.
    const QString folder = m_state.mmdir;
    // Mutable because the task writes the version into its own copy of the facts.
    askEmulator([this, processes, folder, facts]() mutable -> std::function<void()> {
        if (!facts.emulator.isEmpty())
            facts.emulatorVersion = emulator::Mame(*processes, facts.emulator, folder).version();
        return [this, facts] {
            m_services.dialogs->tell(this, gui::Dialogs::Icon::Information, QStringLiteral("About Brambix"),
                                     gui::aboutText(facts));
        };
    });
}
