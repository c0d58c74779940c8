/*
 * Runs a headless MAME for tests and turns the callbacks of its channel into calls that wait. The
 * constructor opens the channel, writes the script and starts the process, whose end handler sets
 * m_ended. The waits use QTest::qWait() so that events, and with them the answers and the end
 * report, are still handled. startLiveMame() adds the retries for starts that crash.
 */
#include "support/live_mame.h"

#include "host/watched_start.h"
#include "support/stand_in_roms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <memory>
#include <utility>

namespace testing {

namespace {
// Headless MAME 0.251 ends with signal 11 before its first frame in about half of its starts on stand-in
// ROMs, with or without a script (0.276 and 0.289 do not): such a start is made again, up to 20 times.
constexpr int startAttempts = 20;
} // namespace

LiveMame::LiveMame(const QString &mame, const QString &folder, const QStringList &machine) : m_folder(folder) {
    QString error;
    QDir().mkpath(folder + "/temp");
    // Opened before the start because the process gets the channel's details through its
    // environment.
    std::unique_ptr<live::Channel> channel = live::Channel::open({folder + "/temp"}, &error);
    if (!channel)
        qFatal("no channel: %s", qPrintable(error));
    if (!live::writeScript(folder, &error))
        qFatal("no script: %s", qPrintable(error));
    m_machine = std::make_unique<live::RunningMachine>("TI-99/4A", std::move(channel));
    arguments = live::withScript(machine, folder);
    host::ProcessSpec spec;
    spec.program = mame;
    // mid(1) drops the program's name at the front of the command; spec.program takes its place.
    spec.arguments = arguments.mid(1) + QStringList{"-rompath", folder + "/roms", "-video", "none", "-sound", "none"};
    spec.workingDirectory = folder;
    spec.outputFile = folder + "/log.txt";
    spec.errorToOutputFile = true;
    const QProcessEnvironment headless = headlessMame(folder + "/roms/.home");
    for (const char *name : {"HOME", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"})
        spec.environment << QString(name) + "=" + headless.value(name);
    spec.environment += m_machine->environment(QString());
    // The end is recorded before the machine is told, so whatever processEnded() sets off already
    // finds ended() true. The handler writes to this object, which is one reason the destructor
    // waits for it.
    if (!host::startWatchedProcess(
            spec, m_machine.get(),
            [this](const host::ProcessEnd &end) {
                m_ended = true;
                m_end = end;
                m_machine->processEnded();
            },
            &error))
        qFatal("MAME did not start: %s", qPrintable(error));
}

// Asks for an exit and allows 15 seconds, then sends KILL and waits until 30 seconds on the same
// clock, so at most 15 more.
LiveMame::~LiveMame() {
    if (!m_ended && m_machine->isReady())
        m_machine->request({"exit"}, nullptr);
    QElapsedTimer clock;
    clock.start();
    while (!m_ended && clock.elapsed() < 15000)
        QTest::qWait(20);
    // A number of 0 or below would make kill() signal a whole group of processes, and 1 is the
    // system's first process.
    if (!m_ended && m_machine->machine().pid > 1) {
        ::kill(pid_t(m_machine->machine().pid), SIGKILL);
        while (!m_ended && clock.elapsed() < 30000)
            QTest::qWait(20);
    }
}

// Gives up early once the process has ended, so a crashed start does not cost the full patience.
bool LiveMame::waitReady() {
    QElapsedTimer clock;
    clock.start();
    while (!m_machine->isReady() && !m_ended && clock.elapsed() < mamePatienceMs)
        QTest::qWait(10);
    return m_machine->isReady();
}

// Looks at how the process ended, not when, so it speaks of the start only after waitReady() has
// returned false. For a signalled end, exitCode holds the signal's number.
bool LiveMame::crashedAtStart() const {
    return m_ended && m_end.signalled && m_end.exitCode == SIGSEGV;
}

// When time runs out the caller gets a default-constructed Reply; the flag that tells the two
// cases apart stays in here.
live::Reply LiveMame::answerOf(const std::function<void(live::RunningMachine::Answer)> &send) {
    // Shared with the answer, which may come after this has given up waiting.
    auto answer = std::make_shared<std::pair<bool, live::Reply>>();
    send([answer](const live::Reply &r) { *answer = {true, r}; });
    QElapsedTimer clock;
    clock.start();
    while (!answer->first && clock.elapsed() < mamePatienceMs)
        QTest::qWait(1);
    return answer->second;
}

live::Reply LiveMame::ask(const QStringList &words) {
    return answerOf([&](live::RunningMachine::Answer a) { m_machine->request(words, std::move(a)); });
}

live::Reply LiveMame::setDrive(const QString &brief, const QString &path) {
    return answerOf([&](live::RunningMachine::Answer a) { m_machine->setDrive(brief, path, std::move(a)); });
}

live::Reply LiveMame::saveState(const QString &file) {
    return answerOf([&](live::RunningMachine::Answer a) { m_machine->saveState(file, std::move(a)); });
}

// The callback holds its own share of the answer, so it may arrive after the caller has let go.
// The caller must keep events running to see the flag set.
void LiveMame::send(const QStringList &words, std::shared_ptr<std::pair<bool, live::Reply>> answer) {
    m_machine->request(words, [answer](const live::Reply &r) { *answer = {true, r}; });
}

void LiveMame::kill() {
    const pid_t pid = pid_t(m_machine->machine().pid);
    if (m_ended || pid <= 1)
        return;
    ::kill(pid, SIGTERM);
    QElapsedTimer clock;
    clock.start();
    while (!m_ended && clock.elapsed() < 3000)
        QTest::qWait(10);
    // Tested again so that KILL does not go to a process already reported as ended.
    if (!m_ended)
        ::kill(pid, SIGKILL);
    while (!m_ended && clock.elapsed() < mamePatienceMs)
        QTest::qWait(10);
}

QString LiveMame::log() const {
    QFile file(m_folder + "/log.txt");
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// Only an end by signal 11 is tried again; a timeout or another kind of end gives up at once. Each
// failed run is destroyed before the next starts, so two never share the folder.
std::unique_ptr<LiveMame> startLiveMame(const QString &mame, const QString &folder, const QStringList &machine) {
    for (int attempt = 1; attempt <= startAttempts; ++attempt) {
        auto run = std::make_unique<LiveMame>(mame, folder, machine);
        if (run->waitReady())
            return run;
        if (!run->crashedAtStart() || attempt == startAttempts) {
            qWarning().noquote() << "MAME did not report its machine:" << run->log();
            return nullptr;
        }
        qInfo("MAME's start %d ended with signal 11 before its first frame", attempt);
    }
    return nullptr;
}

} // namespace testing
