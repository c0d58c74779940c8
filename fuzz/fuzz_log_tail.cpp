// The log view's tail on any log and limit. The first two bytes are the limit, the rest the log, written to a
// file. The text is the log's end from the first line that starts inside the limit, or, where none does, the
// end of the limit's bytes without a character cut at the top; never more than the limit.

#include "fuzz_support.h"
#include "launch/job_files.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The same rule, stated on the bytes.
QByteArray expectedTail(const QByteArray &log, qint64 limit) {
    if (log.size() <= limit)
        return log;
    const int start = int(log.size() - limit);
    QByteArray tail = log.mid(start);
    if (log.at(start - 1) == '\n')
        return tail;
    const int lineEnd = tail.indexOf('\n');
    if (lineEnd >= 0 && lineEnd + 1 < tail.size())
        return tail.mid(lineEnd + 1);
    int skip = 0;
    while (skip < 3 && skip < tail.size() && (uchar(tail.at(skip)) & 0xc0) == 0x80)
        ++skip;
    return tail.mid(skip);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir scratch;
    fuzzing::InputReader input(data, size);
    const qint64 limit = input.byte() | (input.byte() << 8);
    const QByteArray log = input.bytes(size);
    const QString path = scratch.filePath(QStringLiteral("1log.txt"));
    {
        QFile file(path);
        fuzzing::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the log is written");
        file.write(log);
    }
    const launch::LogTail tail = launch::readLogTail(path, limit);
    fuzzing::require(tail.error.isEmpty(), "the log is read");
    fuzzing::require(tail.size == log.size(), "the size is the file's");
    fuzzing::require(tail.cut == (log.size() > limit), "cut exactly when larger than the limit");
    const QByteArray expected = expectedTail(log, limit);
    fuzzing::require(expected.size() <= limit, "no more than the limit");
    fuzzing::require(tail.text == QString::fromUtf8(expected), "the tail is the log's end from a line's start");
    if (tail.cut && log.right(int(limit)).chopped(qMin<int>(1, int(limit))).contains('\n'))
        fuzzing::require(log.at(int(log.size() - expected.size()) - 1) == '\n', "a whole line on top");
    return 0;
}
