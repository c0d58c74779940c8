/*
 * Carries the launch bar's clicks through to a running emulator. Small handlers keep option
 * fragments in m_state, and formSnapshot() joins that state with the widgets' values into one
 * plain record, from which both the preview and the real command are built. A launch goes through
 * _buttonLaunch(), which lets _combologic() adjust the form and build the command, then waits for
 * the check and continues in launchChecked(). There the checked state and command replace the
 * earlier ones before the serial bridge and the emulator are started. A step that refuses or fails
 * returns early, so the later ones never run.
 */
#include "gui/main_window.h"
#include "gui/radio_pair.h"
#include "host/files.h"
#include "launch/args.h"
#include "launch/builder.h"
#include "launch/job_files.h"
#include "machine/catalogue.h"
#include "outside/emulator.h"
#include "outside/tiimagetool.h"
#include "ui_brambix.h"

#include <QDir>
#include <QTimer>

#include <cstdio>

// The check box and the key list are wired to change signals, which also fire when code sets them;
// _combologic() relies on this when it unticks the serial bridge. The radio buttons use clicked,
// which setChecked() does not emit, so code that sets them must update the state itself.
void Main::connectLaunch() {
    connect(m_ui->buttonlaunch, &QPushButton::clicked, this, &Main::_buttonLaunch);
    connect(m_ui->checkboxsb, &QCheckBox::stateChanged, this, &Main::_getserial_ports);
    connect(m_ui->buttonlaunchtit, &QPushButton::clicked, this, &Main::_launchtit);
    connect(m_ui->buttonexplogs, &QPushButton::clicked, this, &Main::_butexplogs);
    connect(m_ui->combouikey, &QComboBox::currentTextChanged, this, &Main::_pulluikey);
    connect(m_ui->radiobuttonemukb, &QRadioButton::clicked, this, &Main::_pullkbtype);
    connect(m_ui->radiobuttonnatkb, &QRadioButton::clicked, this, &Main::_pullkbtype);
    connect(m_ui->radiobuttonfullscreen, &QRadioButton::clicked, this, &Main::_pullscrmode);
    connect(m_ui->radiobuttonwindowed, &QRadioButton::clicked, this, &Main::_pullscrmode);
}

// False means the user has already seen the reason in a box, so callers just return or ignore it.
bool Main::startChild(const host::ProcessSpec &spec) {
    QString error;
    if (m_services.processes->startDetached(spec, &error))
        return true;
    m_services.dialogs->tell(this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                             QStringLiteral("Could not start ") + spec.program + QStringLiteral(": ") + error);
    return false;
}

