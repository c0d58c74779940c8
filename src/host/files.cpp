/*
 * Opens, reads and writes files for the program and prepares paths and XML text for them. Reading
 * runs through openRegular(), whose failure kinds openRegularFile() turns into sentences and on
 * which readRegularFile() puts a size limit. A relative path from outside becomes a list of
 * checked parts in safeRelativeParts(), the form writeNewFileBelow() takes. writeWholeFile(),
 * writeWholeFiles() and, on Unix, writeNewFileBelow() fill a scratch file in the target's own
 * folder first and give it the final name only once its data are written. No state is kept between
 * calls; failures come back as a return value with a text through a pointer.
 */
#include "host/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace host {

std::filesystem::path nativePath(const QString &path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString fromNativePath(const std::filesystem::path &path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(path.string().c_str());
#endif
}

bool replaceFile(const QString &from, const QString &to, QString *error) {
    std::error_code code;
    // The overload with an error code reports a failed rename through code instead of throwing, so
    // callers only have to look at the result.
    std::filesystem::rename(nativePath(from), nativePath(to), code);
    if (code && error)
        *error = QString::fromLocal8Bit(code.message().c_str());
    return !code;
}

OpenFailure openRegular(QFile &file, const QString &path, QString *reason) {
    const auto fail = [reason](OpenFailure failure, const QString &why) {
        if (reason)
            *reason = why;
        return failure;
    };
#ifdef Q_OS_UNIX
    // Non-blocking, so that opening a fifo does not wait for a writer; the kind is then the descriptor's own.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Kept at once, because the calls that build the message may change errno.
        const int error = errno;
        return fail(error == ENOENT ? OpenFailure::Missing : OpenFailure::Unreadable, qt_error_string(error));
    }
    struct stat status {};
    // Asks the open descriptor, not the path, so the answer holds for the very file that is read
    // afterwards.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(OpenFailure::NotRegular, QStringLiteral("not a regular file"));
    }
    // O_NONBLOCK was wanted for the open alone and is taken off again, with the other flags kept.
    // AutoCloseHandle makes the QFile the owner of the descriptor; until that open succeeds,
    // closing it is this function's duty.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString why = file.errorString();
        ::close(fd);
        return fail(OpenFailure::Unreadable, why);
    }
    return OpenFailure::None;
#else
    // Without descriptor calls the kind is asked by path before the open, and the QFile gets its
    // name only once both checks have passed.
    const QFileInfo info(path);
    if (!info.exists())
        return fail(OpenFailure::Missing, QStringLiteral("not there"));
    if (!info.isFile())
        return fail(OpenFailure::NotRegular, QStringLiteral("not a regular file"));
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? OpenFailure::None : fail(OpenFailure::Unreadable, file.errorString());
#endif
}

// error must not be null here, unlike the reason of openRegular(): each failure writes to it.
bool openRegularFile(QFile &file, const QString &path, QString *error) {
    QString reason;
    switch (openRegular(file, path, &reason)) {
    case OpenFailure::None:
        return true;
    case OpenFailure::Missing:
        *error = QStringLiteral("%1 does not exist.").arg(path);
        return false;
    case OpenFailure::NotRegular:
        *error = QStringLiteral("%1 is no regular file.").arg(path);
        return false;
    case OpenFailure::Unreadable:
        *error = QStringLiteral("%1 could not be read: %2").arg(path, reason);
        return false;
    }
    return false;
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, QString *error) {
    QFile file;
    if (!openRegularFile(file, path, error))
        return std::nullopt;
    // As much as is there, however large the file says it is, up to one byte past the limit.
    QByteArray bytes;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        // The request shrinks so that at most maxBytes + 1 bytes are ever held. With maxBytes 10
        // the first read asks for 11: a file of 10 bytes gives 10, then a read of 1 gives 0 and
        // the bytes are returned; a longer file can give the 11th and is refused. The request
        // cannot reach 0 and pass for the end of the file, as a total above maxBytes has already
        // returned.
        const qint64 n = file.read(buffer.data(), qMin<qint64>(buffer.size(), maxBytes + 1 - bytes.size()));
        if (n < 0) {
            *error = QStringLiteral("%1 could not be read: %2").arg(path, file.errorString());
            return std::nullopt;
        }
        if (n == 0)
            return bytes;
        bytes.append(buffer.constData(), int(n));
        if (bytes.size() > maxBytes) {
            *error = QStringLiteral("%1 is larger than %2 bytes.").arg(path).arg(maxBytes);
            return std::nullopt;
        }
    }
}

