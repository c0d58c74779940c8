#pragma once

#include <QString>
#include <QStringList>

namespace cmdline {

// Turns a command line into an argument list without any command interpreter: blanks separate arguments
// (a run of blanks counts as one); a stretch between double quotes stays in the argument it stands in,
// blanks and all, and the quotes themselves are dropped. Nothing else is special.
QStringList splitArguments(const QString &line);

// A value as exactly one argument: enclosed in double quotes. A double quote inside the value could not
// survive splitting and would let the value break out into further arguments, so it is dropped.
QString quoted(const QString &value);

// The same, but enclosed only when the value holds a blank (blank-free values stay as they are).
QString quotedIfBlank(const QString &value);

} // namespace cmdline
