/*
 * Exchanges whole files with a running MAME through a folder that belongs to one run. channelBases
 * lists where such a folder may be made, Channel::open makes it in the first place that works, and
 * the object then writes a file named request and reads other files by name. The object holds
 * nothing but the folder's path, so what is pending is told by the files on disk alone.
 */
#include "live/channel.h"

#include "live/report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

namespace live {

QStringList channelBases(const QString &runtimeFolder, const QString &programFolder) {
    QStringList bases;
#ifdef Q_OS_UNIX
    // Any permission bit for group or others rules the folder out: mode 0700 passes, while 0750
    // leaves 050 after the mask and is skipped.
    struct stat info;
    // Only a runtime folder that is the user's own and closed to others keeps the channel private.
    if (!runtimeFolder.isEmpty() && ::stat(QFile::encodeName(runtimeFolder).constData(), &info) == 0 &&
        S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0)
        bases << runtimeFolder;
#else
    Q_UNUSED(runtimeFolder);
#endif
    bases << programFolder + QStringLiteral("/temp");
    return bases;
}

std::unique_ptr<Channel> Channel::open(const QStringList &bases, QString *error) {
    QString reason = QStringLiteral("no folder for it");
    for (const QString &base : bases) {
#ifdef Q_OS_UNIX
        // mkdtemp makes the folder with the user's access alone, under a name nobody could take first.
        QByteArray name = QFile::encodeName(base + QStringLiteral("/brambix-live-XXXXXX"));
        if (::mkdtemp(name.data()))
            return std::unique_ptr<Channel>(new Channel(QFile::decodeName(name)));
        reason = QFile::decodeName(name) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
#else
        QDir dir(base);
        // mkdir also fails when the name exists, so a folder left by an earlier run with the same
        // process number just moves on to the next number.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name =
                QStringLiteral("brambix-live-%1-%2").arg(QCoreApplication::applicationPid()).arg(attempt);
            if (dir.mkdir(name))
                return std::unique_ptr<Channel>(new Channel(dir.filePath(name)));
        }
        reason = QStringLiteral("could not make a folder in ") + base;
#endif
    }
    if (error)
        *error = reason;
    return nullptr;
}

Channel::~Channel() {
    // Deletes everything below the folder; the private constructor is reached only from open, with
    // a folder it has just made.
    QDir(m_folder).removeRecursively();
}

bool Channel::putRequest(const QByteArray &line, QString *error) {
    // Whole by the rename; not synced to the disk, as nothing of it must outlive the run, and a sync would
    // cost a frame or more.
    QFile scratch(m_folder + QStringLiteral("/request.part"));
    // The flush belongs to the check: a write error held back by buffering must show before the
    // rename makes the request visible.
    if (!scratch.open(QIODevice::WriteOnly | QIODevice::Truncate) || scratch.write(line) != line.size() ||
        !scratch.flush()) {
        if (error)
            *error = scratch.errorString();
        scratch.remove();
        return false;
    }
    scratch.close();
    if (std::rename(QFile::encodeName(scratch.fileName()).constData(),
                    QFile::encodeName(m_folder + QStringLiteral("/request")).constData()) != 0) {
        // errno is read before the scratch file is removed, as that call may change it.
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        scratch.remove();
        return false;
    }
    return true;
}

bool Channel::hasRequest() const {
    return QFileInfo::exists(m_folder + QStringLiteral("/request"));
}

void Channel::withdrawRequest() {
    QFile::remove(m_folder + QStringLiteral("/request"));
}

// Reads at most one byte over maxReplyBytes, 262145 in all, which is enough for readReply to
// refuse the data as too long.
bool Channel::take(const QString &name, QByteArray *data) {
    QFile file(m_folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *data = file.read(maxReplyBytes + 1);
    file.close();
    file.remove();
    return true;
}

} // namespace live