bool isSafePathPart(const QString &part) {
    // The isAbsolutePath() test is what refuses drives, and with them any name of a letter
    // followed by a colon, such as "a:b".
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || isAbsolutePath(part))
        return false;
    for (const QChar c : part) {
        // Both separators are refused on every platform. The ranges are the control characters
        // below 0x20 and those from 0x7f to 0x9f.
        const ushort u = c.unicode();
        if (u == '/' || u == '\\' || u < 0x20 || (u >= 0x7f && u <= 0x9f))
            return false;
    }
    return true;
}

QStringList splitPath(const QString &path) {
    QStringList parts;
    int start = 0;
    // Runs one step past the last character, so the end closes the last part as a separator would.
    // For "a//b", i = 1 adds "a", i = 2 finds nothing between the separators, and i = 4, the size,
    // adds "b".
    for (int i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path.at(i) == QLatin1Char('/') || path.at(i) == QLatin1Char('\\')) {
            if (i > start)
                parts << path.mid(start, i - start);
            start = i + 1;
        }
    }
    return parts;
}

bool isAbsolutePath(const QString &path) {
    return path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')) ||
           (path.size() > 1 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':'));
}

// "a/./b" gives "a" and "b". "a/../b" gives false with "a" already in the list, so *parts counts
// only after true. An empty path or "." gives true with an empty list, which writeNewFileBelow()
// refuses as having no file name.
bool safeRelativeParts(const QString &path, QStringList *parts) {
    if (isAbsolutePath(path))
        return false;
    parts->clear();
    for (const QString &part : splitPath(path)) {
        if (part == QLatin1String("."))
            continue;
        if (!isSafePathPart(part))
            return false;
        *parts << part;
    }
    return true;
}

// Expects parts that safeRelativeParts() has passed: they are used here as they stand, and a ".."
// would lead out of the root. error must not be null.
bool writeNewFileBelow(const QString &root, const QStringList &parts, const QByteArray &data, QString *error) {
    if (parts.isEmpty()) {
        *error = QStringLiteral("no file name");
        return false;
    }
    QString at = root;
#ifdef Q_OS_UNIX
    // Each folder is opened by its descriptor without following a link, so none can be swapped in after a check.
    int dir = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Closes whichever folder dir holds at that moment. The message is built before the call, so
    // errno is read before the close can change it.
    const auto fail = [&](const QString &why) {
        if (dir >= 0)
            ::close(dir);
        *error = why;
        return false;
    };
    if (dir < 0)
        return fail(QStringLiteral("%1: %2").arg(root, qt_error_string(errno)));
    // Handles every part but the last, which is the file: for "a", "b", "c.txt" it makes and
    // enters "a" and "b". A folder that exists already is no failure, since the openat() below
    // decides whether it can be entered.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray name = QFile::encodeName(parts.at(i));
        at += QLatin1Char('/') + parts.at(i);
        if (::mkdirat(dir, name.constData(), 0777) != 0 && errno != EEXIST)
            return fail(QStringLiteral("the folder %1 could not be made: %2").arg(at, qt_error_string(errno)));
        const int next = ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Systems differ in the error for a link opened with O_NOFOLLOW and O_DIRECTORY together,
        // so both codes get the same text.
        if (next < 0)
            return fail(
                errno == ELOOP || errno == ENOTDIR
                    ? QStringLiteral("%1 is a symbolic link or no folder; nothing is written through it").arg(at)
                    : QStringLiteral("%1: %2").arg(at, qt_error_string(errno)));
        ::close(dir);
        // dir now stands for the folder just entered, and the next names are looked up relative to
        // it, not by a path from the root.
        dir = next;
    }
    at += QLatin1Char('/') + parts.last();
    // Written whole under a name of its own first, then linked to its name, which fails on anything there.
    QByteArray scratch;
    int fd = -1;
    // O_EXCL makes a name already in use fail with EEXIST, and only then is another random name
    // tried. Any other error ends the loop at once, as a new name would not help.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        scratch = ".brambix-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        fd = ::openat(dir, scratch.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(QStringLiteral("%1 could not be written: %2").arg(at, qt_error_string(errno)));
    // For failures while the scratch file is still open: closes it, removes it, and leaves the
    // folder to fail().
    const auto dropScratch = [&](const QString &why) {
        ::close(fd);
        ::unlinkat(dir, scratch.constData(), 0);
        return fail(why);
    };
    // write() may take fewer bytes than offered, so each round goes on from done. A write that
    // takes nothing is reported as a full disk, which also keeps the loop from running forever.
    for (qint64 done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n <= 0)
            return dropScratch(
                QStringLiteral("%1 could not be written: %2").arg(at, qt_error_string(n < 0 ? errno : ENOSPC)));
        done += n;
    }
    // The data are flushed before the link below, so the final name does not appear ahead of its
    // contents.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        fd = -1;
        const int reason = errno;
        ::unlinkat(dir, scratch.constData(), 0);
        return fail(QStringLiteral("%1 could not be written: %2").arg(at, qt_error_string(reason)));
    }
    const QByteArray name = QFile::encodeName(parts.last());
    // linkat() is used because rename() would replace an existing file. Afterwards the file has
    // two names, and removing the scratch one leaves the final one; after a failed link the same
    // removal drops the data.
    const bool linked = ::linkat(dir, scratch.constData(), dir, name.constData(), 0) == 0;
    const int reason = errno;
    ::unlinkat(dir, scratch.constData(), 0);
    if (!linked)
        return fail(reason == EEXIST ? QStringLiteral("something is already at %1; it is left as it is").arg(at)
                                     : QStringLiteral("%1 could not be written: %2").arg(at, qt_error_string(reason)));
    ::close(dir);
    return true;
