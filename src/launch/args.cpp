/*
 * Splits a command line into arguments in a single pass over its characters, and quotes values so
 * that blanks in them survive that split.
 */
#include "launch/args.h"

namespace launch {

QStringList splitArguments(const QString &line) {
    QStringList arguments;
    QString current;
    bool inArgument = false; // an empty quoted stretch "" still makes an argument
    bool quoted = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            // A quote toggles the state without ending the argument: a"b c"d becomes the single
            // argument ab cd.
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
    // The last argument has no blank behind it to close it; an unclosed quote also ends here.
    if (inArgument)
        arguments << current;
    return arguments;
}

QString quotedIfBlank(const QString &value) {
    return value.contains(QLatin1Char(' ')) ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

} // namespace launch
