/*
 * Puts a menu of machine controls beside the launch button and turns its picks, and changes of the
 * floppy rows, into requests to the followed machine. What the menu shows is not kept as state of
 * its own: refresh() rebuilds it from RunningEmulators and the machine's report, and tells the
 * floppy rows by signal. started() must be called for a new machine, or its reports do not lead to
 * a refresh. Answers come through callbacks that may outlive this object or the machine, so these
 * hold QPointers and check them before anything is said.
 */
#include "gui/launch_bar/live_controls.h"

#include "gui/launch_bar/running_emulators.h"
#include "live/boot_check.h"
#include "live/drives.h"
#include "live/running_machine.h"
#include "media/ti_disk.h"

#include "ui_brambix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QToolButton>

namespace gui {

namespace {

// The layout that holds `widget`, searched from `layout` down.
QBoxLayout *layoutHolding(QLayout *layout, QWidget *widget) {
    // Items that are widgets or spacers have no layout, so the recursion below arrives here with
    // null for them.
    if (!layout)
        return nullptr;
    // indexOf() sees direct items only. A holder that is not a box layout gives null, which the
    // callers take as not found.
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *found = layoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

// `what` must read on into "the running ... failed": "Resetting" and "A screenshot of" both do.
QString failed(const QString &what, live::RunningMachine &machine, const live::Reply &reply) {
    return QStringLiteral("%1 the running %2 failed: %3").arg(what, machine.systemName(), reply.error);
}

} // namespace

// The window owns the button and the button owns the menu. The menu's initializer uses m_button,
// so m_button has to stay declared before m_menu.
LiveControls::LiveControls(FormParts &parts, RunningEmulators &running)
    : FormTab(parts), m_running(running), m_button(new QToolButton(m_window)), m_menu(new QMenu(m_button)) {
    m_button->setObjectName(QStringLiteral("buttonmachine"));
    m_button->setText(QStringLiteral("&Machine"));
    m_button->setToolTip(QStringLiteral("Control the running machine: pause, reset, save or load its state, quit"));
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setMenu(m_menu);
    m_pause = m_menu->addAction(QStringLiteral("&Pause"), this, &LiveControls::togglePause);
    m_reset = m_menu->addAction(QStringLiteral("&Reset"), this, &LiveControls::reset);
    m_menu->addSeparator();
    m_save = m_menu->addAction(QStringLiteral("&Save State"), this, &LiveControls::saveState);
    m_load = m_menu->addAction(QStringLiteral("&Load State"), this, &LiveControls::loadState);
    m_screenshot = m_menu->addAction(QStringLiteral("Screens&hot"), this, &LiveControls::screenshot);
    m_menu->addSeparator();
    m_quit = m_menu->addAction(QStringLiteral("&Quit"), this, &LiveControls::quit);
    m_menu->addSeparator();
    m_follow = m_menu->addMenu(QStringLiteral("&Follow"));
    const QList<QPair<QAction *, const char *>> names{
        {m_pause, "actionmachinepause"},           {m_reset, "actionmachinereset"},
        {m_save, "actionmachinesavestate"},        {m_load, "actionmachineloadstate"},
        {m_screenshot, "actionmachinescreenshot"}, {m_quit, "actionmachinequit"}};
    for (const auto &named : names)
        named.first->setObjectName(QLatin1String(named.second));
    if (QBoxLayout *row = layoutHolding(m_window->centralWidget()->layout(), m_ui->buttonlaunch))
        row->insertWidget(row->indexOf(m_ui->buttonlaunch) + 1, m_button);
    connect(&m_running, &RunningEmulators::machinesChanged, this, &LiveControls::refresh);
    // Sets the first state of the button and menu. A signal sent from here reaches nobody, since
    // nothing can be connected to this object yet.
    refresh();
}

// Saving and loading both take their path from here with the machine's stateName(), so a load
// looks where the last save under that name went.
QString LiveControls::stateFile(const QString &name) const {
    return m_state.bxdir + QStringLiteral("/states/") + name + QStringLiteral(".sta");
}

void LiveControls::refresh() {
    live::RunningMachine *followed = m_running.followed();
    // A machine can be followed before it is ready: the button is then visible, but its actions
    // stay disabled and its report is not read.
    const bool on = followed && followed->isReady();
    // Shown only while a machine runs, so the launch row keeps its width otherwise.
    m_button->setVisible(followed != nullptr);
    for (QAction *action : {m_pause, m_reset, m_save, m_load, m_screenshot, m_quit})
        action->setEnabled(on);
    m_pause->setText(on && followed->machine().paused ? QStringLiteral("Res&ume") : QStringLiteral("&Pause"));
    // Not deleted at once: a pick is rebuilt from inside its own action's signal.
    for (QAction *old : m_follow->actions()) {
        // actions() returned a copy of the list, so taking entries out of the menu during the loop
        // is fine.
        m_follow->removeAction(old);
        old->deleteLater();
    }
    const QList<live::RunningMachine *> machines = m_running.machines();
    // With a single machine there is nothing to choose, though it is still listed.
    m_follow->setEnabled(machines.size() > 1);
    int n = 0;
    for (live::RunningMachine *machine : machines) {
        // The number tells apart two machines of the same system.
        QAction *pick = m_follow->addAction(QStringLiteral("%1 %2").arg(++n).arg(machine->systemName()));
        pick->setCheckable(true);
        pick->setChecked(machine == followed);
        QPointer<live::RunningMachine> target(machine);
        connect(pick, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            // This may run refresh() before it returns. As the old action is only deleted later,
            // this lambda and its `target` still exist for the next line.
            m_running.follow(target);
            say(QStringLiteral("The floppy rows show the drives of the running %1.").arg(target->systemName()));
        });
    }
    m_button->setToolTip(followed ? QStringLiteral("Control the running %1").arg(followed->systemName())
                                  : QStringLiteral("Control a machine once it runs"));
    // One just started keeps the rows where they are until it reports.
    if (on)
        emit followedDrives(live::floppyFiles(followed->machine()));
    else if (!followed)
        emit noneFollowed();
}

void LiveControls::say(const QString &text) {
    // Without a timeout the text stays until another message replaces it or it is cleared.
    m_window->statusBar()->showMessage(text);
}

// The boot message is about this machine even when another one is followed, while refresh() draws
// the followed one.
void LiveControls::started(live::RunningMachine *machine) {
    QPointer<live::RunningMachine> watched(machine);
    connect(machine, &live::RunningMachine::ready, this, [this, watched] {
        if (!watched)
            return;
        say(live::bootCheckText(watched->systemName(),
                                live::bootDifferences(watched->startedArguments(), watched->machine())));
        refresh();
    });
    connect(machine, &live::RunningMachine::changed, this, &LiveControls::refresh);
}

// The machine is fixed when the request is sent, so the answer names that one even if the user
// follows another meanwhile. With none followed, nothing is sent or said. `done` takes a
// reference, hence the check of `machine` before it is called.
void LiveControls::ask(const QStringList &words,
                       std::function<QString(live::RunningMachine &, const live::Reply &)> done) {
    QPointer<live::RunningMachine> machine(m_running.followed());
    if (!machine)
        return;
    QPointer<LiveControls> self(this);
    machine->request(words, [self, machine, done](const live::Reply &reply) {
        if (self && machine)
            self->say(done(*machine, reply));
    });
}

void LiveControls::floppyRowSet(int drive, const QString &path) {
    live::RunningMachine *machine = m_running.followed();
    if (!machine)
        return;
    const QString brief = live::floppyBrief(drive);
    const QString other = live::driveHolding(machine->machine(), path, brief);
    if (!other.isEmpty()) {
        // The capitals come first because the replacement is case-sensitive: flop2 becomes FLOP2,
        // then DSK2.
        say(QStringLiteral("%1 is in %2 of the running %3 already: one image goes in one drive")
                .arg(QFileInfo(path).fileName(), other.toUpper().replace(QStringLiteral("FLOP"), QStringLiteral("DSK")),
                     machine->systemName()));
        refresh(); // the row shows what the drive holds again
        return;
    }
    QPointer<LiveControls> self(this);
    // Copied now, because the callback checks only `self` and the machine may be gone when the
    // answer comes.
    const QString system = machine->systemName();
    machine->setDrive(brief, path, [self, drive, path, system, brief](const live::Reply &reply) {
        if (!self)
            return;
        if (!reply.ok) {
            // The number fills %1 first; the three strings then fill %2 to %4 in one pass, so a
            // percent sign in a file name is not taken for a place marker.
            self->say(QStringLiteral("DSK%1 of the running %2 did not take %3: %4")
                          .arg(drive)
                          .arg(system, QFileInfo(path).fileName(), reply.error));
            // Puts the row back to what the machine last reported, as the refused path is not in
            // the drive.
            self->refresh();
            return;
        }
        // The message tells what the machine reports after the change, not the path asked for. A
        // drive missing from the report counts as empty, and no disk catalog is read for it.
        const live::Image *image = reply.machine.image(brief);
        const QString held = image ? image->file : QString();
        const QString volume = held.isEmpty() ? QString() : media::readDiskCatalog(held).volumeName;
        self->say(live::driveText(drive, system, held, volume));
    });
}

void LiveControls::togglePause() {
    live::RunningMachine *machine = m_running.followed();
    // The state at the time of asking picks the command and the wording of a failure; a success is
    // worded from the reply. A paused machine is sent "resume", and a reply with paused false says
    // "running again".
    const bool paused = machine && machine->machine().paused;
    ask({paused ? QStringLiteral("resume") : QStringLiteral("pause")},
        [paused](live::RunningMachine &m, const live::Reply &r) {
            if (!r.ok)
                return failed(paused ? QStringLiteral("Resuming") : QStringLiteral("Pausing"), m, r);
            return QStringLiteral("The running %1 is %2.")
                .arg(m.systemName(), r.machine.paused ? QStringLiteral("paused") : QStringLiteral("running again"));
        });
}

void LiveControls::reset() {
    ask({QStringLiteral("reset")}, [](live::RunningMachine &m, const live::Reply &r) {
        return r.ok ? QStringLiteral("The running %1 was reset.").arg(m.systemName())
                    : failed(QStringLiteral("Resetting"), m, r);
    });
}

void LiveControls::saveState() {
    live::RunningMachine *machine = m_running.followed();
    if (!machine)
        return;
    // Worked out before the request, so that either answer can name the file.
    const QString file = stateFile(machine->stateName());
    QPointer<LiveControls> self(this);
    QPointer<live::RunningMachine> target(machine);
    machine->saveState(file, [self, target, file](const live::Reply &r) {
        if (!self || !target)
            return;
        if (!r.ok)
            self->say(QStringLiteral("Could not save the state of the running %1 in %2: %3. The state saved before "
                                     "is kept.")
                          .arg(target->systemName(), QDir::toNativeSeparators(file), r.error));
        else
            self->say(QStringLiteral("The state of the running %1 is saved in %2.")
                          .arg(target->systemName(), QDir::toNativeSeparators(file)));
    });
}

void LiveControls::loadState() {
    live::RunningMachine *machine = m_running.followed();
    if (!machine)
        return;
    const QString file = stateFile(machine->stateName());
    // Checked before asking, so a state never saved is told as such and not as a failed request.
    if (!QFileInfo(file).isFile()) {
        say(QStringLiteral("No state of the running %1 is saved yet (%2).")
                .arg(machine->systemName(), QDir::toNativeSeparators(file)));
        return;
    }
    // ask() looks up the followed machine again; nothing since the lookup above has changed it, so
    // the file belongs to the machine that gets the request.
    ask({QStringLiteral("loadstate"), file}, [file](live::RunningMachine &m, const live::Reply &r) {
        return r.ok ? QStringLiteral("The running %1 is back at the state in %2.")
                          .arg(m.systemName(), QDir::toNativeSeparators(file))
                    : failed(QStringLiteral("Loading the state of"), m, r);
    });
}

void LiveControls::screenshot() {
    // No file name is sent, so the message can name only the folder.
    ask({QStringLiteral("snapshot")}, [](live::RunningMachine &m, const live::Reply &r) {
        return r.ok
                   ? QStringLiteral("MAME saved a screenshot of the running %1 in its snap folder.").arg(m.systemName())
                   : failed(QStringLiteral("A screenshot of"), m, r);
    });
}

// The answer only changes the status bar. The button is hidden by refresh(), once RunningEmulators
// announces a change and no machine is followed.
void LiveControls::quit() {
    ask({QStringLiteral("exit")}, [](live::RunningMachine &m, const live::Reply &r) {
        return r.ok ? QStringLiteral("The running %1 is quitting.").arg(m.systemName())
                    : failed(QStringLiteral("Quitting"), m, r);
    });
}

} // namespace gui
