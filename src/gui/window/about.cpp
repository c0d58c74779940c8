/*
 * Collects the facts for the About box from the settings, the form and the launch state, has MAME
 * asked for its version through the emulator thread, and shows the box from the answer. The facts
 * are copied from step to step, while the form's parts are held by reference and must outlive the
 * question. aboutText() only formats what it is given.
 */
#include "gui/window/about.h"

#include "emulator/finder.h"
#include "emulator/mame.h"
#include "gui/shared/emulator_thread.h"
#include "gui/shared/form_parts.h"
#include "gui/shared/settings_form.h"
#include "ui_brambix.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

namespace gui {

QString aboutText(const AboutFacts &f) {
    QString mame;
    if (f.emulator.isEmpty())
        mame = QStringLiteral("not set (choose it on the Settings tab)");
    else if (f.emulatorVersion.isEmpty())
        mame = QDir::toNativeSeparators(f.emulator) + QStringLiteral(" (its version could not be read)");
    else
        mame = QStringLiteral("%1 %2").arg(QDir::toNativeSeparators(f.emulator), f.emulatorVersion);
    // Follows either wording of a known path, as in "/opt/mame 0.250, found but not set (Settings
    // tab)".
    if (f.found)
        mame += QStringLiteral(", found but not set (Settings tab)");
    // One arg() call fills all four places in a single pass, so a folder name containing "%1" is
    // not itself replaced.
    return QStringLiteral("Brambix %1\n\nA front-end for MAME's TI-99 systems.\n\nQt: %2\nMAME: %3\nProgram folder: %4")
        .arg(f.programVersion, f.qtVersion, mame, QDir::toNativeSeparators(f.programFolder));
}

void showAbout(FormParts &parts) {
    gui::AboutFacts facts;
    facts.programVersion = LaunchState::bxv;
    facts.qtVersion = QString::fromLatin1(qVersion());
    // The settings in force come first; a path of blanks there counts as none, and formSettings()
    // is tried instead.
    facts.emulator = parts.settings->current().mexec.trimmed().isEmpty() ? formSettings(parts).mexec.trimmed()
                                                                         : parts.settings->current().mexec;
    if (facts.emulator.isEmpty()) {
        // None set: the one a first start would offer.
        const QString home = parts.services.host->environment(
            parts.state.myos == QLatin1String("Windows") ? QStringLiteral("USERPROFILE") : QStringLiteral("HOME"));
        facts.emulator =
            emulator::findEmulator(parts.services.host->environment(QStringLiteral("PATH")), parts.state.myos, home,
                                   [](const QString &path) {
                                       const QFileInfo info(path);
                                       return info.isFile() && info.isExecutable();
                                   })
                .executable;
        // Stays false when the search fails too, so the "not set" text gets no suffix.
        facts.found = !facts.emulator.isEmpty();
    }
    facts.programFolder = parts.state.bxdir;
    // MAME's version is asked away from the window, as every question to it.
    host::Processes *processes = parts.services.processes;
    // Read before the question goes out, so that the work away from the window leaves the settings
    // store alone.
    const QString folder = parts.settings->current().mmdir;
    parts.emulator->ask([&parts, processes, folder, facts]() mutable -> std::function<void()> {
        // Without an executable no MAME is started, yet the box still appears.
        if (!facts.emulator.isEmpty())
            facts.emulatorVersion = emulator::Mame(*processes, facts.emulator, folder).version();
        return [&parts, facts] {
            parts.services.dialogs->tell(parts.window, gui::Dialogs::Icon::Information, QStringLiteral("About Brambix"),
                                         gui::aboutText(facts));
        };
    });
}

} // namespace gui
