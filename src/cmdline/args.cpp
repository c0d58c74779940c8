/*
 * Splits a line into arguments in one pass over its characters, and encloses values in the double
 * quotes that pass understands.
 */
#include "cmdline/args.h"

namespace cmdline {

QStringList splitArguments(const QString &line) {
    QStringList arguments;
    QString current;
    bool inArgument = false; // an empty quoted stretch "" still makes an argument
    bool quoted = false;
    for (const QChar c : line) {
        // A quote only flips the state and never ends an argument: a"b c"d gives the single
        // argument ab cd.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inArgument = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

QString quoted(const QString &value) {
    return QLatin1Char('"') + QString(value).remove(QLatin1Char('"')) + QLatin1Char('"');
}

// An empty value stays empty and splits into no argument, whereas quoted() makes an empty one.
QString quotedIfBlank(const QString &value) {
    return value.contains(QLatin1Char(' ')) ? quoted(value) : QString(value).remove(QLatin1Char('"'));
}

} // namespace cmdline
