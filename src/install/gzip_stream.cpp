#include "install/gzip_stream.h"

namespace install {

namespace {

// Large blocks: each read and each inflate call has its cost, and libarchive hands out file data as
// pointers into the block, so a big one means few calls and no copies.
constexpr size_t kInBlock = 1 << 20;
constexpr size_t kOutBlock = 2 << 20;

} // namespace

GzipStream::GzipStream() : m_in(kInBlock) {
    for (Block &block : m_blocks) {
        block.data.resize(kOutBlock);
        m_free.push_back(&block);
    }
}

GzipStream::~GzipStream() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_ready)
        inflateEnd(&m_stream);
}

bool GzipStream::open(const QString &path, QString *error) {
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = m_file.errorString();
        return false;
    }
    if (inflateInit2(&m_stream, 16 + MAX_WBITS) != Z_OK) {
        *error = QStringLiteral("the gzip reader cannot start");
        return false;
    }
    m_ready = true;
    m_thread = std::thread([this] { inflateAll(); });
    return true;
}

int GzipStream::openArchive(archive *reader) {
    return archive_read_open(reader, this, nullptr, &GzipStream::readCallback, nullptr);
}

la_ssize_t GzipStream::readCallback(archive *reader, void *self, const void **block) {
    auto *stream = static_cast<GzipStream *>(self);
    const unsigned char *data = nullptr;
    const qint64 got = stream->next(&data);
    *block = data;
    if (got < 0) {
        archive_set_error(reader, -1 /* no errno: a fault of the data */, "%s", stream->m_problem.toUtf8().constData());
        return ARCHIVE_FATAL;
    }
    return la_ssize_t(got);
}

qint64 GzipStream::next(const unsigned char **block) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The reader is done with the block it had: libarchive keeps no pointer into it past this call.
    if (m_handedOut) {
        m_free.push_back(std::exchange(m_handedOut, nullptr));
        m_changed.notify_all();
    }
    m_changed.wait(lock, [this] { return !m_filled.empty() || m_end != End::None; });
    if (!m_filled.empty()) {
        m_handedOut = m_filled.front();
        m_filled.pop_front();
        *block = m_handedOut->data.data();
        return qint64(m_handedOut->size);
    }
    *block = nullptr;
    m_problem = m_why;
    // Ending early, the tar reader is told of a file that ends, and tells a truncated archive.
    return m_end == End::Damaged ? -1 : 0;
}

void GzipStream::inflateAll() {
    for (End end = End::None; end == End::None;) {
        Block *block = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || !m_free.empty(); });
            if (m_stop)
                return;
            block = m_free.back();
            m_free.pop_back();
        }
        QString why;
        end = fill(*block, &why);
        {
            // The last block and the end together: the reader takes the block before it sees the end.
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (block->size > 0)
                m_filled.push_back(block);
            else
                m_free.push_back(block);
            m_end = end;
            m_why = why;
        }
        m_changed.notify_all();
    }
}

GzipStream::End GzipStream::fill(Block &block, QString *why) {
    block.size = 0;
    while (block.size < block.data.size()) {
        if (m_stream.avail_in == 0) {
            const qint64 got = m_file.read(reinterpret_cast<char *>(m_in.data()), qint64(m_in.size()));
            if (got < 0) {
                *why = m_file.errorString();
                return End::Damaged;
            }
            if (got == 0) {
                if (!m_inMember && m_ended)
                    return End::Whole;
                *why = QStringLiteral("the gzip stream ends early: its trailer (CRC-32 and length) is missing");
                return End::Early;
            }
            m_read += got;
            m_stream.next_in = m_in.data();
            m_stream.avail_in = uInt(got);
        }
        if (!m_inMember) {
            // After a member: another member, or zeros some tools pad with; anything else is no gzip.
            if (m_ended && m_stream.next_in[0] == 0) {
                ++m_stream.next_in;
                --m_stream.avail_in;
                continue;
            }
            m_inMember = true;
        }
        m_stream.next_out = block.data.data() + block.size;
        m_stream.avail_out = uInt(block.data.size() - block.size);
        const int status = inflate(&m_stream, Z_NO_FLUSH);
        block.size = block.data.size() - m_stream.avail_out;
        if (status == Z_STREAM_END) {
            m_inMember = false;
            m_ended = true;
            inflateReset(&m_stream);
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            const QString reason = m_stream.msg ? QString::fromLatin1(m_stream.msg) : QStringLiteral("damaged data");
            *why = QStringLiteral("the gzip stream is damaged (%1)").arg(reason);
            return End::Damaged;
        }
    }
    return End::None;
}

} // namespace install
