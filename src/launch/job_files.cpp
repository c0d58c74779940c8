#include "launch/job_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace launch {

QString logFilePath(const QString &programFolder, int launch) {
    return programFolder + QStringLiteral("/logs/") + QString::number(launch) + QStringLiteral("log.txt");
}

qulonglong logNumber(const QString &fileName, bool *ok) {
    // By hand: a folder of thousands of logs is read at a launch and at View Log, and a pattern costs more.
    static const QLatin1String suffix("log.txt");
    *ok = false;
    const int digits = fileName.size() - suffix.size();
    if (digits <= 0 || !fileName.endsWith(suffix))
        return 0;
    for (int i = 0; i < digits; ++i)
        if (fileName[i] < QLatin1Char('0') || fileName[i] > QLatin1Char('9'))
            return 0;
    return fileName.leftRef(digits).toULongLong(ok);
}

namespace {

// The launch logs of the folder with their numbers, in the folder's own order: nothing sorted, nothing but
// the names read.
QList<QPair<qulonglong, QString>> numberedLogs(const QString &logsFolder, QDir::Filters filters) {
    QList<QPair<qulonglong, QString>> found;
    for (QDirIterator it(logsFolder, filters); it.hasNext();) {
        it.next();
        const QString name = it.fileName();
        bool ok = false;
        const qulonglong number = logNumber(name, &ok);
        if (ok)
            found.append({number, name});
    }
    return found;
}

} // namespace

int nextLogNumber(const QString &logsFolder) {
    // Numbers too long for the next one to count on are left out; this program never makes them.
    constexpr qulonglong highestCounted = 999999999;
    qulonglong highest = 0;
    for (const auto &log : numberedLogs(logsFolder, QDir::Files | QDir::Hidden))
        if (log.first <= highestCounted)
            highest = qMax(highest, log.first);
    return int(highest) + 1;
}

QString createLog(const QString &programFolder, const QByteArray &header, QString *error, int *next) {
    const QString logs = programFolder + QStringLiteral("/logs");
    if (!QDir().mkpath(logs)) {
        *error = QStringLiteral("Could not create the folder ") + logs;
        return QString();
    }
    // New-only: another window launching at the same moment takes the next number instead.
    int n = next && *next > 0 ? *next : nextLogNumber(logs);
    for (int tries = 0; tries < 100; ++tries) {
        QFile file(logFilePath(programFolder, n));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (!file.exists()) {
                *error = file.errorString();
                return QString();
            }
            // Taken: other windows of this program folder may have made any number of logs since this one
            // last looked, so the folder is asked again.
            n = qMax(n + 1, nextLogNumber(logs));
            continue;
        }
        // No sync: a log is worth nothing if the computer stops, and the launch must not wait for the disk.
        if (file.write(header) != header.size() || !file.flush()) {
            *error = file.errorString();
            // By name: QFile::remove() gives up when closing fails, and closing a file whose buffer cannot be
            // written out (a full disk) fails.
            const QString path = file.fileName();
            file.close();
            QFile::remove(path);
            return QString();
        }
        if (next)
            *next = n + 1;
        return file.fileName();
    }
    *error = QStringLiteral("no free log file name");
    return QString();
}

bool markCutOutput(const QString &log) {
    QFile file(log);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    const qint64 size = file.size();
    // A write that fails stops where the room ends, so a log cut that way cannot take even one byte more.
    if (file.seek(size) && file.write("\n", 1) == 1 && file.flush()) {
        file.resize(size);
        return false;
    }
    file.close();
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return true;
    file.resize(size); // the part of the probe that went in
    // In place of the last bytes, which hold their room already.
    const QByteArray note = cutOutputNote();
    file.seek(qMax<qint64>(0, size - note.size()));
    file.write(note);
    file.close();
    return true;
}

QByteArray cutOutputNote() {
    return QByteArrayLiteral("\n---- Brambix: the log ends here: there was no room for more of MAME's output ----\n");
}

QString nextPrintJobPath(const QString &printFolder) {
    const QDir folder(printFolder);
    int n = static_cast<int>(folder.entryList(QDir::Files | QDir::Hidden).size()) + 1;
    auto pathOf = [&](int number) {
        return printFolder + QStringLiteral("/printjob") + QString::number(number) + QStringLiteral(".txt");
    };
    while (QFileInfo::exists(pathOf(n)))
        ++n;
    return pathOf(n);
}

QStringList logFiles(const QString &logsFolder) {
    QList<QPair<qulonglong, QString>> found = numberedLogs(logsFolder, QDir::Files);
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList paths;
    paths.reserve(found.size());
    for (const auto &log : found)
        paths << logsFolder + QLatin1Char('/') + log.second;
    return paths;
}

LogTail readLogTail(const QString &path, qint64 limit) {
    LogTail tail;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        tail.error = file.errorString();
        return tail;
    }
    tail.size = file.size();
    limit = qMax<qint64>(0, limit);
    tail.cut = tail.size > limit;
    // With the byte before the cut: it tells whether the cut falls at the start of a line.
    const qint64 start = tail.cut ? tail.size - limit - 1 : 0;
    file.seek(start);
    QByteArray bytes = file.read(tail.size - start);
    if (tail.cut) {
        const int lineEnd = bytes.indexOf('\n');
        if (lineEnd >= 0 && lineEnd < bytes.size() - 1) {
            // From the first whole line on: no half line at the top.
            bytes.remove(0, lineEnd + 1);
        } else {
            // One line longer than the limit (or no line end at all): its end is what the emulator said last,
            // without a character cut in half at the top.
            bytes.remove(0, 1);
            int partial = 0;
            while (partial < bytes.size() && partial < 3 && (uchar(bytes.at(partial)) & 0xc0) == 0x80)
                ++partial;
            bytes.remove(0, partial);
        }
    }
    tail.text = QString::fromUtf8(bytes);
    return tail;
}

host::ProcessSpec folderOpenerCall(const QString &myos, const QString &folder) {
    host::ProcessSpec spec;
    if (myos == QLatin1String("Windows")) {
        spec.program = QStringLiteral("explorer");
        spec.arguments = QStringList{QDir::toNativeSeparators(folder)};
    } else if (myos == QLatin1String("macos")) {
        spec.program = QStringLiteral("open");
        spec.arguments = QStringList{folder};
    } else {
        spec.program = QStringLiteral("xdg-open");
        spec.arguments = QStringList{folder};
    }
    return spec;
}

QString openerEndText(const QString &program, const host::ProcessEnd &end) {
    if (end.signalled)
        return QStringLiteral("%1 stopped on signal %2").arg(program).arg(end.exitCode);
    // The statuses xdg-open gives its failures.
    static const char *const xdgReasons[] = {nullptr, "an error in its arguments", "the folder does not exist",
                                             "a program it needs was not found", "opening failed"};
    const int count = int(sizeof xdgReasons / sizeof *xdgReasons);
    const QString text = QStringLiteral("%1 ended with status %2").arg(program).arg(end.exitCode);
    if (program == QLatin1String("xdg-open") && end.exitCode > 0 && end.exitCode < count)
        return text + QStringLiteral(" (%1)").arg(QLatin1String(xdgReasons[end.exitCode]));
    return text;
}

} // namespace launch
