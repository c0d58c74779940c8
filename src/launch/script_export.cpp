#include "launch/script_export.h"

namespace launch {
namespace {

QString singleQuoted(QString text) {
    text.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Inside double quotes cmd.exe takes & | < > ^ as they are; only the percent expansion still runs.
QString doubleQuoted(QString text) {
    text.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The program splits its own command line: backslashes right before the closing quote would escape it, so
// a trailing run of them is doubled ("C:\roms\\" gives back C:\roms\).
QString programArgument(const QString &text) {
    int trailing = 0;
    while (trailing < text.size() && text.at(text.size() - 1 - trailing) == QLatin1Char('\\'))
        ++trailing;
    return doubleQuoted(text + QString(trailing, QLatin1Char('\\')));
}

constexpr int maxBatchLine = 8191;

bool batchCannotHold(const QString &text) {
    return text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool isAscii(const QString &text) {
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

} // namespace

QByteArray shellScript(const QStringList &arguments, const QString &folder) {
    QStringList quoted;
    for (const QString &argument : arguments)
        quoted << singleQuoted(argument);
    const QString text = QStringLiteral("#!/bin/sh\ncd -- ") + singleQuoted(folder) +
                         QStringLiteral(" || exit 1\nexec ") + quoted.join(QLatin1Char(' ')) + QLatin1Char('\n');
    return text.toUtf8();
}

QByteArray batchFile(const QStringList &arguments, const QString &folder, QString *problem) {
    if (batchCannotHold(folder)) {
        *problem = QStringLiteral("The emulator folder %1 holds a double quote or a line break, which a batch "
                                  "file cannot pass on.")
                       .arg(folder);
        return QByteArray();
    }
    QStringList quoted;
    for (const QString &argument : arguments) {
        if (batchCannotHold(argument)) {
            *problem = QStringLiteral("The argument %1 holds a double quote or a line break, which a batch file "
                                      "cannot pass on.")
                           .arg(argument);
            return QByteArray();
        }
        // The program's own name is read by cmd.exe, not split by the program.
        quoted << (quoted.isEmpty() ? doubleQuoted(argument) : programArgument(argument));
    }
    const QString command = quoted.join(QLatin1Char(' '));
    if (command.size() > maxBatchLine) {
        *problem = QStringLiteral("The command is %1 characters long; a batch file line holds at most %2.")
                       .arg(command.size())
                       .arg(maxBatchLine);
        return QByteArray();
    }
    const QString body = QStringLiteral("cd /d ") + doubleQuoted(folder) + QStringLiteral(" || exit /b 1\r\n") +
                         command + QStringLiteral("\r\n");
    // cmd.exe reads each line in the console's code page when it comes to it: from the chcp line on, the
    // rest is read as UTF-8.
    const QString codePage = isAscii(body) ? QString() : QStringLiteral("chcp 65001 >nul\r\n");
    return (QStringLiteral("@echo off\r\nsetlocal DisableDelayedExpansion\r\n") + codePage + body).toUtf8();
}

} // namespace launch
