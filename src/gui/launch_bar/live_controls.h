#pragma once

#include "gui/shared/form_parts.h"

#include <QString>

class QAction;
class QMenu;
class QToolButton;

namespace live {
class RunningMachine;
struct Reply;
} // namespace live

namespace gui {

class RunningEmulators;

// The running machine beside Launch: a menu of its controls (Pause/Resume, Reset, Save State, Load State,
// Screenshot, Quit) and of the machines to follow; the floppy rows' changes sent to the followed one. It
// only renders the running machine and sends it requests; every answer is said in the status bar.
class LiveControls : public FormTab {
    Q_OBJECT

public:
    LiveControls(FormParts &parts, RunningEmulators &running);

    // A machine just started: once it reports, the status bar says whether it is the form's machine.
    void started(live::RunningMachine *machine);
    // The user set floppy row `drive` to `path` (empty: cleared): the followed machine's drive follows.
    void floppyRowSet(int drive, const QString &path);

    void togglePause();
    void reset();
    void saveState();
    void loadState();
    void screenshot();
    void quit();

    // Where a state of this name is kept, in the program folder.
    QString stateFile(const QString &name) const;

signals:
    // The floppy rows show what the followed machine's drives hold ([0] DSK1's file, empty for none), told
    // anew whenever that machine or its report changes.
    void followedDrives(const QStringList &files);
    // No machine is followed any more: the rows are the form's again.
    void noneFollowed();

private:
    void refresh();
    void say(const QString &text);
    // Sends `words` to the followed machine; `done` turns the answer into the status line.
    void ask(const QStringList &words, std::function<QString(live::RunningMachine &, const live::Reply &)> done);

    RunningEmulators &m_running;
    QToolButton *m_button;
    QMenu *m_menu;
    QMenu *m_follow;
    QAction *m_pause, *m_reset, *m_save, *m_load, *m_screenshot, *m_quit;
};

} // namespace gui
