/*
 * Starts MAME with a log file and, when it ends, tells the user how it went. startEmulator()
 * creates the log, then hands the process a callback holding a copy of the run. emulatorEnded()
 * reads the failure from the end state and the log's tail and has facts about the setup gathered,
 * and explainEnd() turns these into the status line and, for a failure, a message box. The count
 * of running emulators goes up after a successful start and down at each end.
 */
#include "emulator/failure_facts.h"
#include "gui/main_window.h"
#include "host/files.h"
#include "launch/job_files.h"
#include "launch/outcome.h"
#include "outside/emulator.h"
#include "ui_brambix.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStatusBar>

namespace {

// MAME names missing files near the end; a -verbose log of a long session can be large.
const qint64 logTailBytes = 1 << 20;

QByteArray logTail(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // 1 << 20 is 1048576, so a log of 5000000 bytes is read from offset 3951424, and the first
    // line read may be a partial one.
    if (file.size() > logTailBytes)
        file.seek(file.size() - logTailBytes);
    return file.readAll();
}

QByteArray logHeader(const QStringList &arguments, const QString &folder, const QString &line) {
    QString h;
    h += QStringLiteral("Brambix launch, ") +
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\n');
    h += QStringLiteral("Program: ") + arguments.value(0) + QLatin1Char('\n');
    // With no emulator folder set, the current one is recorded, so the header still names a
    // folder.
    h += QStringLiteral("Folder:  ") + (folder.isEmpty() ? QDir::currentPath() : folder) + QLatin1Char('\n');
    h += QStringLiteral("Command: ") + line + QLatin1Char('\n');
    h += QStringLiteral("----\n");
    return h.toLocal8Bit();
}

} // namespace

bool Main::startEmulator() {
    const LaunchState &s = m_state;
    const QString programFolder = m_ui->lineEditbxdir->text();
    // An empty folder setting passes; only a folder that is set but missing stops the launch here.
    if (!s.mmdir.isEmpty() && !QFileInfo(s.mmdir).isDir()) {
        m_services.dialogs->tell(this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("The emulator folder %1 does not exist. Choose it on the Settings "
                                                "tab and save the settings.")
                                     .arg(s.mmdir));
        return false;
    }
    const QStringList arguments = m_command.arguments() << QStringLiteral("-verbose");
    QString error;
    // The log comes before the start because the process call below takes its path. The header's
    // command line gets -verbose too, so that it matches the arguments passed.
    const QString log =
        launch::createLog(programFolder, logHeader(arguments, s.mmdir, m_command.line() + QStringLiteral(" -verbose")),
                          &error, &m_nextLog);
    if (log.isEmpty()) {
        m_services.dialogs->tell(
            this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
            host::writeFailureText(programFolder, QStringLiteral("Could not create a log file in ") + programFolder +
                                                      QStringLiteral("/logs: ") + error));
        return false;
    }

    const host::ProcessSpec spec = outside::emulatorCall(arguments, s.mmdir, log);
    // Copies, since the form may be changed to another system while this emulator still runs.
    EmulatorRun run{log, m_ui->comborom->currentText(), m_command};
    if (!m_services.processes->startWatched(
            spec, this, [this, run](const host::ProcessEnd &end) { emulatorEnded(run, end); }, &error)) {
        m_services.dialogs->tell(this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not start ") + spec.program + QStringLiteral(": ") + error);
        return false;
    }
    ++m_runningEmulators;
    statusBar()->showMessage(QStringLiteral("Running %1 in MAME").arg(run.systemDisplay));
    return true;
}

void Main::emulatorEnded(const EmulatorRun &run, const host::ProcessEnd &end) {
    m_runningEmulators = qMax(0, m_runningEmulators - 1);
    // Done before the tail is read; the result is carried along to explainEnd() for the status
    // line.
    const bool cut = launch::markCutOutput(run.log);
    const launch::Failure failure = launch::readFailure(end, logTail(run.log));

    // What the emulator says about this setup, asked only for what the failure needs, away from the window.
    host::Processes *processes = m_services.processes;
    const QString folder = m_state.mmdir, cacheFolder = m_state.bxdir + QStringLiteral("/temp");
    // The copies captured by [=] outlive this call, whose references may not. The window is
    // updated only in the returned function, not while the emulator is being asked.
    askEmulator([=]() -> std::function<void()> {
        const launch::EmulatorFacts facts =
            emulator::emulatorFacts(failure, run.command, *processes, folder, cacheFolder);
        return [=] { explainEnd(run, end, failure, facts, cut); };
    });
}

void Main::explainEnd(const EmulatorRun &run, const host::ProcessEnd &end, const launch::Failure &failure,
                      const launch::EmulatorFacts &facts, bool cut) {
    const launch::Explanation e = launch::explain(failure, run.command, run.systemDisplay, facts);
    statusBar()->showMessage(
        QStringLiteral("MAME ended after %1: %2%3")
            .arg(launch::durationText(end.elapsedMs), e.shortReason,
                 cut ? QStringLiteral("; the log is cut off: no room was left for MAME's output") : QString()));
    // Without a failure no box is needed; the status line has said it.
    if (failure.kind == launch::FailureKind::None)
        return;

    const QStringList buttons{QStringLiteral("OK"), QStringLiteral("Show Log"), QStringLiteral("Copy Details")};
    // Show Log leaves the box up, so that Copy Details stays at hand while the log is read.
    const int chosen = m_services.dialogs->chooseStaying(
        this, gui::Dialogs::Icon::Warning, QStringLiteral("MAME Failed"), e.text, buttons, 1,
        [this, log = run.log](QWidget *box) { showLog(log, box); }, 0, 0);
    // 2 is the position of Copy Details in the list, as the 1 above is that of Show Log;
    // reordering the labels means changing both.
    if (chosen == 2)
        QGuiApplication::clipboard()->setText(e.details + QStringLiteral("\nLog: ") + run.log + QLatin1Char('\n'));
}
