#include "launch/job_files.h"

#include <QDir>
#include <QFileInfo>

namespace launch {

QString logFilePath(const QString &programFolder, int launch) {
    return programFolder + QStringLiteral("/logs/") + QString::number(launch) + QStringLiteral("log.txt");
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
