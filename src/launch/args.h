#pragma once

#include <QString>
#include <QStringList>

namespace launch {

// Turns a command line into an argument list without any command interpreter: blanks separate arguments
// (a run of blanks counts as one); a stretch between double quotes stays in the argument it stands in,
// blanks and all, and the quotes themselves are dropped. Nothing else is special.
QStringList splitArguments(const QString &line);

// Encloses a value in double quotes when it holds a blank, so splitting keeps it one argument.
QString quotedIfBlank(const QString &value);

} // namespace launch
