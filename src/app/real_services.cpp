/*
 * Implements the program's service interfaces with Qt and the operating system: message boxes and
 * file dialogs, child processes, serial ports, host facts and network transfers. realServices()
 * hands out pointers to one static object per interface, so its callers share them. A process is
 * started detached or run to its end with its output collected, both set up by prepare(); a
 * watched start goes to startWatchedProcess() on Unix and becomes a detached one elsewhere.
 */
#include "app/services.h"
#include "app/watched_start.h"
#include "install/network.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QProcess>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSysInfo>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/utsname.h>
#include <unistd.h>
#endif

namespace app {
namespace {

// A waited run in a process group of its own: a wrapper script that does not exec leaves its children in the
// group, and ending the group at a time-out or an output limit ends them too.
class GroupProcess : public QProcess {
public:
    void endAll() {
#ifndef Q_OS_WIN
        // A negative id addresses the whole group. The check matters: with id 0, kill() would
        // signal this program's own group.
        if (processId() > 0)
            ::kill(-pid_t(processId()), SIGKILL);
#endif
        // Reaches the child where there is no group to signal, then waits without limit, so that
        // its state, exit code and last output are final when run() reads them.
        kill();
        waitForFinished(-1);
    }

protected:
#ifndef Q_OS_WIN
    // Runs in the child between fork and exec, where only async-signal-safe calls are allowed. The
    // new group takes the child's process id as its own id, which is why endAll() can negate
    // processId().
    void setupChildProcess() override {
        ::setpgid(0, 0);
    }
#endif
};

class QtDialogs : public Dialogs {
public:
    QMessageBox::StandardButton ask(QWidget *parent, Icon icon, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override {
        QMessageBox box(iconOf(icon), title, text, buttons, parent);
        box.setTextFormat(Qt::AutoText);
        box.setDefaultButton(defaultButton);
        box.exec();
        auto *clicked = box.clickedButton();
        return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
    }
    // On a cancelled dialog *text is overwritten too, so the return value is what tells a cancel
    // from an empty answer.
    bool getText(QWidget *parent, const QString &title, const QString &label, QString *text) override {
        bool ok = false;
        *text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
        return ok;
    }
    QString getOpenFileName(QWidget *parent, const QString &title, const QString &dir) override {
        return QFileDialog::getOpenFileName(parent, title, dir);
    }
    QString getSaveFileName(QWidget *parent, const QString &title, const QString &dir, const QString &filter) override {
        return QFileDialog::getSaveFileName(parent, title, dir, filter);
    }
    QString getExistingDirectory(QWidget *parent, const QString &title, const QString &dir) override {
        return QFileDialog::getExistingDirectory(parent, title, dir);
    }
    int choose(QWidget *parent, Icon icon, const QString &title, const QString &text, const QStringList &buttons,
               int defaultIndex, int escapeIndex) override {
        QMessageBox box(iconOf(icon), title, text, QMessageBox::NoButton, parent);
        return runChoice(box, buttons, defaultIndex, escapeIndex, -1, {});
    }
    int chooseStaying(QWidget *parent, Icon icon, const QString &title, const QString &text, const QStringList &buttons,
                      int stayIndex, const std::function<void(QWidget *)> &stay, int defaultIndex,
                      int escapeIndex) override {
        QMessageBox box(iconOf(icon), title, text, QMessageBox::NoButton, parent);
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        return runChoice(box, buttons, defaultIndex, escapeIndex, stayIndex, stay);
    }

private:
    // Adds the buttons and runs the box; the index of the button that closed it, or -1.
    static int runChoice(QMessageBox &box, const QStringList &buttons, int defaultIndex, int escapeIndex, int stayIndex,
                         const std::function<void(QWidget *)> &stay) {
        QList<QAbstractButton *> added;
        for (const QString &label : buttons)
            added << box.addButton(label, QMessageBox::ActionRole);
        if (defaultIndex >= 0 && defaultIndex < added.size())
            box.setDefaultButton(qobject_cast<QPushButton *>(added[defaultIndex]));
        // Several buttons of ActionRole give Qt no escape button to find by itself, so an index
        // out of range, such as -1, leaves the Escape key without effect.
        if (escapeIndex >= 0 && escapeIndex < added.size())
            box.setEscapeButton(added[escapeIndex]);
        if (stayIndex >= 0 && stayIndex < added.size()) {
            // The box closes on the button's click signal; without that connection the button only acts.
            QAbstractButton *staying = added[stayIndex];
            // Has to come after addButton(), which makes the connections removed here. The box
            // then no longer records this button as clicked, so the result is the index of another
            // button or -1.
            QObject::disconnect(staying, &QAbstractButton::clicked, nullptr, nullptr);
            // Capturing by reference holds because exec() below returns before box or stay goes
            // away.
            QObject::connect(staying, &QAbstractButton::clicked, &box, [&box, &stay] { stay(&box); });
        }
        box.exec();
        return added.indexOf(box.clickedButton());
    }
    // The enum's numeric value is the table index, so the table must follow the order of Icon's
    // values, and a new value needs an entry here.
    static QMessageBox::Icon iconOf(Icon icon) {
        static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Question};
        return icons[static_cast<int>(icon)];
    }
};

// Without an output file both streams stay on pipes, which is where run() collects them. With one,
// standard output goes to the file and run() returns none of it; errors still come through the
// pipe unless errorToOutputFile is set.
void prepare(QProcess &process, const ProcessSpec &spec) {
    process.setProgram(spec.program);
    process.setArguments(spec.arguments);
    if (!spec.workingDirectory.isEmpty())
        process.setWorkingDirectory(spec.workingDirectory);
    if (!spec.outputFile.isEmpty()) {
        // Append: the caller has already created (or emptied) the file, and both streams share it.
        process.setStandardOutputFile(spec.outputFile, QIODevice::Append);
        if (spec.errorToOutputFile)
            process.setStandardErrorFile(spec.outputFile, QIODevice::Append);
    }
}

class QtProcesses : public Processes {
public:
    bool startDetached(const ProcessSpec &spec, QString *error) override {
        QProcess process;
        prepare(process, spec);
        if (process.startDetached())
            return true;
        if (error)
            *error = process.errorString();
        return false;
    }
    // A negative msecs means no time limit. A time-out sets no flag of its own: the child is
    // killed and normally shows as crashed, with cancelled left unset.
    ProcessResult run(const ProcessSpec &spec, int msecs) override {
        ProcessResult result;
        GroupProcess process;
        prepare(process, spec);
        process.start();
        if (!process.waitForStarted(-1)) {
            result.errorString = process.errorString();
            return result;
        }
        result.started = true;
        // Take the output as it comes, so a child that prints without end is ended at the limit rather than
        // filling memory. A short wait between looks bounds how far past the limit the buffers grow.
        QElapsedTimer clock;
        clock.start();
        // Empties both pipes on each call and tells whether either stream is over the limit. With
        // a limit of 1000, exactly 1000 bytes pass, while 1001 count as cut and are shortened to
        // 1000 below.
        const auto collect = [&] {
            result.standardOutput += process.readAllStandardOutput();
            result.standardError += process.readAllStandardError();
            return result.standardOutput.size() > spec.outputLimit || result.standardError.size() > spec.outputLimit;
        };
        // The flag is optional and is polled once a round, so a cancel is noticed after the
        // current short waits.
        const auto cancelled = [&] { return spec.cancel && spec.cancel->load(); };
        while (process.state() != QProcess::NotRunning) {
            if (cancelled()) {
                result.cancelled = true;
                break;
            }
            // Never waits past the deadline: with msecs 1000 and 990 elapsed, the wait is 10 ms;
            // at 1000 nothing is left and the loop ends.
            const qint64 left = msecs < 0 ? 20 : qMin<qint64>(20, msecs - clock.elapsed());
            if (left <= 0)
                break;
            // It returns at once when the child has closed its standard output; the error output may still come.
            if (!process.waitForReadyRead(int(left)) && process.state() != QProcess::NotRunning)
                process.waitForFinished(int(left));
            if (collect()) {
                result.outputCut = true;
                break;
            }
        }
        // A cancel, a time-out and an output limit all leave the loop with the child possibly
        // still running, and end it here.
        if (process.state() != QProcess::NotRunning)
            process.endAll();
        // Picks up what arrived after the last look in the loop; without it the tail of the output
        // would be lost. This can also cut a child that ended by itself.
        if (collect())
            result.outputCut = true;
        if (result.outputCut) {
            result.standardOutput.truncate(int(qMin<qint64>(result.standardOutput.size(), spec.outputLimit)));
            result.standardError.truncate(int(qMin<qint64>(result.standardError.size(), spec.outputLimit)));
        }
        // Read only now that the process has ended; the exit code means something only when it did
        // not crash.
        result.crashed = process.exitStatus() == QProcess::CrashExit;
        result.exitCode = process.exitCode();
        if (result.crashed)
            result.errorString = process.errorString();
        return result;
    }
    bool startWatched(const ProcessSpec &spec, QObject *context, EndHandler ended, QString *error) override {
#ifdef Q_OS_UNIX
        return startWatchedProcess(spec, context, std::move(ended), error);
#else
        // The end of a detached process is not reported here.
        Q_UNUSED(context);
        // The handler is dropped uncalled, so a true result here does not promise a later call to
        // ended.
        return startDetached(spec, error);
#endif
    }
};

class QtSerialPorts : public SerialPorts {
public:
    QStringList portNames() override {
        QStringList names;
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
            names << info.portName();
#else
            // Uses the full device path, such as /dev/ttyUSB0, and leaves out symbolic links,
            // which are only further names for a device.
            if (!QFileInfo(info.systemLocation()).isSymLink())
                names << info.systemLocation();
#endif
        }
        return names;
    }
};

class QtHostInfo : public HostInfo {
public:
    QString systemName() override {
#ifdef Q_OS_WIN
        return QStringLiteral("Windows");
#else
        struct utsname u;
        // Gives the kernel's name, for example "Linux" or "Darwin", and an empty string when
        // uname() fails.
        return uname(&u) == 0 ? QString::fromLocal8Bit(u.sysname) : QString();
#endif
    }
    QString machineType() override {
#ifdef Q_OS_WIN
        return environment(QStringLiteral("PROCESSOR_ARCHITECTURE"));
#else
        struct utsname u;
        return uname(&u) == 0 ? QString::fromLocal8Bit(u.machine) : QString();
#endif
    }
    QString processorDescription() override {
#ifdef Q_OS_WIN
        return environment(QStringLiteral("PROCESSOR_IDENTIFIER"));
#else
        return machineType();
#endif
    }
    QString environment(const QString &name) override {
        // An unset variable gives a null string, so isEmpty() does not tell it from one set to
        // nothing.
        return qEnvironmentVariable(name.toLocal8Bit().constData());
    }
    // Changes this process's own environment, which children started later inherit by default.
    void setEnvironment(const QString &name, const QString &value) override {
        qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
    }
};

// The network library starts with the first transfer, not with the window.
class NetworkOnFirstUse : public install::Network {
public:
    install::Reply get(const QString &url, const install::Options &options) override {
        return install::realNetwork().get(url, options);
    }
    install::Reply download(const QString &url, const QString &filePath, const install::Options &options) override {
        return install::realNetwork().download(url, filePath, options);
    }
};

} // namespace

// The objects are made on the first call and stay owned here: the returned struct may be copied,
// but its pointers must not be deleted.
Services realServices() {
    static QtDialogs dialogs;
    static QtProcesses processes;
    static QtSerialPorts serialPorts;
    static QtHostInfo host;
    static NetworkOnFirstUse network;
    Services services;
    services.dialogs = &dialogs;
    services.processes = &processes;
    services.serialPorts = &serialPorts;
    services.host = &host;
    services.network = &network;
    return services;
}

} // namespace app
