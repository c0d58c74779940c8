#pragma once

#include "live/channel.h"
#include "live/report.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class QTimer;

namespace live {

// Where the script goes: the program's temp folder, the same file for every start, so the command shown
// before a launch is the command started.
QString scriptPath(const QString &programFolder);
// Writes the script whole; false with *error when it cannot.
bool writeScript(const QString &programFolder, QString *error);
// The started arguments with the script given to MAME; a user's own autoboot script among them is taken
// out into *userScript, for the script to run after its own start.
QStringList withScript(QStringList arguments, const QString &programFolder, QString *userScript = nullptr);

// How long a request waits for MAME's answer, by default: a frame or two is the rule, a state save on a slow
// disk a few seconds.
constexpr int answerLimitMs = 10000;

// One MAME started from this window, as far as its script tells: the machine it built, what its drives
// hold, and the requests on their way to it. Requests go one at a time, in order; each is answered on the
// window's thread, also when MAME ends first or does not answer in time. A reply names the request it
// answers: one that comes after its request was given up is not taken for the next.
class RunningMachine : public QObject {
    Q_OBJECT

public:
    using Answer = std::function<void(const Reply &)>;

    RunningMachine(const QString &systemName, std::unique_ptr<Channel> channel, QObject *parent = nullptr);
    ~RunningMachine() override;

    // What the start adds to MAME's environment so the script finds its channel and the user's script.
    QStringList environment(const QString &userScript) const;
    QString systemName() const { return m_systemName; }
    // The name its saved states go under: the favorite's, or the system's driver.
    QString stateName() const { return m_stateName; }
    void setStateName(const QString &name) { m_stateName = name; }
    // The arguments it was started with, for the boot check.
    QStringList startedArguments() const { return m_arguments; }
    void setStartedArguments(const QStringList &arguments) { m_arguments = arguments; }
    QString channelFolder() const { return m_channel ? m_channel->folder() : QString(); }
    // True once the script has told the machine MAME built.
    bool isReady() const { return m_ready; }
    bool hasEnded() const { return m_ended; }
    const MachineReport &machine() const { return m_machine; }

    // Past this a request is answered that MAME did not answer; a machine that never said hello fails
    // every request waiting for it.
    void setAnswerLimit(int ms) { m_answerLimitMs = ms; }

    void request(const QStringList &words, Answer answer);
    // The drive MAME names `brief` ("flop2") gets the file, or is emptied for an empty path.
    void setDrive(const QString &brief, const QString &path, Answer answer);
    // The machine's state saved in `file`, which takes the place of the one there only once whole: a full
    // disk or a failed save leaves the state saved before as it was.
    void saveState(const QString &file, Answer answer);

    // MAME has ended: what is on its way is answered so, the channel goes.
    void processEnded();

signals:
    void ready();   // machine() is the machine MAME built
    void changed(); // machine() was told anew
    void ended();

private:
    struct Pending {
        int id = 0;
        QByteArray line;
        Answer answer;
    };
    void poll();
    void sendNext();
    void answerAll(const QString &why);
    void timedOut();

    QString m_systemName, m_stateName;
    QStringList m_arguments;
    std::unique_ptr<Channel> m_channel;
    QTimer *m_poll;
    QTimer *m_limit; // runs while the first request waits: for its answer, or for the hello before it goes
    int m_answerLimitMs = answerLimitMs;
    MachineReport m_machine;
    std::deque<Pending> m_queue; // the first is on its way once sent
    bool m_sent = false;
    bool m_ready = false;
    bool m_ended = false;
    int m_nextId = 1;
};

} // namespace live
