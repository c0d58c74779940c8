#include "host/regular_file.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace host {

OpenFailure openRegularFile(QFile &file, const QString &path, QString *reason) {
    const auto fail = [reason](OpenFailure failure, const QString &why) {
        if (reason)
            *reason = why;
        return failure;
    };
#ifdef Q_OS_UNIX
    // Without O_NONBLOCK the open of a fifo waits for a writer; a regular file reads the same either way.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return fail(error == ENOENT || error == ENOTDIR ? OpenFailure::Missing : OpenFailure::Unreadable,
                    qt_error_string(error));
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(OpenFailure::NotRegular, QStringLiteral("not a regular file"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(OpenFailure::Unreadable, file.errorString());
    }
    return OpenFailure::None;
#else
    // No fifos to fear here; the look and the open are as close as the system allows.
    const QFileInfo info(path);
    if (!info.exists())
        return fail(OpenFailure::Missing, QStringLiteral("not there"));
    if (!info.isFile())
        return fail(OpenFailure::NotRegular, QStringLiteral("not a regular file"));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(OpenFailure::Unreadable, file.errorString());
    return OpenFailure::None;
#endif
}

} // namespace host
