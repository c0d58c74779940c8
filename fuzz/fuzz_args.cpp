// Argument splitting and quoting on any text. The input's lines are values: each value placed with quoted()
// (even lines) or quotedIfBlank() (odd lines) into one command line must split back into exactly the values,
// less their double quotes; a value that quotedIfBlank() leaves empty makes no argument.

#include "cmdline/args.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(fuzzing::bytesOf(data, size));
    for (const QString &argument : cmdline::splitArguments(text))
        fuzzing::require(!argument.contains(QLatin1Char('"')), "a split argument holds no double quote");

    const QStringList values = text.split(QLatin1Char('\n'));
    QStringList placed, expected;
    for (int i = 0; i < values.size(); ++i) {
        const QString bare = QString(values[i]).remove(QLatin1Char('"'));
        if (i % 2 == 0) {
            placed << cmdline::quoted(values[i]);
            expected << bare;
        } else {
            placed << cmdline::quotedIfBlank(values[i]);
            if (!bare.isEmpty())
                expected << bare;
        }
    }
    fuzzing::require(cmdline::splitArguments(placed.join(QLatin1Char(' '))) == expected,
                     "quoted values split back into themselves");
    return 0;
}
