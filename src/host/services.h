#pragma once

// The program's windows onto the host: child processes, the serial-port list, the host's facts and the
// network are reached only through these, so tests can answer and record.

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QObject;

namespace install {
class Network;
}

namespace host {

// What a waited run keeps of each output stream at most. Generous for MAME: a TI system's -listxml is about
// 150 KB, its widest listing (-listxml of every system, never asked) about 250 MB.
constexpr qint64 defaultOutputLimit = qint64(64) << 20;

struct ProcessSpec {
    QString program;
    QStringList arguments;
    QString workingDirectory;       // empty: the process's current folder
    QString outputFile;             // empty: standard output is not redirected (waited runs capture it)
    bool errorToOutputFile = false; // standard error into outputFile as well
    // A waited run whose standard output or error grows past this is ended, its output cut there.
    qint64 outputLimit = defaultOutputLimit;
    // A waited run ends its process group as soon as this is raised (from any thread).
    const std::atomic_bool *cancel = nullptr;
    QStringList environment = {}; // "NAME=value" entries over the program's own environment
};

struct ProcessResult {
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorString;    // why it could not be started
    bool outputCut = false; // ended for passing the spec's output limit: the output is not all of it
    bool cancelled = false; // ended through ProcessSpec::cancel
};

// How a watched process ended.
struct ProcessEnd {
    bool signalled = false; // ended by a signal, whose number `exitCode` then holds
    int exitCode = 0;
    qint64 elapsedMs = 0; // from the start to the end
};
using EndHandler = std::function<void(const ProcessEnd &)>;

class Processes {
public:
    virtual ~Processes() = default;
    // Starts and forgets; false (with the reason) when the program could not be started at all.
    virtual bool startDetached(const ProcessSpec &spec, QString *error) = 0;
    // Starts and waits for the end; msecs < 0 waits without limit.
    virtual ProcessResult run(const ProcessSpec &spec, int msecs = -1) = 0;
    // Starts without waiting, in a session of its own, so the process outlives the program; `ended` runs on
    // the GUI thread when it ends, unless `context` is gone by then. False (with the reason) when it could not
    // be started at all.
    virtual bool startWatched(const ProcessSpec &spec, QObject *context, EndHandler ended, QString *error) = 0;
};

class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    // Device names of the host's serial ports, in the lister's order, symbolic links left out.
    virtual QStringList portNames() = 0;
};

class HostInfo {
public:
    virtual ~HostInfo() = default;
    virtual QString systemName() = 0;           // "Windows", "Linux", "Darwin" ...
    virtual QString machineType() = 0;          // x86_64, armv7l, arm64, AMD64 ...
    virtual QString processorDescription() = 0; // Windows: processor identifier; elsewhere the machine type
    virtual QString environment(const QString &name) = 0;
    virtual void setEnvironment(const QString &name, const QString &value) = 0;
};

// Borrowed pointers; whoever is handed them never owns them.
struct Services {
    Processes *processes = nullptr;
    SerialPorts *serialPorts = nullptr;
    HostInfo *host = nullptr;
    install::Network *network = nullptr;
};

// The real implementations, created once for the program's life; the network is the installer's own
// (install::networkOnFirstUse()), left null here.
Services realServices();

} // namespace host
