/*
 * Runs the conversation with a started MAME: requests wait in a queue and go out through the
 * channel one at a time. Nothing is sent before the hello report arrives; from then on sendNext
 * writes the front request, poll picks up its reply, and timedOut gives up on it. The front entry
 * stays in the queue while m_sent is true, and is taken out before its answer is called, so an
 * answer may itself make a new request. m_machine holds the latest report accepted.
 */
#include "live/running_machine.h"

#include "host/files.h"
#include "live/script_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

namespace live {

namespace {
// Often enough that a chosen disk reaches the drive within a few frames; only while something is awaited.
constexpr int pollMs = 5;
const QString autobootOption = QStringLiteral("-autoboot_script");
} // namespace

QString scriptPath(const QString &programFolder) {
    return programFolder + QStringLiteral("/temp/brambix-live.lua");
}

bool writeScript(const QString &programFolder, QString *error) {
    const QString path = scriptPath(programFolder);
    // QSaveFile does not make missing folders, so the temp folder has to exist before the open.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    const QByteArray text(scriptText);
    // Only commit puts the new text under the real name; after a failure before it, an earlier
    // script stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

// Replaces the user's autoboot script by this program's and hands the user's path back, for
// environment to pass on. *userScript is left untouched when the arguments name none.
QStringList withScript(QStringList arguments, const QString &programFolder, QString *userScript) {
    const int given = arguments.indexOf(autobootOption);
    if (given >= 0 && given + 1 < arguments.size()) {
        if (userScript)
            *userScript = arguments[given + 1];
        // The value goes first: with the option at 2 and its value at 3, removing 2 first would
        // move the value to 2.
        arguments.removeAt(given + 1);
        arguments.removeAt(given);
    }
    return arguments << autobootOption << scriptPath(programFolder);
}

RunningMachine::RunningMachine(const QString &systemName, std::unique_ptr<Channel> channel, QObject *parent)
    : QObject(parent), m_systemName(systemName), m_channel(std::move(channel)), m_poll(new QTimer(this)),
      m_limit(new QTimer(this)) {
    m_poll->setInterval(pollMs);
    connect(m_poll, &QTimer::timeout, this, &RunningMachine::poll);
    m_limit->setSingleShot(true);
    connect(m_limit, &QTimer::timeout, this, &RunningMachine::timedOut);
    m_poll->start(); // until the script says hello
}

// Destroying the channel removes its folder. Requests still queued are dropped without their
// answers being called.
RunningMachine::~RunningMachine() = default;

QStringList RunningMachine::environment(const QString &userScript) const {
    QStringList entries{QStringLiteral("BRAMBIX_LIVE=") + channelFolder()};
    if (!userScript.isEmpty())
        entries << QStringLiteral("BRAMBIX_USER_SCRIPT=") + userScript;
    return entries;
}

// After the end the answer is called before this returns, so a caller must be ready for that.
void RunningMachine::request(const QStringList &words, Answer answer) {
    if (m_ended || !m_channel) {
        Reply reply;
        reply.error = QStringLiteral("MAME has ended");
        if (answer)
            answer(reply);
        return;
    }
    Pending pending;
    pending.id = m_nextId++;
    QStringList fields{QString::number(pending.id)};
    for (const QString &word : words) {
        QString flat = word;
        // Tabs separate the fields and a line end closes the request, so neither may occur inside
        // a word.
        flat.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        fields << flat;
    }
    pending.line = fields.join(QLatin1Char('\t')).toUtf8() + '\n';
    pending.answer = std::move(answer);
    m_queue.push_back(std::move(pending));
    // Before the hello the limit runs from the first waiting request, and later ones share it.
    // Once ready, sendNext starts it anew for each request written.
    if (!m_ready && m_queue.size() == 1)
        m_limit->start(m_answerLimitMs);
    sendNext();
}

void RunningMachine::setDrive(const QString &brief, const QString &path, Answer answer) {
    const Image *image = m_machine.image(brief);
    if (m_ready && !image) {
        Reply reply;
        reply.error = QStringLiteral("the running machine has no drive %1").arg(brief);
        if (answer)
            answer(reply);
        return;
    }
    // Before the first report the tag is not known yet: the brief name is looked up when it is sent.
    const QString tag = image ? image->tag : brief;
    request(path.isEmpty() ? QStringList{QStringLiteral("unload"), tag}
                           : QStringList{QStringLiteral("load"), tag, QFileInfo(path).absoluteFilePath()},
            std::move(answer));
}

// MAME writes to a scratch file beside the target, which replaces the target only after an ok, so
// an earlier state survives a failed or timed-out save. The lambda holds copies, as it runs long
// after this returns.
void RunningMachine::saveState(const QString &file, Answer answer) {
    const QString scratch = file + QStringLiteral(".new");
    QDir().mkpath(QFileInfo(file).path());
    request({QStringLiteral("savestate"), scratch}, [file, scratch, answer](const Reply &reply) {
        Reply saved = reply;
        QString why;
        if (saved.ok && !host::replaceFile(scratch, file, &why)) {
            saved.ok = false;
            saved.error = QStringLiteral("it could not be put in place: ") + why;
        }
        if (!saved.ok)
            QFile::remove(scratch);
        if (answer)
            answer(saved);
    });
}

void RunningMachine::sendNext() {
    if (!m_ready || m_sent || m_queue.empty() || !m_channel)
        return;
    Pending &next = m_queue.front();
    // A drive named before the first report gets its tag now.
    QList<QByteArray> fields = next.line.chopped(1).split('\t');
    // Field 0 is the number, 1 the command and 2 its target. A savestate path is left alone: it
    // ends in ".new", and isName allows no dot in a drive's name. A name the machine does not have
    // goes out as it is.
    if (fields.size() >= 3 && !fields[2].startsWith(':'))
        if (const Image *image = m_machine.image(QString::fromUtf8(fields[2]))) {
            fields[2] = image->tag.toUtf8();
            next.line = fields.join('\t') + '\n';
        }
    QString error;
    if (!m_channel->putRequest(next.line, &error)) {
        Pending failed = std::move(next);
        m_queue.pop_front();
        Reply reply;
        reply.id = failed.id;
        reply.error = QStringLiteral("could not write the request: ") + error;
        if (failed.answer)
            failed.answer(reply);
        // If the failed answer has already led to another request being sent, m_sent makes this
        // call return at once.
        sendNext();
        return;
    }
    m_sent = true;
    m_poll->start();
    m_limit->start(m_answerLimitMs);
}

void RunningMachine::poll() {
    if (!m_channel)
        return;
    QByteArray data;
    if (!m_ready) {
        if (!m_channel->take(QStringLiteral("hello"), &data))
            return;
        Reply hello;
        QString why;
        if (!readReply(data, &hello, &why) || !hello.hello) {
            // Not the script's: nothing can be trusted of this channel any more.
            m_poll->stop();
            answerAll(QStringLiteral("the running machine's report was unreadable (%1)").arg(why));
            m_channel.reset();
            return;
        }
        m_machine = hello.machine;
        // Set before the signal, so a slot connected to ready() can make requests that are sent at
        // once, behind those already waiting.
        m_ready = true;
        m_poll->stop();
        m_limit->stop();
        emit ready();
        sendNext();
        return;
    }
    if (!m_channel->take(QStringLiteral("reply"), &data))
        return;
    Reply reply;
    QString why;
    const bool read = readReply(data, &reply, &why);
    // m_sent is tested before front(), as the queue may be empty when nothing is out. If request 4
    // timed out and 5 is out, a reply numbered 4 updates the machine and 5 is still waited for.
    if (read && (reply.hello || !m_sent || reply.id != m_queue.front().id)) {
        // The late answer to a request given up on: what it says of the machine is true, but it answers no
        // request waiting now.
        if (!reply.hello && reply.id < m_nextId) {
            m_machine = reply.machine;
            emit changed();
        }
        return;
    }
    if (!m_sent)
        return;
    Pending done = std::move(m_queue.front());
    m_queue.pop_front();
    m_sent = false;
    m_poll->stop();
    m_limit->stop();
    // An unreadable reply counts as the answer to the request that is out, and the machine stays
    // as last reported.
    if (!read) {
        reply = Reply();
        reply.id = done.id;
        reply.error = QStringLiteral("the running machine's answer was unreadable (%1)").arg(why);
    } else {
        // Updated before the answer is called, so the caller already sees the machine as it is
        // after its request.
        m_machine = reply.machine;
    }
    if (done.answer)
        done.answer(reply);
    if (read)
        emit changed();
    sendNext();
}

void RunningMachine::timedOut() {
    const QString why =
        QStringLiteral("MAME did not answer in %1 seconds; the machine may be paused in its menu or hung")
            .arg(m_answerLimitMs / 1000.0);
    // Polling goes on here, so a late hello still makes the machine ready. The queue is empty by
    // then, and the next request starts the limit again.
    if (!m_ready) {
        answerAll(why);
        return;
    }
    if (!m_sent || m_queue.empty() || !m_channel)
        return;
    // Not left for MAME to act on later, when nobody waits for it any more.
    m_channel->withdrawRequest();
    Pending given = std::move(m_queue.front());
    m_queue.pop_front();
    m_sent = false;
    // A late answer waits in the folder until the next request is out, and is passed over then.
    m_poll->stop();
    Reply reply;
    reply.id = given.id;
    reply.error = why;
    if (given.answer)
        given.answer(reply);
    sendNext();
}

void RunningMachine::answerAll(const QString &why) {
    std::deque<Pending> queue;
    // The answers run over a local queue: one that makes a new request adds to m_queue and does
    // not disturb this loop.
    queue.swap(m_queue);
    m_sent = false;
    m_limit->stop();
    for (Pending &pending : queue) {
        Reply reply;
        reply.id = pending.id;
        reply.error = why;
        if (pending.answer)
            pending.answer(reply);
    }
}

void RunningMachine::processEnded() {
    if (m_ended)
        return;
    // A reply written just before the end still counts.
    if (m_sent)
        poll();
    // Set before the answers are called, so a request made from one of them is refused at once and
    // not queued for a MAME that is gone.
    m_ended = true;
    m_poll->stop();
    answerAll(QStringLiteral("MAME ended before it answered"));
    m_channel.reset();
    emit ended();
}

} // namespace live
