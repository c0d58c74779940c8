// The script writers on any argument list and folder (texts as fuzz_support.h reads them: UTF-16 with lone
// surrogates and U+0000 too). A writer refuses exactly what its target cannot carry; what it writes reads back,
// through a reader of its own quoting, into the very folder and arguments.

#include "fuzz_support.h"
#include "launch/script_export.h"

namespace {

// Walks the UTF-16 units and steps over a high surrogate together with the low one after it. D83D
// DE00 passes as one character; DE00 D83D fails at its first unit. A lone surrogate has no UTF-8
// form, so toUtf8() would replace it and the text could not read back.
bool isUnicode(const QString &text) {
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

// U+0000 is valid Unicode but ends a C string, so no program argument or path can hold it.
bool passable(const QString &text) {
    return !text.contains(QChar(0)) && isUnicode(text);
}

// One word of single-quoted stretches and \' as the shell reads it, up to a blank, a line end or the end.
QString shellWord(const QString &text, int *at) {
    // On entry *at is the word's first character; on return it is the blank, line end or text end
    // after it, so the caller can go on from there. 'it'\''s' is read as it, then the escaped
    // quote, then s, giving it's.
    QString word;
    fuzzing::require(*at < text.size() && text.at(*at) == QLatin1Char('\''), "every word starts quoted");
    while (*at < text.size() && text.at(*at) != QLatin1Char(' ') && text.at(*at) != QLatin1Char('\n')) {
        if (text.mid(*at, 2) == QLatin1String("\\'")) {
            word += QLatin1Char('\'');
            *at += 2;
            continue;
        }
        fuzzing::require(text.at(*at) == QLatin1Char('\''), "nothing outside the quotes but \\'");
        // Jumping to the closing quote takes blanks and line ends inside the quotes into the word;
        // the loop's condition sees only those outside. The search starts at 1 or later, so only
        // the -1 of a missing quote fails the check.
        const int close = text.indexOf(QLatin1Char('\''), *at + 1);
        fuzzing::require(close > 0, "every quote is closed");
        word += text.mid(*at + 1, close - *at - 1);
        *at = close + 1;
    }
    return word;
}

// cmd.exe's view of one line of double-quoted words with % doubled.
QStringList batchWords(const QString &line) {
    QStringList words;
    int at = 0;
    while (at < line.size()) {
        if (line.at(at) == QLatin1Char(' ')) {
            ++at;
            continue;
        }
        fuzzing::require(line.at(at) == QLatin1Char('"'), "every word is quoted");
        const int close = line.indexOf(QLatin1Char('"'), at + 1);
        fuzzing::require(close > 0, "every quote is closed");
        // Pairs are replaced from left to right without overlap: 50%% gives 50%, and %%%% gives
        // %%.
        words << line.mid(at + 1, close - at - 1).replace(QLatin1String("%%"), QLatin1String("%"));
        at = close + 1;
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzing::InputReader input(data, size);
    const QString folder = input.text();
    QStringList arguments;
    // One to six arguments, never none, because the first is the program: a byte of 13 gives 2.
    const int count = 1 + input.byte() % 6;
    for (int i = 0; i < count; ++i)
        arguments << input.text();
    // A single text that cannot be carried, folder or argument, is enough for the whole script to
    // be refused.
    bool allPassable = passable(folder);
    for (const QString &argument : arguments)
        allPassable = allPassable && passable(argument);

    QString problem;
    const QByteArray shell = launch::shellScript(arguments, folder, &problem);
    fuzzing::require(shell.isEmpty() == !allPassable, "the shell script refuses exactly U+0000 and lone surrogates");
    fuzzing::require(shell.isEmpty() != problem.isEmpty(), "a refusal has a reason, a script none");
    if (!shell.isEmpty()) {
        const QString text = QString::fromUtf8(shell);
        fuzzing::require(text.toUtf8() == shell, "the script is UTF-8");
        const QString head = QStringLiteral("#!/bin/sh\ncd -- ");
        fuzzing::require(text.startsWith(head), "the script changes the folder first");
        // From here one cursor moves through the script: each shellWord() call leaves it behind
        // the word read, and the fixed text between is stepped over by hand.
        int at = head.size();
        fuzzing::require(shellWord(text, &at) == folder, "the folder reads back");
        const QString between = QStringLiteral(" || exit 1\nexec ");
        fuzzing::require(text.mid(at, between.size()) == between, "the program is started with exec");
        at += between.size();
        QStringList words{shellWord(text, &at)};
        while (at < text.size() && text.at(at) == QLatin1Char(' ')) {
            ++at;
            words << shellWord(text, &at);
        }
        fuzzing::require(words == arguments, "the arguments read back");
        // The cursor must have stopped on the final line end, the last character; a second command
        // line would leave it earlier.
        fuzzing::require(at == text.size() - 1 && text.endsWith(QLatin1Char('\n')), "nothing after the command");
    }

    // The same string serves both writers, so a refusal of the shell script must not pass for one
    // of the batch file.
    problem.clear();
    const QByteArray batch = launch::batchFile(arguments, folder, &problem);
    fuzzing::require(batch.isEmpty() != problem.isEmpty(), "a refusal has a reason, a batch file none");
    bool carried = allPassable;
    QStringList texts = arguments;
    texts << folder;
    for (const QString &text : qAsConst(texts))
        carried = carried && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
                  !text.contains(QLatin1Char('\r'));
    // Checked in one direction only: the batch writer may refuse more, since texts that pass here
    // can still make a line longer than the 8191 characters allowed below.
    if (!carried)
        fuzzing::require(batch.isEmpty(), "what cmd.exe cannot carry is refused");
    if (!batch.isEmpty()) {
        const QString text = QString::fromUtf8(batch);
        fuzzing::require(text.toUtf8() == batch, "the batch file is UTF-8");
        QStringList lines = text.split(QStringLiteral("\r\n"));
        fuzzing::require(lines.last().isEmpty(), "the last line ends");
        lines.removeLast();
        // The split took only CR LF pairs, so a bare line feed would still be inside a line.
        for (const QString &line : lines)
            fuzzing::require(line.size() <= 8191 && !line.contains(QLatin1Char('\n')), "cmd.exe reads every line");
        // The last two lines are the folder change and the command. value() gives an empty string
        // when there is only one line, so the check after it fails instead of the index running
        // out of range.
        const QString change = lines.value(lines.size() - 2);
        const QString tail = QStringLiteral(" || exit /b 1");
        fuzzing::require(change.startsWith(QLatin1String("cd /d ")) && change.endsWith(tail), "the cd line");
        fuzzing::require(batchWords(change.mid(6, change.size() - 6 - tail.size())) == QStringList{folder},
                         "the folder reads back");
        // These words still have their trailing backslashes doubled, so they are compared with the
        // arguments only after the loop below.
        QStringList words = batchWords(lines.last());
        fuzzing::require(words.size() == arguments.size(), "one word for each argument");
        // The program splits its own arguments: a doubled trailing run of backslashes is one run.
        for (int i = 1; i < words.size(); ++i) {
            int trailing = 0;
            while (trailing < words[i].size() && words[i].at(words[i].size() - 1 - trailing) == QLatin1Char('\\'))
                ++trailing;
            fuzzing::require(trailing % 2 == 0, "trailing backslashes doubled");
            words[i].chop(trailing / 2);
        }
        fuzzing::require(words == arguments, "the arguments read back");
    }
    return 0;
}
