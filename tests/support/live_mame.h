#pragma once

// A real MAME started as the launch starts it, with the channel to its running machine, on stand-in ROMs in
// `<folder>/roms`, headless. Ended through the channel, or by its process number with KILL when it does not
// heed that.

#include "host/services.h"
#include "live/running_machine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace testing {

// A bound for MAME's own steps, many seconds: a 2-core machine under load starts a machine slowly.
constexpr int mamePatienceMs = 60000;

class LiveMame {
public:
    // `machine` is the command: the program's name first, then the system and its options.
    LiveMame(const QString &mame, const QString &folder, const QStringList &machine);
    ~LiveMame();
    LiveMame(const LiveMame &) = delete;
    LiveMame &operator=(const LiveMame &) = delete;

    bool waitReady();
    // Ended by signal 11 before the script said hello.
    bool crashedAtStart() const;
    // Sends a request, sets a drive or saves the state, and waits for the answer.
    live::Reply ask(const QStringList &words);
    live::Reply setDrive(const QString &brief, const QString &path);
    live::Reply saveState(const QString &file);
    // Sends `words` without waiting; the answer lands in *answer, its flag set.
    void send(const QStringList &words, std::shared_ptr<std::pair<bool, live::Reply>> answer);
    // Ended by its process number: TERM, then KILL after a grace.
    void kill();
    QString log() const;
    live::RunningMachine &machine() { return *m_machine; }
    bool ended() const { return m_ended; }
    QStringList arguments; // as started, the script's among them

private:
    live::Reply answerOf(const std::function<void(live::RunningMachine::Answer)> &send);
    QString m_folder;
    std::unique_ptr<live::RunningMachine> m_machine;
    bool m_ended = false;
    host::ProcessEnd m_end;
};

// A machine running with its channel; null after a warning with MAME's log.
std::unique_ptr<LiveMame> startLiveMame(const QString &mame, const QString &folder, const QStringList &machine);

} // namespace testing
