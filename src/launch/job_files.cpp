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
    for (int n = next && *next > 0 ? *next : nextLogNumber(logs), tries = 0; tries < 100; ++n, ++tries) {
        QFile file(logFilePath(programFolder, n));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            *error = file.errorString();
            return QString();
        }
        // No sync: a log is worth nothing if the computer stops, and the launch must not wait for the disk.
        if (file.write(header) != header.size() || !file.flush()) {
            *error = file.errorString();
            file.remove();
            return QString();
        }
        if (next)
            *next = n + 1;
        return file.fileName();
    }
    *error = QStringLiteral("no free log file name");
    return QString();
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
