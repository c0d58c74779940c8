// The failure reader on any log. The first byte is the end: bit 0 a signal, the rest the status; the remaining
// bytes are the log. Every missing set has a name and each set is listed once with every file the log names
// for it; the explanation stays short however many sets the log names.

#include "fuzz_support.h"
#include "launch/outcome.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzing::InputReader input(data, size);
    const uint8_t head = input.byte();
    const QByteArray log = input.bytes(size);
    const host::ProcessEnd end{bool(head & 1), head >> 1, 100};
    const launch::Failure failure = launch::readFailure(end, log);

    fuzzing::require((failure.kind == launch::FailureKind::None) == (!end.signalled && end.exitCode == 0),
                     "only a clean exit is no failure");
    fuzzing::require(failure.lastLines.size() <= 13, "a dozen last lines at most");
    QSet<QString> sets;
    int files = 0;
    for (const launch::MissingSet &set : failure.missing) {
        fuzzing::require(!set.set.isEmpty(), "a missing set has a name");
        fuzzing::require(!set.tried.isEmpty() && set.tried.first() == set.set, "a set is the first one tried");
        fuzzing::require(!set.files.isEmpty(), "a missing set has a file");
        fuzzing::require(!sets.contains(set.set), "each set listed once");
        sets.insert(set.set);
        files += set.files.size();
    }
    fuzzing::require(files <= log.count('\n') + 1, "no more files than lines");
    if (!failure.missing.isEmpty() && !end.signalled)
        fuzzing::require(failure.kind != launch::FailureKind::Other, "missing files are a failure of their own");

    cmdline::Command command;
    command.add(cmdline::Piece(cmdline::Origin::Program).arg(QStringLiteral("/usr/games/mame")));
    command.add(cmdline::Piece(cmdline::Origin::System).arg(QStringLiteral("ti99_4a")));
    const launch::Explanation e = launch::explain(failure, command, QStringLiteral("TI-99/4A"), {});
    // Eight sets of up to four names, each no longer than its line, and the last lines: bounded by the log's
    // longest lines, never by how many sets it names.
    int longest = 0;
    for (const QByteArray &line : log.split('\n'))
        longest = qMax(longest, line.size());
    fuzzing::require(e.text.size() <= 2000 + 60 * longest, "the box is short");
    return 0;
}
