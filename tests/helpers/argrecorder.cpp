// Stands in for the emulator: writes its arguments and working folder as JSON to the file named by the
// environment variable ARGRECORDER_FILE, and one line each to standard output and standard error.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QJsonArray arguments;
    for (const QString &argument : app.arguments().mid(1))
        arguments.append(argument);
    QJsonObject record{{QStringLiteral("arguments"), arguments},
                       {QStringLiteral("workingFolder"), QDir::currentPath()}};
    std::fputs("recorder standard output\n", stdout);
    std::fputs("recorder standard error\n", stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    // Written under another name first, so a reader never sees half a record; the last run's record stays.
    const QString target = qEnvironmentVariable("ARGRECORDER_FILE");
    QFile file(target + QStringLiteral(".part"));
    if (target.isEmpty() || !file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QJsonDocument(record).toJson());
    file.close();
    QFile::remove(target);
    return file.rename(target) ? 0 : 1;
}
