#include "launch/job_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace launch {

QString logFilePath(const QString &programFolder, int launch) {
    return programFolder + QStringLiteral("/logs/") + QString::number(launch) + QStringLiteral("log.txt");
}

int nextLogNumber(const QString &logsFolder) {
    static const QRegularExpression name(QStringLiteral("^(\\d{1,9})log\\.txt$"));
    int highest = 0;
    for (const QString &file : QDir(logsFolder).entryList(QDir::Files | QDir::Hidden)) {
        const auto m = name.match(file);
        if (m.hasMatch())
            highest = qMax(highest, m.captured(1).toInt());
    }
    return highest + 1;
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

} // namespace launch
