#include "gui/launch_bar/launch_bar.h"
#include "cmdline/args.h"
#include "emulator/failure_facts.h"
#include "emulator/finder.h"
#include "emulator/mame.h"
#include "emulator/preflight.h"
#include "emulator/verdict.h"
#include "gui/launch_bar/live_controls.h"
#include "gui/launch_bar/log_view.h"
#include "gui/launch_bar/rom_sets_opener.h"
#include "gui/shared/emulator_thread.h"
#include "gui/shared/form_places.h"
#include "gui/shared/radio_pair.h"
#include "gui/shared/settings_form.h"
#include "gui/tabs/options_tab.h"
#include "gui/tabs/system_tab.h"
#include "host/files.h"
#include "host/settings.h"
#include "install/url_index.h"
#include "launch/builder.h"
#include "launch/job_files.h"
#include "launch/outcome.h"
#include "launch/script_export.h"
#include "live/running_machine.h"
#include "machine/catalogue.h"
#include "outside/emulator.h"
#include "outside/tiimagetool.h"
#include "ui_brambix.h"
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QRunnable>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>

namespace gui {

using Icon = gui::Dialogs::Icon;

namespace {

// MAME names missing files near the end; a -verbose log of a long session can be large.
const qint64 logTailBytes = 1 << 20;

QByteArray logHeader(const QStringList &arguments, const QString &folder, const QString &line) {
    QString h;
    h += QStringLiteral("Brambix launch, ") +
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\n');
    h += QStringLiteral("Program: ") + arguments.value(0) + QLatin1Char('\n');
    h += QStringLiteral("Folder:  ") + host::emulatorRunFolder(folder) + QLatin1Char('\n');
    h += QStringLiteral("Command: ") + line + QLatin1Char('\n');
    h += QStringLiteral("----\n");
    return h.toLocal8Bit();
}

} // namespace

namespace {

bool isWindows(const LaunchState &s) {
    return s.myos == QLatin1String("Windows");
}

// The started arguments as the field shows them (`quoted`), one part of the form to a line: a tip wrapped by
// width would break options at their hyphens.
QString commandTip(const cmdline::Command &command, const QStringList &quoted) {
    QStringList lines;
    int next = 0;
    for (const cmdline::Piece &piece : command.pieces()) {
        const int count = int(piece.arguments().size());
        if (count > 0)
            lines << quoted.mid(next, count).join(QLatin1Char(' ')).toHtmlEscaped();
        next += count;
    }
    if (next < quoted.size())
        lines << quoted.mid(next).join(QLatin1Char(' ')).toHtmlEscaped();
    return lines.isEmpty() ? QString()
                           : QStringLiteral("<p style=\"white-space:nowrap\">") + lines.join(QStringLiteral("<br>")) +
                                 QStringLiteral("</p>");
}

} // namespace

LaunchBar::LaunchBar(FormParts &parts, SystemTab &system, OptionsTab &options)
    : FormTab(parts), m_system(system), m_options(options),
      m_running(new RunningEmulators(*parts.services.processes, parts.window)),
      m_romSets(std::make_unique<RomSetsOpener>(parts)), m_live(std::make_unique<LiveControls>(parts, *m_running)) {
    connect(m_running, &RunningEmulators::ended, this, &LaunchBar::emulatorEnded);
    connectLaunch();
}

LaunchBar::~LaunchBar() = default;

void LaunchBar::connectLater() {
    connectPreview();
    connectEmulator();
}

void LaunchBar::connectEmulator() {
    connect(m_ui->buttoncheck, &QPushButton::clicked, this, &LaunchBar::_buttoncheck);
}

void LaunchBar::setChecking(bool on) {
    // Presses while a check runs are checked in turn after it; the window stays usable meanwhile.
    static const QString asking = QStringLiteral("Asking MAME about this configuration...");
    if (on) {
        if (m_checksRunning++ == 0)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        m_window->statusBar()->showMessage(asking);
    } else if (--m_checksRunning == 0) {
        QApplication::restoreOverrideCursor();
        if (m_window->statusBar()->currentMessage() == asking)
            m_window->statusBar()->clearMessage();
    }
}

void LaunchBar::checkConfiguration(std::function<void(const emulator::CheckResult &)> then) {
    const emulator::CheckRequest request = checkRequest();
    host::Processes *processes = m_services.processes;
    m_system.offersOvertaken(); // the check learns the offers itself
    setChecking(true);
    askEmulator([this, processes, request, then = std::move(then)]() -> std::function<void()> {
        auto result = std::make_shared<const emulator::CheckResult>(emulator::checkConfiguration(*processes, request));
        return [this, result, then] {
            setChecking(false);
            m_system.applyOffers(result->offers);
            then(*result);
        };
    });
}

void LaunchBar::_buttoncheck(bool) {
    if (!systemChosen(true))
        return;
    if (!typedEmulatorSettled(QStringLiteral("Check")))
        return;
    // The verdict is on the form as it was pressed; a change meanwhile is not what was checked.
    checkConfiguration([this, checked = formStamp()](const emulator::CheckResult &result) {
        if (result.verdict.isEmpty()) {
            sayOfForm(QStringLiteral("The emulator accepts this configuration."), checked);
            return;
        }
        chooseOnVerdict(QStringLiteral("Verify!"), checkBoxText(result.verdict), result.verdict, {QStringLiteral("OK")},
                        0, 0);
    });
}

int LaunchBar::chooseOnVerdict(const QString &title, const QString &text, const emulator::Verdict &verdict,
                               const QStringList &buttons, int defaultIndex, int escapeIndex) {
    if (!verdict.lacksRomSets()) {
        if (buttons.size() == 1) {
            m_services.dialogs->tell(m_window, Icon::Warning, title, text);
            return 0;
        }
        return m_services.dialogs->choose(m_window, Icon::Warning, title, text, buttons, defaultIndex, escapeIndex);
    }
    const int chosen = m_services.dialogs->choose(m_window, Icon::Warning, title, text,
                                                  buttons + QStringList{QStringLiteral("Find ROM Sets...")},
                                                  defaultIndex, escapeIndex);
    if (chosen == buttons.size()) {
        m_romSets->open();
        return -1;
    }
    return chosen;
}

QString LaunchBar::checkBoxText(const emulator::Verdict &verdict) const {
    return emulator::problemsText(verdict.findings) + romSetsHint(verdict);
}

QString LaunchBar::romSetsHint(const emulator::Verdict &verdict) const {
    // Without a URL index the Install tab cannot fetch them: the dialog places the user's own files.
    if (!verdict.lacksRomSets() || install::hasUrlIndex(m_state.bxdir))
        return {};
    return QStringLiteral("\n\nYou can add your ROM files with ROM Sets...");
}

void LaunchBar::connectLaunch() {
    connect(m_ui->buttonlaunch, &QPushButton::clicked, this, &LaunchBar::_buttonLaunch);
    connect(&m_options, &OptionsTab::imageToolAsked, this, [this] { _launchtit(false); });
    connect(&m_options, &OptionsTab::logsAsked, this, [this] { _butexplogs(false); });
    connect(m_ui->buttonromsets, &QPushButton::clicked, m_romSets.get(), &RomSetsOpener::open);
}

bool LaunchBar::startChild(const host::ProcessSpec &spec) {
    QString error;
    if (m_services.processes->startDetached(spec, &error))
        return true;
    m_services.dialogs->tell(m_window, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                             QStringLiteral("Could not start ") + spec.program + QStringLiteral(": ") + error);
    return false;
}

bool LaunchBar::typedEmulatorSettled(const QString &action) {
    // The executable and the emulator folder in force change only when the settings are saved, so that a path
    // half typed starts nothing; one typed but not saved is asked about rather than passed over.
    const host::Settings typed = formSettings();
    const QString typedExecutable = typed.mexec, typedFolder = typed.mmdir;
    QStringList changed;
    if (!typedExecutable.isEmpty() && typedExecutable != inForce().mexec)
        changed << QStringLiteral("the emulator executable %1 (in force: %2)")
                       .arg(typedExecutable, inForce().mexec.isEmpty() ? QStringLiteral("none") : inForce().mexec);
    if (!typedFolder.isEmpty() && typedFolder != inForce().mmdir)
        changed << QStringLiteral("the emulator folder %1 (in force: %2)")
                       .arg(typedFolder, inForce().mmdir.isEmpty() ? QStringLiteral("none") : inForce().mmdir);
    if (changed.isEmpty())
        return true;
    const int chosen = m_services.dialogs->choose(
        m_window, Icon::Question, QStringLiteral("Verify!"),
        QStringLiteral("The %1 tab holds %2, not saved yet. %3 with the typed one? Save Settings keeps it for the "
                       "next start too.")
            .arg(settingsTabTitle(m_ui), launch::joinedAnd(changed), action),
        {QStringLiteral("Use Typed"), QStringLiteral("Keep in Force"), QStringLiteral("Cancel")}, 0, 2);
    if (chosen == 0) {
        host::Settings inForce = m_parts.settings->current();
        inForce.mexec = typedExecutable.isEmpty() ? inForce.mexec : typedExecutable;
        inForce.mmdir = typedFolder.isEmpty() ? inForce.mmdir : typedFolder;
        m_parts.settings->put(inForce);
    }
    return chosen == 0 || chosen == 1;
}

void LaunchBar::_buttonLaunch(bool) {
    // A favorite with an index outside the system list leaves no system: there is no command to start.
    if (!systemChosen(true))
        return;
    // The verdict below builds the command with the names of the MAME it starts: the form is only made ready.
    prepareForm();

    if (!typedEmulatorSettled(QStringLiteral("Launch")))
        return;
    if (!emulatorSet(QStringLiteral("Could not start the emulator")))
        return;

    // The same verdict as Check's, on the command with the names of the MAME it starts; it may stop the
    // launch before the serial bridge starts.
    checkConfiguration([this](const emulator::CheckResult &result) { launchChecked(result); });
}

void LaunchBar::launchChecked(const emulator::CheckResult &result) {
    takeCommand(result.built);

    const emulator::Verdict &verdict = result.verdict;
    if (verdict.stops()) {
        chooseOnVerdict(QStringLiteral("Error!"),
                        QStringLiteral("The emulator was not started.\n\n") + verdict.text() + romSetsHint(verdict),
                        verdict, {QStringLiteral("OK")}, 0, 0);
        return;
    }
    if (verdict.asksBeforeLaunch() &&
        chooseOnVerdict(QStringLiteral("Verify!"), checkBoxText(verdict), verdict,
                        {QStringLiteral("Launch Anyway"), QStringLiteral("Cancel")}, 1, 1) != 0)
        return;
    // Asked only for a TIPI card the command sends: one this MAME lacks connects to nothing.
    const auto &pieces = result.built.command.pieces();
    if (std::any_of(pieces.begin(), pieces.end(), [](const cmdline::Piece &piece) {
            return piece.origin().kind == cmdline::Origin::Slot && piece.origin().detail == machine::tipiCard;
        })) {
        const auto answer = m_services.dialogs->ask(
            m_window, gui::Dialogs::Icon::Information, QStringLiteral("Verify!"),
            QStringLiteral("Ensure your dedicated or emulated TIPI is booted and at login before clicking YES or "
                           "click NO to abort."),
            QMessageBox::No | QMessageBox::Yes, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }

    // The bridge serves the RS232 card: none for a card this MAME lacks.
    const auto &leftOut = result.built.leftOut;
    const bool rs232LeftOut = std::any_of(leftOut.begin(), leftOut.end(), [](const launch::LeftOutCard &card) {
        return card.card == machine::rs232Card;
    });
    if (m_parts.form.bridgeWanted && !rs232LeftOut) {
        const QString port = readForm(m_parts).bridgePort.text();
        if (port.isEmpty() || port == machine::selectItem) {
            m_services.dialogs->tell(m_window, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                     QStringLiteral("Serial bridge not configured correctly!"));
            return;
        }
        host::ProcessSpec bridge = outside::serialBridgeCall(formSettings().titdir, port);
        bridge.workingDirectory = inForce().mmdir;
        if (!startChild(bridge))
            return;
        // The emulator connects to the bridge's port at once, so the bridge must be listening by then; the
        // window stays usable meanwhile.
        m_parts.emulator->startWaits();
        QTimer::singleShot(m_services.waits->bridgeDelayMs, this, [this] {
            startEmulator();
            m_parts.emulator->startDone();
        });
        return;
    }

    startEmulator();
}

void LaunchBar::_launchtit(bool) {
    startChild(outside::imageToolCall(formSettings().titdir));
}

bool LaunchBar::startEmulator() {
    const QString programFolder = m_state.bxdir;
    if (!inForce().mmdir.isEmpty() && !QFileInfo(inForce().mmdir).isDir()) {
        m_services.dialogs->tell(m_window, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("The emulator folder %1 does not exist. Choose it on the Settings "
                                                "tab and save the settings.")
                                     .arg(inForce().mmdir));
        return false;
    }
    const QStringList arguments = startArguments(m_command);
    QString error;
    const QString log = launch::createLog(
        programFolder, logHeader(arguments, inForce().mmdir, shownArguments(m_command).join(QLatin1Char(' '))), &error,
        &m_nextLog);
    if (log.isEmpty()) {
        m_services.dialogs->tell(
            m_window, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
            host::writeFailureText(programFolder, QStringLiteral("Could not create a log file in ") + programFolder +
                                                      QStringLiteral("/logs: ") + error));
        return false;
    }

    host::ProcessSpec spec = outside::emulatorCall(arguments, inForce().mmdir, log);
    EmulatorRun run{log, readForm(m_parts).system.text(), m_command};
    live::RunningMachine *machine = liveMachine(programFolder, run, arguments, &spec);
    if (!m_running->start(spec, run, &error, machine)) {
        m_services.dialogs->tell(
            m_window, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
            withPlaceToSetEmulator(m_ui, QStringLiteral("Could not start the emulator executable %1: %2.")
                                             .arg(QDir::toNativeSeparators(spec.program), error)));
        return false;
    }
    if (machine)
        m_live->started(machine);
    m_window->statusBar()->showMessage(
        QStringLiteral("Running %1 in MAME").arg(run.systemDisplay) +
        (machine ? QString() : QStringLiteral(", without the controls: ") + m_liveError));
    return true;
}

QStringList LaunchBar::startArguments(const cmdline::Command &command) const {
    return live::withScript(launch::startedArguments(command), m_state.bxdir);
}

live::RunningMachine *LaunchBar::liveMachine(const QString &programFolder, const EmulatorRun &run,
                                             const QStringList &arguments, host::ProcessSpec *spec) {
    QString error;
    std::unique_ptr<live::Channel> channel;
    if (live::writeScript(programFolder, &error))
        channel = live::Channel::open(
            live::channelBases(m_services.host ? m_services.host->environment(QStringLiteral("XDG_RUNTIME_DIR"))
                                               : QString(),
                               programFolder),
            &error);
    if (!channel) {
        // The machine runs all the same; the script finds no channel and does nothing.
        m_liveError = error;
        return nullptr;
    }
    auto *machine = new live::RunningMachine(run.systemDisplay, std::move(channel));
    QString userScript;
    live::withScript(launch::startedArguments(m_command), programFolder, &userScript);
    spec->environment += machine->environment(userScript);
    machine->setStartedArguments(arguments);
    const QString favorite = QFileInfo(m_state.myfile).completeBaseName();
    machine->setStateName(favorite.isEmpty() ? arguments.value(1) : favorite);
    return machine;
}

void LaunchBar::emulatorEnded(const EmulatorRun &run, const host::ProcessEnd &end) {
    const bool cut = launch::markCutOutput(run.log);
    const launch::Failure failure = launch::readFailure(end, launch::readLogTail(run.log, logTailBytes).text.toUtf8());

    // What the emulator says about this setup, asked only for what the failure needs, away from the window.
    host::Processes *processes = m_services.processes;
    const QString folder = inForce().mmdir, cacheFolder = m_state.bxdir + QStringLiteral("/temp");
    askEmulator([=]() -> std::function<void()> {
        const launch::EmulatorFacts facts =
            emulator::emulatorFacts(failure, run.command, *processes, folder, cacheFolder);
        return [=] { explainEnd(run, end, failure, facts, cut); };
    });
}

void LaunchBar::explainEnd(const EmulatorRun &run, const host::ProcessEnd &end, const launch::Failure &failure,
                           const launch::EmulatorFacts &facts, bool cut) {
    launch::EmulatorFacts known = facts;
    known.urlIndex = install::hasUrlIndex(m_state.bxdir);
    const launch::Explanation e = launch::explain(failure, run.command, run.systemDisplay, known);
    m_window->statusBar()->showMessage(
        QStringLiteral("MAME ended after %1: %2%3")
            .arg(launch::durationText(end.elapsedMs), e.shortReason,
                 cut ? QStringLiteral("; the log is cut off: no room was left for MAME's output") : QString()));
    if (failure.kind == launch::FailureKind::None)
        return;

    QStringList buttons{QStringLiteral("OK"), QStringLiteral("Show Log"), QStringLiteral("Copy Details")};
    const bool romsMissing = failure.kind == launch::FailureKind::MissingFiles;
    if (romsMissing)
        buttons << QStringLiteral("Find ROM Sets...");
    // Show Log leaves the box up, so that Copy Details stays at hand while the log is read.
    const int chosen = m_services.dialogs->chooseStaying(
        m_window, gui::Dialogs::Icon::Warning, QStringLiteral("MAME Failed"), e.text, buttons, 1,
        [this, log = run.log](QWidget *box) { showLog(log, box); }, 0, 0);
    if (chosen == 2) {
        QGuiApplication::clipboard()->setText(e.details + QStringLiteral("\nLog: ") + run.log + QLatin1Char('\n'));
        m_window->statusBar()->showMessage(
            QStringLiteral("Failure details and the log's path copied to the clipboard."), 5000);
    } else if (romsMissing && chosen == 3)
        m_romSets->open();
}

void LaunchBar::connectPreview() {
    previewFollows(m_ui->centralwidget);
    connect(m_ui->buttoncopycommand, &QPushButton::clicked, this, &LaunchBar::_buttoncopycommand);
    connect(m_ui->buttonexportscript, &QPushButton::clicked, this, &LaunchBar::_buttonexportscript);
    schedulePreview();
}

void LaunchBar::previewFollows(QWidget *root) {
    // Every widget of the form can change the command; the handlers that a change runs may change others,
    // and the settings come into force on a button: all of it within one turn of the event loop. A page made
    // after the window comes in when it is made.
    // The bar's own widgets and the logs button change no command.
    const QStringList own{QStringLiteral("lineEditcommand"), QStringLiteral("buttoncopycommand"),
                          QStringLiteral("buttonexportscript"), QStringLiteral("buttonexplogs")};
    for (QComboBox *combo : root->findChildren<QComboBox *>())
        connect(combo, &QComboBox::currentTextChanged, this, &LaunchBar::schedulePreview);
    for (QLineEdit *field : root->findChildren<QLineEdit *>()) {
        if (!own.contains(field->objectName()))
            connect(field, &QLineEdit::textChanged, this, &LaunchBar::schedulePreview);
    }
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (own.contains(button->objectName()))
            continue;
        connect(button, &QAbstractButton::toggled, this, &LaunchBar::schedulePreview);
        connect(button, &QAbstractButton::clicked, this, &LaunchBar::schedulePreview);
    }
}

void LaunchBar::schedulePreview() {
    if (m_previewPending)
        return;
    m_previewPending = true;
    QMetaObject::invokeMethod(this, &LaunchBar::updatePreview, Qt::QueuedConnection);
}

void LaunchBar::updatePreview() {
    m_previewPending = false;
    forgetWhatNoLongerHolds();
    const bool chosen = systemChosen();
    const cmdline::Command command = chosen ? commandPreview().command : cmdline::Command();
    const QStringList quoted = chosen ? shownArguments(command) : QStringList();
    const QString line = quoted.join(QLatin1Char(' '));
    QLineEdit *field = m_ui->lineEditcommand;
    if (field->text() != line) {
        field->setText(line);
        field->setCursorPosition(0); // the program and the system first
        field->setToolTip(commandTip(command, quoted));
    }
    m_ui->buttoncopycommand->setEnabled(chosen);
    m_ui->buttonexportscript->setEnabled(chosen);
}

LaunchBar::FormStamp LaunchBar::formStamp() const {
    return {readForm(m_parts), inForce().mexec, formSettings().mexec};
}

void LaunchBar::sayOfForm(const QString &text, const FormStamp &said) {
    m_window->statusBar()->showMessage(text);
    m_saidOfForm = text;
    m_saidOf = said;
    forgetWhatNoLongerHolds();
}

void LaunchBar::forgetWhatNoLongerHolds() {
    // Every change of the form and of the settings in force comes through the preview.
    if (m_saidOfForm.isEmpty() || formStamp() == m_saidOf)
        return;
    if (m_window->statusBar()->currentMessage() == m_saidOfForm)
        m_window->statusBar()->clearMessage();
    m_saidOfForm.clear();
}

QStringList LaunchBar::shownArguments(const cmdline::Command &command) const {
    // Exactly what the launch starts, quoted as an exported script quotes it: a copy runs the same. The field
    // and the log show this one form.
    return launch::scriptArguments(startArguments(command), isWindows(m_state));
}

void LaunchBar::_buttoncopycommand(bool) {
    updatePreview(); // what is copied is what the form says now
    if (m_ui->lineEditcommand->text().isEmpty())
        return;
    QGuiApplication::clipboard()->setText(m_ui->lineEditcommand->text());
    m_window->statusBar()->showMessage(QStringLiteral("Command copied to the clipboard."), 5000);
}

void LaunchBar::_buttonexportscript(bool) {
    if (!systemChosen())
        return;
    const launch::BuiltCommand built = commandPreview();
    if (!emulatorSet(QStringLiteral("Could not export the script")))
        return;
    // The launch's own arguments and folder: the emulator folder, or the current one when none is set.
    const QStringList arguments = launch::startedArguments(built.command);
    const QString folder = emulatorRunFolder();
    const bool windows = isWindows(m_state);
    QString problem;
    const QByteArray text =
        windows ? launch::batchFile(arguments, folder, &problem) : launch::shellScript(arguments, folder, &problem);
    if (text.isEmpty()) {
        m_services.dialogs->tell(m_window, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not export the script: ") + problem);
        return;
    }

    // The user's own file: in the home folder, not among the program's.
    const QString suggested = QDir::homePath() + QLatin1Char('/') +
                              configuration().srom.section(QLatin1Char(' '), 0, 0) +
                              (windows ? QStringLiteral(".bat") : QStringLiteral(".sh"));
    const QString path = m_services.dialogs->getSaveFileName(m_window, QStringLiteral("Export Script"), suggested,
                                                             windows ? QStringLiteral("Batch files (*.bat *.cmd)")
                                                                     : QStringLiteral("Shell scripts (*.sh)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!host::writeWholeFile(path, text, &error)) {
        m_services.dialogs->tell(m_window, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not write the script %1: %2").arg(path, error));
        return;
    }
    if (!windows) {
        // Runnable by whoever may read it.
        QFile::Permissions mode = QFile::permissions(path);
        if (mode & QFile::ReadOwner)
            mode |= QFile::ExeOwner | QFile::ExeUser;
        if (mode & QFile::ReadGroup)
            mode |= QFile::ExeGroup;
        if (mode & QFile::ReadOther)
            mode |= QFile::ExeOther;
        if (!QFile::setPermissions(path, mode)) {
            m_services.dialogs->tell(
                m_window, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                QStringLiteral("The script %1 is written but could not be made executable.").arg(path));
            return;
        }
    }
    m_window->statusBar()->showMessage(QStringLiteral("Script written: ") + QDir::toNativeSeparators(path), 10000);
}

void LaunchBar::_butexplogs(bool) {
    showLog(QString());
}

void LaunchBar::showLog(const QString &file, QWidget *box) {
    const QString folder = m_state.bxdir + QStringLiteral("/logs");
    if (!m_logView)
        m_logView = new launch::LogView(folder, m_state.myos, m_services, m_window);
    if (!m_logView->showFile(file)) {
        delete m_logView;
        m_services.dialogs->tell(m_window, gui::Dialogs::Icon::Information, QStringLiteral("Information"),
                                 QStringLiteral("There is no log yet. Brambix writes one at each launch, into %1.")
                                     .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // Beside the window, not in front of it: the log can stay open while the form is changed and launched.
    m_logView->show();
    m_logView->raise();
    m_logView->activateWindow();
    // A box blocks every window of its own parent's but those it is the parent of: the view takes the box as
    // its window's parent while the box is up, and the main window again after.
    QWindow *view = m_logView->windowHandle();
    if (box && box->windowHandle() && view) {
        view->setTransientParent(box->windowHandle());
        connect(box, &QObject::destroyed, m_logView,
                [this, view] { view->setTransientParent(m_window->windowHandle()); });
    }
}

void LaunchBar::_combologic() {
    prepareForm();
    takeCommand(m_parts.derived.of(configuration()));
}

void LaunchBar::takeCommand(const launch::BuiltCommand &built) {
    m_command = built.command;
    std::fputs((m_command.line() + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void LaunchBar::prepareForm() {
    // What the form must change before it is read: without an RS232 card in slots 3 to 7 the print job
    // and the serial bridge have no port.
    const form::FormState state = readForm(m_parts);
    std::array<QString, 9> slotText{};
    for (int n = 2; n <= 8; ++n)
        slotText[n] = state.slot[n].text();
    if (!launch::hasRs232Card(slotText))
        m_options.closeRs232Options();
    m_options._pullcheckboxprint(); // makes the print job file
}

} // namespace gui
