#pragma once

// A gzip file inflated as it is read, for libarchive to read the tar inside it. libarchive's own gzip reader
// stops with the tar's end marker and never compares the trailer's CRC-32 and length, so a damaged release
// would pass for whole; this one checks every member's trailer, also of what follows the end marker.

#include <QFile>
#include <QString>

#include <vector>

#include <archive.h>
#include <zlib.h>

namespace install {

class GzipStream {
public:
    GzipStream();
    ~GzipStream();
    GzipStream(const GzipStream &) = delete;
    GzipStream &operator=(const GzipStream &) = delete;

    // False with the reason when the file cannot be read.
    bool open(const QString &path, QString *error);
    // Hands this stream to the reader as its input.
    int openArchive(archive *reader);

    // The rest of the stream, read to its end after the tar's end marker: whether every member ended with a
    // matching trailer. `stop` is asked between blocks; false also when it says stop (problem() stays empty).
    template <typename Stop> bool finish(Stop stop) {
        const char *block = nullptr;
        for (qint64 got; (got = next(&block)) > 0;) {
            if (stop())
                return false;
        }
        return m_problem.isEmpty() && m_atEnd;
    }

    // Why the stream is damaged or ends early; empty while it is whole so far.
    const QString &problem() const { return m_problem; }
    // Bytes of the file read so far.
    qint64 bytesRead() const { return m_read; }

private:
    // The next block inflated into *block: its size, 0 at the file's end, -1 when damaged.
    qint64 next(const char **block);
    static la_ssize_t readCallback(archive *reader, void *self, const void **block);

    QFile m_file;
    z_stream m_stream{};
    bool m_ready = false;    // inflate set up
    bool m_inMember = false; // between a member's first byte and its trailer
    bool m_ended = false;    // at least one member ended with a matching trailer
    bool m_atEnd = false;    // the file read to its end with every member whole
    qint64 m_read = 0;
    std::vector<unsigned char> m_in, m_out;
    QString m_problem;
};

} // namespace install