void Main::_buttonLaunch(bool) {
    // A favorite with an index outside the system list leaves no system: there is no command to start.
    if (launch::commandGroupOf(m_ui->comborom->currentText()) == launch::CommandGroup::None) {
        m_services.dialogs->tell(this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Choose a system first."));
        return;
    }
    // A reference, not a copy: _combologic() assigns the built state to m_state, so the executable
    // test further down reads the value after the build.
    LaunchState &s = m_state;
    ++s.x;
    _combologic();

    for (int n = 3; n <= 6; ++n) {
        if (m_slot[n]->currentText() != machine::tipiCard)
            continue;
        const auto answer = m_services.dialogs->ask(
            this, gui::Dialogs::Icon::Information, QStringLiteral("Verify!"),
            QStringLiteral("Ensure your dedicated or emulated TIPI is booted and at login before clicking YES or "
                           "click NO to abort."),
            QMessageBox::No | QMessageBox::Yes, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        // One answer covers the launch, even with the card in more than one of these slots.
        break;
    }

    // Without an executable the command would start with the driver name as its program.
    if (s.mexec.trimmed().isEmpty()) {
        m_services.dialogs->tell(this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not start the emulator: no emulator executable is set."));
        return;
    }

    // The same verdict as Check's, on the command with the names of the MAME it starts; it may stop the
    // launch before the serial bridge starts.
    checkConfiguration([this](const emulator::CheckResult &result) { launchChecked(result); });
}

// Second half of a launch, run once the verdict is there. Each return before startEmulator()
// leaves the emulator unstarted.
void Main::launchChecked(const emulator::CheckResult &result) {
    LaunchState &s = m_state;
    // State and command are taken from the same result, so what is printed and started is what the
    // verdict was given on, not what _combologic() built before the check.
    s = result.built.state;
    m_command = result.built.command;
    std::fputs((s.cmd + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    // Output to a pipe or file is buffered; flushing makes the command appear before the emulator
    // starts.
    std::fflush(stdout);

    const emulator::Verdict &verdict = result.verdict;
    if (verdict.stops()) {
        m_services.dialogs->tell(this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("The emulator was not started.\n\n") + verdict.text());
        return;
    }
    if (verdict.asksBeforeLaunch()) {
        const int choice = m_services.dialogs->choose(
            this, gui::Dialogs::Icon::Warning, QStringLiteral("Verify!"), checkBoxText(verdict),
            {QStringLiteral("Launch Anyway"), QStringLiteral("Cancel")}, 1, 1);
        // The answer is the button's index: 0 is Launch Anyway, and any other value ends the
        // launch.
        if (choice != 0)
            return;
    }

    if (s.sbe == QLatin1String("1")) {
        const QString port = m_ui->combosb->currentText();
        // _getserial_ports() puts the placeholder first in the list, so it is still the current
        // text when no port was chosen; an emptied list gives an empty text.
        if (port.isEmpty() || port == machine::selectItem) {
            m_services.dialogs->tell(this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                     QStringLiteral("Serial bridge not configured correctly!"));
            return;
        }
        host::ProcessSpec bridge = outside::serialBridgeCall(m_ui->lineEdittit->text(), port);
        bridge.workingDirectory = s.mmdir;
        // Without its bridge the emulator is not started; startChild() has told the user.
        if (!startChild(bridge))
            return;
        // The emulator connects to the bridge's port at once, so the bridge must be listening by then; the
        // window stays usable meanwhile.
        ++m_startsWaiting;
        // With the window as context, the call is dropped if the window is destroyed during the
        // delay. The count goes down only after startEmulator() returns and before the signal, so
        // a listener finds this start no longer counted.
        QTimer::singleShot(bridgeDelayMs, this, [this] {
            startEmulator();
            --m_startsWaiting;
            emit emulatorAnswered();
        });
        return;
    }

    startEmulator();
}

// The one place where the form is read for a command. It returns copies and changes nothing, so
// the builder needs no widgets. Array indices are the numbers used on the form: slots 2 to 8,
// cartridges and floppies from 1; lower elements keep their defaults.
launch::FormSnapshot Main::formSnapshot() const {
    launch::FormSnapshot f;
    f.state = m_state;
    for (int n = 2; n <= 8; ++n)
        f.slotCard[n] = m_slot[n]->currentText();
    f.tipiThisComputer = m_ui->radiobuttonlh->isChecked();
    f.tipiNamedHost = m_ui->radiobuttonrpi->isChecked();
    f.tipiHost = m_ui->lineEdittipihost->text();
    f.tipiStep = m_tipiStep;
    f.printJobChecked = m_ui->checkbox_print->isChecked();
    f.printJob = m_printJob;
    f.offers = m_offers;

    launch::GeneralForm &g = f.general;
    g.system = m_ui->comborom->currentText();
    g.uiKey = m_ui->combouikey->currentText();
    g.emulatedKeyboard = m_ui->radiobuttonemukb->isChecked();
    g.fullscreen = m_ui->radiobuttonfullscreen->isChecked();
    g.windowed = m_ui->radiobuttonwindowed->isChecked();
    g.serialBridge = m_ui->checkboxsb->isChecked();
    g.cartMode = m_ui->combocart->currentText();
    for (int n = 1; n <= 4; ++n)
        g.cartField[n] = m_cartEdit[n]->text();
    g.cartFolder = m_ui->lineEditcartdir->text();
    g.joystick = m_ui->combojoy->currentText();
    g.mouse = m_ui->combomouse->currentText();

    f.floppy.diskFolder = m_ui->lineEditdiskdir->text();
    f.floppy.hexbusFloppy = m_ui->checkBoxhexbusfloppy->isChecked();
    for (int n = 1; n <= 4; ++n) {
        f.floppy.type[n] = m_dskType[n]->currentText();
        f.floppy.image[n] = m_dskImage[n]->text();
    }

    // Copied from slotCard, so the slot loop above must have run first.
    f.disks.slot7Card = f.slotCard[7];
    f.disks.slot8Card = f.slotCard[8];
    for (int n = 1; n <= 2; ++n)
        f.disks.ide[n] = m_ideEdit[n]->text();
    for (int n = 1; n <= 3; ++n)
        f.disks.hfdc[n] = m_hdEdit[n]->text();
    // SCSI ids count from 0, unlike the drives above.
    for (int id = 0; id <= 6; ++id)
        f.disks.scsi[id] = m_scsiEdit[id]->text();
    return f;
}

// Works on its own snapshot and leaves m_state, m_command and the disk as they are, so it can run
// on every change of the form.
launch::BuiltCommand Main::commandPreview() const {
    launch::FormSnapshot form = formSnapshot();
    // The print job the launch would make; the file itself is made only by the launch.
    form.printJob =
        form.printJobChecked ? launch::nextPrintJobPath(m_state.bxdir + QStringLiteral("/print_output")) : QString();
    return launch::buildCommand(form);
}

void Main::_combologic() {
    // What the form must change before it is read: without an RS232 card in slots 3 to 7 the print job
    // and the serial bridge have no port.
    std::array<QString, 9> slotText{};
    // Nine elements make index 8 valid; 0 and 1 stay empty.
    for (int n = 2; n <= 8; ++n)
        slotText[n] = m_slot[n]->currentText();
    if (!launch::hasRs232Card(slotText)) {
        // Unticked before _pullcheckboxprint() reads the box; otherwise a job file would be made
        // for a printer port that is not there.
        m_ui->checkbox_print->setChecked(false);
        m_ui->checkbox_print->setEnabled(false);
        m_ui->checkboxsb->setChecked(false); // its handler empties the port list
    }
    _hdimagelogic();
    // Must come before the snapshot below, which picks up the m_printJob set here.
    _pullcheckboxprint(); // makes the print job file

    const launch::BuiltCommand built = launch::buildCommand(formSnapshot());
    m_state = built.state;
    m_command = built.command;
    std::fputs((m_state.cmd + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void Main::_pullcheckboxprint() {
    const QString folder = m_state.bxdir + QStringLiteral("/print_output");
    QDir().mkpath(folder);
    // Both values are cleared first, so an unticked box or a failed write leaves no job from an
    // earlier launch behind.
    m_state.printfile.clear();
    m_printJob.clear();
    if (!m_ui->checkbox_print->isChecked())
        return;
    const QString job = launch::nextPrintJobPath(folder);
    QString error;
    // Writes an empty file. A folder that mkpath() could not make shows up here as a write error,
    // and the caller carries on without a print job.
    if (!host::writeWholeFile(job, QByteArray(), &error)) {
        m_services.dialogs->tell(this, gui::Dialogs::Icon::Warning, QStringLiteral("Error!"),
                                 QStringLiteral("Could not create the print job file ") + job + QStringLiteral(": ") +
                                     error);
        return;
    }
    m_printJob = job;
    // The fragment brings its own leading blank, as " -window" does, so it can directly follow
    // other options.
    m_state.printfile = QStringLiteral(" -parl ") + launch::quoted(job);
}

void Main::_getserial_ports(int) {
    if (m_ui->checkboxsb->isChecked()) {
        m_state.sbe = QStringLiteral("1");
        // The placeholder goes in before the ports and so becomes the current item of the empty
        // list. With ports A and B the list reads placeholder, A, B. Unticking clears it, so
        // ticking again does not double the entries.
        m_ui->combosb->addItem(machine::selectItem);
        m_ui->combosb->setEnabled(true);
        m_ui->combosb->addItems(m_services.serialPorts->portNames());
    } else {
        m_ui->combosb->clear();
        m_ui->combosb->setEnabled(false);
        m_state.sbe = QStringLiteral("0");
    }
}

void Main::_launchtit(bool) {
    startChild(outside::imageToolCall(m_ui->lineEdittit->text()));
}

void Main::_pulluikey(const QString &) {
    const QString option = launch::uiKeyOption(m_ui->combouikey->currentText());
    // A text that yields no option keeps the previous one.
    if (!option.isEmpty())
        m_state.uikey = option;
}

// Only keeps the two buttons exclusive; the choice itself is read from the emulated keyboard
// button in formSnapshot().
void Main::_pullkbtype(bool) {
    if (m_ui->radiobuttonemukb->isChecked())
        gui::setRadioChecked(m_ui->radiobuttonnatkb, false);
    if (m_ui->radiobuttonnatkb->isChecked())
        gui::setRadioChecked(m_ui->radiobuttonemukb, false);
}

// Unlike the keyboard pair, this one also stores its option: full screen means no option at all,
// windowed means " -window". With neither button checked the former value stays.
void Main::_pullscrmode(bool) {
    if (m_ui->radiobuttonfullscreen->isChecked()) {
        gui::setRadioChecked(m_ui->radiobuttonwindowed, false);
        m_state.win.clear();
    }
    if (m_ui->radiobuttonwindowed->isChecked()) {
        gui::setRadioChecked(m_ui->radiobuttonfullscreen, false);
        m_state.win = QStringLiteral(" -window");
    }
}
