#include "install/gzip_stream.h"

namespace install {

namespace {

// Large blocks: each read and each inflate call has its cost, and libarchive hands out file data as
// pointers into the block, so a big one means few calls and no copies.
constexpr size_t kInBlock = 1 << 20;
constexpr size_t kOutBlock = 4 << 20;

} // namespace

GzipStream::GzipStream() : m_in(kInBlock), m_out(kOutBlock) {}

GzipStream::~GzipStream() {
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
    return true;
}

int GzipStream::openArchive(archive *reader) {
    return archive_read_open(reader, this, nullptr, &GzipStream::readCallback, nullptr);
}

la_ssize_t GzipStream::readCallback(archive *reader, void *self, const void **block) {
    auto *stream = static_cast<GzipStream *>(self);
    const char *data = nullptr;
    const qint64 got = stream->next(&data);
    *block = data;
    if (got < 0) {
        archive_set_error(reader, -1 /* no errno: a fault of the data */, "%s", stream->m_problem.toUtf8().constData());
        return ARCHIVE_FATAL;
    }
    return la_ssize_t(got);
}

qint64 GzipStream::next(const char **block) {
    *block = reinterpret_cast<const char *>(m_out.data());
    if (!m_problem.isEmpty())
        return -1;
    while (true) {
        if (m_stream.avail_in == 0 && !m_atEnd) {
            const qint64 got = m_file.read(reinterpret_cast<char *>(m_in.data()), qint64(m_in.size()));
            if (got < 0) {
                m_problem = m_file.errorString();
                return -1;
            }
            if (got == 0) {
                if (m_inMember || !m_ended) {
                    m_problem =
                        QStringLiteral("the gzip stream ends early: its trailer (CRC-32 and length) is missing");
                    return 0; // the tar reader then tells a truncated archive; the problem says why
                }
                m_atEnd = true;
                return 0;
            }
            m_read += got;
            m_stream.next_in = m_in.data();
            m_stream.avail_in = uInt(got);
        }
        if (m_atEnd)
            return 0;
        if (!m_inMember) {
            // After a member: another member, or zeros some tools pad with; anything else is no gzip.
            if (m_ended && m_stream.next_in[0] == 0) {
                ++m_stream.next_in;
                --m_stream.avail_in;
                continue;
            }
            m_inMember = true;
        }
        m_stream.next_out = m_out.data();
        m_stream.avail_out = uInt(m_out.size());
        const int status = inflate(&m_stream, Z_NO_FLUSH);
        const qint64 produced = qint64(m_out.size() - m_stream.avail_out);
        if (status == Z_STREAM_END) {
            m_inMember = false;
            m_ended = true;
            inflateReset(&m_stream);
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            const QString why = m_stream.msg ? QString::fromLatin1(m_stream.msg) : QStringLiteral("damaged data");
            m_problem = QStringLiteral("the gzip stream is damaged (%1)").arg(why);
            return -1;
        }
        if (produced > 0)
            return produced;
    }
}

} // namespace install
