#pragma once

// A gzip file inflated as it is read, for libarchive to read the tar inside it. libarchive's own gzip reader
// stops with the tar's end marker and never compares the trailer's CRC-32 and length, so a damaged release
// would pass for whole; this one checks every member's trailer, also of what follows the end marker. The
// inflating runs on a thread of its own, a few blocks ahead of the reader, so that it overlaps the writing
// of what was inflated before.

#include <QFile>
#include <QString>

#include <archive.h>
#include <zlib.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace install {

class GzipStream {
public:
    GzipStream();
    // Stops the inflating thread, wherever it is.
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
        const unsigned char *block = nullptr;
        for (qint64 got; (got = next(&block)) > 0;) {
            if (stop())
                return false;
        }
        return m_problem.isEmpty();
    }

    // Why the stream is damaged or ends early, once the reader has come to where it shows; empty till then.
    const QString &problem() const { return m_problem; }
    // Bytes of the file read so far.
    qint64 bytesRead() const { return m_read.load(); }

private:
    struct Block {
        std::vector<unsigned char> data;
        size_t size = 0;
    };

    enum class End { None, Whole, Early, Damaged };

    // The inflating thread: fills free blocks until the file's end, damage or stop.
    void inflateAll();
    // Inflates into `block` until it is full (End::None) or the stream is over, telling how; *why for an end
    // other than Whole.
    End fill(Block &block, QString *why);
    // The next inflated block into *block: its size, 0 at the end of the file, -1 when damaged.
    qint64 next(const unsigned char **block);
    static la_ssize_t readCallback(archive *reader, void *self, const void **block);

    QFile m_file;
    z_stream m_stream{};
    bool m_ready = false;    // inflate set up
    bool m_inMember = false; // between a member's first byte and its trailer
    bool m_ended = false;    // at least one member ended with a matching trailer
    std::atomic<qint64> m_read{0};
    std::vector<unsigned char> m_in;

    // Between the threads, under m_mutex.
    std::array<Block, 4> m_blocks;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Block *> m_free;
    std::deque<Block *> m_filled;
    End m_end = End::None; // set once the inflating is over
    QString m_why;         // the inflating's reason for an end other than Whole
    bool m_stop = false;   // the reader is gone
    std::thread m_thread;

    // The reader's own.
    Block *m_handedOut = nullptr;
    QString m_problem;
};

} // namespace install