#else
    // Goes by path here: a link is refused at every part, the last included, while missing folders
    // are made only for the parts before it.
    for (int i = 0; i < parts.size(); ++i) {
        at += QLatin1Char('/') + parts.at(i);
        const QFileInfo info(at);
        if (info.isSymLink()) {
            *error = QStringLiteral("%1 is a symbolic link; nothing is written through it").arg(at);
            return false;
        }
        if (i + 1 < parts.size() && !info.isDir() && !QDir().mkdir(at)) {
            *error = QStringLiteral("the folder %1 could not be made").arg(at);
            return false;
        }
    }
    QFile file(at);
    // NewOnly makes the open fail when the file already exists, so it is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = QStringLiteral("%1 could not be written: %2").arg(at, file.errorString());
        return false;
    }
    // Flushed here so that a failure of the buffered write still shows while the partial file can
    // be removed.
    if (file.write(data) != data.size() || !file.flush()) {
        *error = QStringLiteral("%1 could not be written: %2").arg(at, file.errorString());
        file.close();
        file.remove();
        return false;
    }
    return true;
#endif
}

QString folderProblem(const QString &folder) {
    const QFileInfo info(folder);
    if (!info.isDir())
        return QStringLiteral("the folder %1 does not exist").arg(QDir::toNativeSeparators(folder));
    // The probe file removes itself when it goes out of scope, so a successful check leaves
    // nothing in the folder.
    QTemporaryFile probe(folder + QStringLiteral("/.brambix-probe-XXXXXX"));
    if (!probe.open())
        return QStringLiteral("the folder %1 is not writable").arg(QDir::toNativeSeparators(folder));
    return QString();
}

QString programFolderProblem(const QString &programFolder) {
    if (folderProblem(programFolder).isEmpty())
        return QString();
    return QStringLiteral("The program folder %1 is not writable. Brambix keeps its settings, favorites and logs "
                          "there, so nothing can be saved or launched. Start Brambix from a folder you can write "
                          "to, or make this one writable.")
        .arg(QDir::toNativeSeparators(programFolder));
}

QString writeFailureText(const QString &programFolder, const QString &usual) {
    const QString problem = programFolderProblem(programFolder);
    return problem.isEmpty() ? usual : problem;
}

bool writeWholeFile(const QString &path, const QByteArray &data, QString *error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) {
            // Qt names the scratch file's failure ("No such file or directory"); the folder is what to mend.
            const QString folder = folderProblem(QFileInfo(path).absolutePath());
            *error = folder.isEmpty() ? file.errorString() : folder;
        }
        return false;
    }
    // write() only fills a buffer; a full disk shows in the flush, which commit() would not report, so
    // the empty temporary file would replace the old one.
    errno = 0;
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        // Some failures (a file size limit) reach Qt only as "Unknown error"; the system's reason says more.
        const int reason = errno;
        if (error)
            *error = reason != 0 && file.errorString() == QLatin1String("Unknown error") ? qt_error_string(reason)
                                                                                         : file.errorString();
        // Drops the temporary file, so the old file at path stays as it was.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// Works in three steps: write every scratch file, flush, rename. A file that fails to be written
