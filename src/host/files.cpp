#include "host/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <system_error>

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
    std::filesystem::rename(nativePath(from), nativePath(to), code);
    if (code && error)
        *error = QString::fromLocal8Bit(code.message().c_str());
    return !code;
}

QString folderProblem(const QString &folder) {
    const QFileInfo info(folder);
    if (!info.isDir())
        return QStringLiteral("the folder %1 does not exist").arg(QDir::toNativeSeparators(folder));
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
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const ushort u = c.unicode();
        const bool control = u < 0x20 && u != '\t' && u != '\n' && u != '\r';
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
