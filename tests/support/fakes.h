#pragma once

// Test doubles for the program's seams, and a fixture that runs the real start-up of a fresh Main in a
// temporary program folder.

#include "gui/dialogs/dialogs.h"
#include "gui/launch_bar/launch_bar.h"
#include "gui/tabs/favorites_tab.h"
#include "gui/tabs/hard_disks_tab.h"
#include "gui/tabs/hd_tools_tab.h"
#include "gui/tabs/install_tab.h"
#include "gui/tabs/media_tab.h"
#include "gui/tabs/options_tab.h"
#include "gui/tabs/settings_tab.h"
#include "gui/tabs/system_tab.h"
#include "gui/window/main_window.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QQueue>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace testing {

// Records every box and dialog; answers from queues. A question (more than an OK button) with no answer
// queued, or an answer left unused, is a problem that problems() reports.
class FakeDialogs : public gui::Dialogs {
public:
    struct Box {
        Icon icon;
        QString title, text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QStringList choices = {}; // the button texts of choose()
        int stayIndex = -1;       // of chooseStaying(): the button that acts without closing the box
    };
    struct FileDialog {
        QString kind; // "open", "open files", "save" or "folder"
        QString title, dir;
        QString filter;                // of an open or a save dialog
        bool confirmOverwrite = false; // of a save dialog: the chooser itself asks about an existing file
    };

    QList<Box> boxes;
    QList<FileDialog> fileDialogs;
    QList<QPair<QString, QString>> textDialogs; // title, label
    QStringList textStarts;                     // the text each began with
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<std::optional<QString>> textAnswers; // nullopt: cancelled
    QQueue<QString> fileAnswers;                // empty: cancelled
    QQueue<int> choiceAnswers;                  // index of the button, -1: closed; in turn, for every click
    QStringList unexpected;

    QMessageBox::StandardButton ask(QWidget *, Icon icon, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
    bool getText(QWidget *, const QString &title, const QString &label, QString *text) override;
    QString getOpenFileName(QWidget *, const QString &title, const QString &dir,
                            const QString &filter = QString()) override;
    // Answers from `fileAnswers` too: the files of one answer on lines of their own.
    QStringList getOpenFileNames(QWidget *, const QString &title, const QString &dir,
                                 const QString &filter = QString()) override;
    QString getSaveFileName(QWidget *, const QString &title, const QString &dir, const QString &filter,
                            bool confirmOverwrite = true) override;
    QString getExistingDirectory(QWidget *, const QString &title, const QString &dir) override;
    int choose(QWidget *, Icon icon, const QString &title, const QString &text, const QStringList &buttons,
               int defaultIndex = 0, int escapeIndex = -1) override;
    // Each answer that is the staying button runs the action with no box (null) and takes the next answer.
    int chooseStaying(QWidget *parent, Icon icon, const QString &title, const QString &text, const QStringList &buttons,
                      int stayIndex, const std::function<void(QWidget *box)> &stay, int defaultIndex = 0,
                      int escapeIndex = -1) override;

    // Empty when every question had an answer and every queued answer was used.
    QStringList problems() const;
    void clear();
};

class FakeProcesses : public host::Processes {
public:
    struct Call {
        host::ProcessSpec spec;
        bool detached; // not waited for (started detached or watched)
        bool watched = false;
    };
    QList<Call> calls;
    // The end handlers of watched starts not yet ended, in start order (without forward).
    QList<QPair<QPointer<QObject>, host::EndHandler>> running;
    // When set, the calls really run through this after being recorded.
    host::Processes *forward = nullptr;
    // When set (and no forward), answers waited runs whose cancel flag is not raised.
    std::function<host::ProcessResult(const host::ProcessSpec &)> onRun;
    // Programs whose start fails, with this reason.
    QMap<QString, QString> failingPrograms;

    bool startDetached(const host::ProcessSpec &spec, QString *error) override;
    // Safe from several threads at once, as the emulator's questions are asked.
    host::ProcessResult run(const host::ProcessSpec &spec, int msecs = -1) override;
    bool startWatched(const host::ProcessSpec &spec, QObject *context, host::EndHandler ended, QString *error) override;
    // Ends the running watched process `index` (of `running`) as the real one would report it.
    void end(int index, int exitCode, bool signalled = false, qint64 elapsedMs = 100);
    // `calls` emptied, and a copy of it, while the emulator's thread may still be recording a question.
    void clearCalls();
    QList<Call> callsNow() const;

private:
    mutable QMutex m_runs; // around `calls`, which the emulator's thread appends to
};

class FakeSerialPorts : public host::SerialPorts {
public:
    QStringList ports;
    QStringList portNames() override { return ports; }
};

class FakeHost : public host::HostInfo {
public:
    QString system = QStringLiteral("Linux"), machine = QStringLiteral("x86_64"), processor = QStringLiteral("x86_64");
    QMap<QString, QString> env;
    QString systemName() override { return system; }
    QString machineType() override { return machine; }
    QString processorDescription() override { return processor; }
    QString environment(const QString &name) override { return env.value(name); }
    void setEnvironment(const QString &name, const QString &value) override { env[name] = value; }
};

// A program folder in a temporary directory, made the working folder while the fixture lives, with a
// Main wired to the doubles. start() runs the real start-up.
// The tab pages the window makes on first show, made now.
void makePages(Main &window);

// One setting of the window's settings in force changed, as a load or a save puts them; the file is not written.
void putInForce(Main &window, QString host::Settings::*setting, const QString &value);

class TestProgram {
public:
    TestProgram();
    ~TestProgram();

    // Creates the window (fakes in place) and runs the real start-up.
    Main &start();
    // Creates the window without start-up (for tests of the constructor alone).
    Main &create();

    // Makes the tab page of this object name current, as a click on its tab does: a page made on first use is
    // made now.
    void showTab(const QString &page) const;

    QString path(const QString &relative = QString()) const;
    bool writeFile(const QString &relative, const QByteArray &data) const;
    QByteArray readFile(const QString &relative) const;

    // The window's widget of this name; a page the window makes on first show is made for it.
    template <class W> W *widget(const QString &name) const {
        W *found = window->findChild<W *>(name);
        if (!found) {
            makePages(*window);
            found = window->findChild<W *>(name);
        }
        if (!found)
            qFatal("no widget %s of the expected kind", qPrintable(name));
        return found;
    }

    QTemporaryDir folder;
    FakeDialogs dialogs;
    FakeProcesses processes;
    FakeSerialPorts serialPorts;
    FakeHost host;
    gui::Services services;
    gui::Waits waits; // what the window waits for; a test shortens them at any time
    std::unique_ptr<Main> window;
    QList<int> installProgress; // every progress value the last installation showed, in order

private:
    QString m_oldWorkingFolder;
};

} // namespace testing
