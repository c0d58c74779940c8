#pragma once

#include "cmdline/piece.h"
#include "emulator/verdict.h"
#include "gui/launch_bar/running_emulators.h"
#include "gui/shared/form_parts.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace launch {
struct EmulatorFacts;
struct Failure;
class LogView;
} // namespace launch

namespace live {
class RunningMachine;
}

namespace gui {

class LiveControls;
class OptionsTab;
class RomSetsOpener;
class SystemTab;

// The launch bar under the tabs: Check, Launch, the command preview with Copy and Export, the logs; and the
// emulators it started, watched to their end.
class LaunchBar : public FormTab {
    Q_OBJECT

public:
    LaunchBar(FormParts &parts, SystemTab &system, OptionsTab &options);
    ~LaunchBar() override;
    // The preview follows every field and Check is wired once all the tabs have wired theirs.
    void connectLater();
    // The command follows the widgets under `root`, a page made after the window.
    void previewFollows(QWidget *root);

    void _buttonLaunch(bool checked);
    void _buttoncheck(bool checked);
    // What the form must change before it is read (the print job and the serial bridge need an RS232 card),
    // then the command built from it.
    void _combologic();
    void _launchtit(bool checked);
    void _butexplogs(bool checked);
    void _buttoncopycommand(bool checked);
    void _buttonexportscript(bool checked);
    void updatePreview(); // the command field shows the command of the form as it is
    // Starts a program without waiting for it; one that cannot be started is reported in an "Error!" box.
    bool startChild(const host::ProcessSpec &spec);
    // The command the last launch built.
    const cmdline::Command &lastCommand() const { return m_command; }
    // After the verdict on a launch: its box, then the serial bridge and the emulator unless it stops there.
    void launchChecked(const emulator::CheckResult &result);
    // The log view on this log, the newest when empty; the box saying there is none yet when there is none.
    // Opened from a box (`box`), the view stays usable beside it while the box is up.
    void showLog(const QString &file, QWidget *box = nullptr);

    // Starts the emulator of the last built command, watched, with its log; false after telling the user why.
    bool startEmulator();
    // The emulator of a launch ended: the status bar says so, a failure is explained in a box.
    void emulatorEnded(const EmulatorRun &run, const host::ProcessEnd &end);
    // Its status line and failure box, once the emulator has been asked what the failure needs.
    void explainEnd(const EmulatorRun &run, const host::ProcessEnd &end, const launch::Failure &failure,
                    const launch::EmulatorFacts &facts, bool cut);
    int runningEmulators() const { return m_running->count(); }
    RunningEmulators &running() { return *m_running; }
    LiveControls &liveControls() { return *m_live; }
    // What a launch of this command starts: its arguments with the script that lets the window talk to the
    // running machine.
    QStringList startArguments(const cmdline::Command &command) const;
    // The ROM Sets dialog on the form's configuration.
    RomSetsOpener &romSets() { return *m_romSets; }
    // Schedules one preview update at the next event-loop turn for every change before it.
    void schedulePreview();

private:
    void connectLaunch();
    void connectPreview();
    void connectEmulator();
    // The verdict on the form as it is now, handed to `then` on the window's thread; the window stays usable
    // meanwhile.
    void checkConfiguration(std::function<void(const emulator::CheckResult &)> then);
    void setChecking(bool on);
    QString checkBoxText(const emulator::Verdict &verdict) const;
    // An executable or emulator folder typed on the Settings tab but not in force: asked whether `action` uses
    // it; false when cancelled.
    bool typedEmulatorSettled(const QString &action);
    // The quoted arguments the command field and the log show.
    QStringList shownArguments(const cmdline::Command &command) const;
    // A box on the verdict with `buttons`, and "Find ROM Sets..." after them when sets are missing, which
    // opens the ROM Sets dialog; the index of the button chosen among `buttons`, else -1.
    int chooseOnVerdict(const QString &title, const QString &text, const emulator::Verdict &verdict,
                        const QStringList &buttons, int defaultIndex, int escapeIndex);
    // The closing line of a box that names missing ROM sets; empty when none is missing.
    QString romSetsHint(const emulator::Verdict &verdict) const;
    void prepareForm();                                  // the print job and serial bridge without their card
    void takeCommand(const launch::BuiltCommand &built); // the command of the next start, printed
    // The form and the executable, in force and in its field, as a message about them holds them.
    struct FormStamp {
        form::FormState form;
        QString executable, executableField;
        auto tie() const { return std::tie(form, executable, executableField); }
        bool operator==(const FormStamp &o) const { return tie() == o.tie(); }
    };
    FormStamp formStamp() const;
    // `text` in the status bar while the form stays `said`: its next change takes it away.
    void sayOfForm(const QString &text, const FormStamp &said);
    void forgetWhatNoLongerHolds();
    // The running machine of this start, its channel in the spec's environment; null (the reason in
    // m_liveError) when it has none.
    live::RunningMachine *liveMachine(const QString &programFolder, const EmulatorRun &run,
                                      const QStringList &arguments, host::ProcessSpec *spec);

    SystemTab &m_system;
    OptionsTab &m_options;
    RunningEmulators *m_running; // a child of the window: the emulators' ends are told while it is there
    int m_nextLog = 0;           // the number of the next log file, 0 until the logs folder was looked at
    cmdline::Command m_command;
    int m_checksRunning = 0;
    QString m_liveError;
    bool m_previewPending = false;
    QPointer<launch::LogView> m_logView;
    std::unique_ptr<RomSetsOpener> m_romSets;
    QString m_saidOfForm; // the status bar's message about the form `m_saidOf`, empty for none
    FormStamp m_saidOf;
    std::unique_ptr<LiveControls> m_live;
};

} // namespace gui