// or renamed is reported and passed over, so the others may still be replaced; the list as a whole
// is not atomic.
int writeWholeFiles(const QList<QPair<QString, QByteArray>> &files, QStringList *failures) {
    struct Scratch {
        QString path, scratch;
    };
    QList<Scratch> written;
    QStringList folders;
    const auto failed = [failures](const QString &path, const QString &why) {
        failures->append(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), why));
    };
    for (const auto &[path, data] : files) {
        const QString folder = QFileInfo(path).absolutePath();
        // Put beside its target so that the rename stays within one folder.
        QTemporaryFile file(folder + QStringLiteral("/.brambix-XXXXXX"));
        // The scratch file has to outlast this object until the rename, so each failure below
        // removes it by hand.
        file.setAutoRemove(false);
        if (!file.open()) {
            const QString problem = folderProblem(folder);
            failed(path, problem.isEmpty() ? file.errorString() : problem);
            continue;
        }
        // Cleared so that a value other than 0 afterwards comes from these calls and not from an
        // earlier one.
        errno = 0;
        bool ok = file.write(data) == data.size() && file.flush() && file.error() == QFileDevice::NoError;
        const int reason = errno;
#if defined(Q_OS_UNIX) && !defined(Q_OS_LINUX)
        ok = ok && ::fsync(file.handle()) == 0; // no flush of a whole file system below
#endif
        file.close();
        if (!ok) {
            failed(path, reason != 0 ? qt_error_string(reason) : file.errorString());
            QFile::remove(file.fileName());
            continue;
        }
        written.append({path, file.fileName()});
        if (!folders.contains(folder))
            folders << folder;
    }
#ifdef Q_OS_LINUX
    // One flush of each file system written to, where a flush of every file alone costs a journal commit each.
    bool synced = true;
    for (const QString &folder : qAsConst(folders)) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        synced = synced && fd >= 0 && ::syncfs(fd) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    // When a flush failed, no file is renamed: all scratch files go, each path is reported and the
    // old files stay.
    if (!synced) {
        const QString why = qt_error_string(errno);
        for (const Scratch &s : qAsConst(written)) {
            failed(s.path, why);
            QFile::remove(s.scratch);
        }
        return 0;
    }
#endif
    int count = 0;
    for (const Scratch &s : qAsConst(written)) {
        QString error;
        if (replaceFile(s.scratch, s.path, &error)) {
            ++count;
        } else {
            failed(s.path, error);
            QFile::remove(s.scratch);
        }
    }
    return count;
}

// Quotes are left as they are, so the result fits between tags but not inside an attribute value.
// "a<b" followed by a carriage return becomes "a&lt;b&#13;".
QString xmlText(const QString &value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString xmlUnstorable(const QString &value) {
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A proper pair is one character beyond U+FFFF and is stepped over whole, so a surrogate
        // that gets to the test below has no partner.
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const ushort u = c.unicode();
        const bool control = u < 0x20 && u != '\t' && u != '\n' && u != '\r';
        // The number is padded to four hex digits and then raised to capitals: 0x1 gives "U+0001"
        // and 0xfffe gives "U+FFFE".
        if (control || u == 0xFFFE || u == 0xFFFF || c.isSurrogate())
            return QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
    }
    return QString();
}

QString dialogStartFolder(const QString &fieldValue, const QString &fallback) {
    const QString value = fieldValue.trimmed();
    if (!value.isEmpty()) {
        const QFileInfo info(value);
        if (info.isDir())
            return info.absoluteFilePath();
        // A bare name lives in the fallback folder; only a path says a folder of its own.
        if (value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('\\'))) {
            // Only the direct parent is tried: for "/a/b/c.hd" with "/a/b" gone, the fallback is
            // taken even when "/a" exists.
            const QFileInfo folder(info.absolutePath());
            if (folder.isDir())
                return folder.absoluteFilePath();
        }
    }
    return fallback.isEmpty() ? QDir::homePath() : fallback;
}

QString emulatorRunFolder(const QString &emulatorFolder) {
    return emulatorFolder.isEmpty() ? QDir::currentPath() : emulatorFolder;
}

} // namespace host
