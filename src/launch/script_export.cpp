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

// What no script can hand over unchanged, whatever its quoting: an argument ends at U+0000 on its way to the
// program, and a lone surrogate is no character and has no UTF-8 form (it would be written as "?").
QString unpassable(const QString &text) {
    if (text.contains(QChar(0)))
        return QStringLiteral("a NUL character (U+0000), where a program's argument ends");
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return QStringLiteral("a lone UTF-16 surrogate (U+%1), which is no character")
                .arg(QString::number(c.unicode(), 16).toUpper());
    }
    return QString();
}

// The text as a box can show it: the characters it cannot carry as visible stand-ins.
QString shown(const QString &text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate()) {
            out += QChar(0xfffd);
        } else {
            out += c.isNull() ? QChar(0x2400) : c;
        }
    }
    return out;
}

// The first of the folder and the arguments that no script can carry, said so in *problem.
bool refusedEverywhere(const QStringList &arguments, const QString &folder, QString *problem) {
    if (const QString why = unpassable(folder); !why.isEmpty()) {
        *problem =
            QStringLiteral("The emulator folder %1 holds %2, which a script cannot pass on.").arg(shown(folder), why);
        return true;
    }
    for (const QString &argument : arguments) {
        if (const QString why = unpassable(argument); !why.isEmpty()) {
            *problem =
                QStringLiteral("The argument %1 holds %2, which a script cannot pass on.").arg(shown(argument), why);
            return true;
        }
    }
    return false;
}

} // namespace

QStringList scriptArguments(const QStringList &arguments, bool batch) {
    QStringList quoted;
    for (const QString &argument : arguments) {
        if (!batch)
            quoted << singleQuoted(argument);
        else // the program's own name is read by cmd.exe, not split by the program
            quoted << (quoted.isEmpty() ? doubleQuoted(argument) : programArgument(argument));
    }
    return quoted;
}

QString scriptCommandLine(const QStringList &arguments, bool batch) {
    return scriptArguments(arguments, batch).join(QLatin1Char(' '));
}

QByteArray shellScript(const QStringList &arguments, const QString &folder, QString *problem) {
    if (refusedEverywhere(arguments, folder, problem))
        return QByteArray();
    const QString text = QStringLiteral("#!/bin/sh\ncd -- ") + singleQuoted(folder) +
                         QStringLiteral(" || exit 1\nexec ") + scriptCommandLine(arguments, false) + QLatin1Char('\n');
    return text.toUtf8();
}

QByteArray batchFile(const QStringList &arguments, const QString &folder, QString *problem) {
    if (refusedEverywhere(arguments, folder, problem))
        return QByteArray();
    if (batchCannotHold(folder)) {
        *problem = QStringLiteral("The emulator folder %1 holds a double quote or a line break, which a batch "
                                  "file cannot pass on.")
                       .arg(folder);
        return QByteArray();
    }
    for (const QString &argument : arguments) {
        if (batchCannotHold(argument)) {
            *problem = QStringLiteral("The argument %1 holds a double quote or a line break, which a batch file "
                                      "cannot pass on.")
                           .arg(argument);
            return QByteArray();
        }
    }
    const QString command = scriptCommandLine(arguments, true);
    if (command.size() > maxBatchLine) {
        *problem = QStringLiteral("The command is %1 characters long; a batch file line holds at most %2.")
                       .arg(QString::number(command.size()), QString::number(maxBatchLine));
        return QByteArray();
    }
    const QString change = QStringLiteral("cd /d ") + doubleQuoted(folder) + QStringLiteral(" || exit /b 1");
    if (change.size() > maxBatchLine) {
        *problem = QStringLiteral("The emulator folder makes the batch file's cd line %1 characters long; a batch "
                                  "file line holds at most %2.")
                       .arg(QString::number(change.size()), QString::number(maxBatchLine));
        return QByteArray();
    }
    const QString body = change + QStringLiteral("\r\n") + command + QStringLiteral("\r\n");
    // cmd.exe reads each line in the console's code page when it comes to it: from the chcp line on, the
    // rest is read as UTF-8.
    const QString codePage = isAscii(body) ? QString() : QStringLiteral("chcp 65001 >nul\r\n");
    return (QStringLiteral("@echo off\r\nsetlocal DisableDelayedExpansion\r\n") + codePage + body).toUtf8();
}

} // namespace launch
