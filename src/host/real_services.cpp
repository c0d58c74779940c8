#include "host/services.h"
#include "host/watched_start.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPortInfo>
#include <QSysInfo>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/utsname.h>
#include <unistd.h>
#endif

namespace host {
namespace {

// A waited run in a process group of its own: a wrapper script that does not exec leaves its children in the
// group, and ending the group at a time-out or an output limit ends them too.
class GroupProcess : public QProcess {
public:
    void endAll() {
#ifndef Q_OS_WIN
        if (processId() > 0)
            ::kill(-pid_t(processId()), SIGKILL);
#endif
        kill();
        waitForFinished(-1);
    }

protected:
#ifndef Q_OS_WIN
    void setupChildProcess() override {
        ::setpgid(0, 0);
    }
#endif
};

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
    if (!spec.environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : spec.environment)
            environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(environment);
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
        const auto collect = [&] {
            result.standardOutput += process.readAllStandardOutput();
            result.standardError += process.readAllStandardError();
            return result.standardOutput.size() > spec.outputLimit || result.standardError.size() > spec.outputLimit;
        };
        const auto cancelled = [&] { return spec.cancel && spec.cancel->load(); };
        while (process.state() != QProcess::NotRunning) {
            if (cancelled()) {
                result.cancelled = true;
                break;
            }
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
        if (process.state() != QProcess::NotRunning)
            process.endAll();
        if (collect())
            result.outputCut = true;
        if (result.outputCut) {
            result.standardOutput.truncate(int(qMin<qint64>(result.standardOutput.size(), spec.outputLimit)));
            result.standardError.truncate(int(qMin<qint64>(result.standardError.size(), spec.outputLimit)));
        }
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
        return qEnvironmentVariable(name.toLocal8Bit().constData());
    }
    void setEnvironment(const QString &name, const QString &value) override {
        qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
    }
};

} // namespace

Services realServices() {
    static QtProcesses processes;
    static QtSerialPorts serialPorts;
    static QtHostInfo host;
    Services services;
    services.processes = &processes;
    services.serialPorts = &serialPorts;
    services.host = &host;
    return services;
}

} // namespace host
