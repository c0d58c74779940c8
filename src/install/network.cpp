/*
 * Fetches addresses with libcurl, into memory or into a file, and words each failure for the user.
 * get() and download() choose the sink in a Job and pass it to transfer(), which sets up one curl
 * handle and runs it on the calling thread. While it runs, libcurl calls onData and onProgress,
 * which share that Job and note in its stop field why they ended a transfer; failure() reads that
 * reason before libcurl's own code. A download grows in a hidden partial file and takes its final
 * name only after the status and any expected hash have been checked.
 */
#include "install/network.h"

#include "host/files.h"
#include "install/deployment.h"

#include <curl/curl.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <chrono>

namespace install {
namespace {

using Clock = std::chrono::steady_clock;

// Larger reads than libcurl's 16 KiB mean fewer calls into the file for the same bytes.
constexpr long kReceiveBuffer = 256 << 10;
// How often the byte count is passed on.
constexpr int kProgressMsecs = 100;
// Far below any limit, far above the two clocks' difference.
constexpr int kClockSlackMsecs = 50;

// OpenSSL's verification results that get a message of their own.
constexpr long kNotYetValid = 9, kExpired = 10, kSelfSigned = 18, kSelfSignedInChain = 19, kNoIssuer = 20,
               kNoLeafIssuer = 21, kHostMismatch = 62;

// Which of our own checks ended the transfer. With None, libcurl's result code tells the story.
enum class Stop { None, Idle, Cancelled, Write, TooLarge, Total };

// One transfer: where the body goes, and how far it is.
struct Job {
    // One of file and memory must be set: onData tests file and otherwise uses memory unchecked.
    QFile *file = nullptr;        // download
    QByteArray *memory = nullptr; // get
    QCryptographicHash *hash = nullptr;
    // Counts the bytes as onData receives them, so after any decoding.
    qint64 maxBytes = 0;
    int idleMsecs = 0;
    // 0 sets no limit on the whole transfer.
    int totalMsecs = 0;
    // Borrowed from the Options in use, like progress, so those must outlive the transfer.
    const std::atomic_bool *cancel = nullptr;
    const Progress *progress = nullptr;

    // total stays -1 until the server names a size. That size is the encoded one, so received can
    // pass it when a compressed reply is decoded.
    qint64 received = 0, total = -1;
    Clock::time_point started, lastData, lastShown;
    Stop stop = Stop::None;
    QString writeError;
};

// Relaxed order is enough, as the flag guards no other data. Without a flag the transfer cannot be
// cancelled.
bool cancelled(const Job &job) {
    return job.cancel && job.cancel->load(std::memory_order_relaxed);
}

// Every piece goes straight to its sink: nothing is held in memory for a download, whatever its size.
size_t onData(char *data, size_t size, size_t count, void *user) {
    Job &job = *static_cast<Job *>(user);
    const qint64 n = qint64(size * count);
    job.lastData = Clock::now();
    if (cancelled(job)) {
        job.stop = Stop::Cancelled;
        // Returning less than was offered makes libcurl abort with a plain write error; the real
        // reason stays in job.stop.
        return 0;
    }
    // Checked before storing, so the sink never exceeds the limit: with maxBytes 1000 and 900
    // received, a piece of 200 is refused whole, while one of 100 still fits.
    const qint64 received = job.received + n;
    if (received > job.maxBytes) {
        job.stop = Stop::TooLarge;
        return 0;
    }
    if (job.file) {
        // A short write is retried: the next one then fails with the system's reason (a full disk).
        for (qint64 done = 0; done < n;) {
            const qint64 written = job.file->write(data + done, n - done);
            // 0 counts as failure too, or the loop would never end.
            if (written <= 0) {
                job.stop = Stop::Write;
                job.writeError = job.file->errorString();
                return 0;
            }
            done += written;
        }
    } else {
        job.memory->append(data, int(n));
    }
    // Fed only after the write succeeded, with the same bytes, so the hash describes what was
    // written.
    if (job.hash)
        job.hash->addData(data, int(n));
    job.received = received;
    return size_t(n);
}

// Called often while data flows and about once a second while nothing does.
int onProgress(void *user, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t) {
    Job &job = *static_cast<Job *>(user);
    // libcurl reports 0 while the size is unknown; skipping it keeps the -1.
    if (downloadTotal > 0)
        job.total = downloadTotal;
    // Looked at here as well as in onData, so that a cancel takes effect while connecting or while
    // no data comes.
    if (cancelled(job)) {
        job.stop = Stop::Cancelled;
        return 1;
    }
    const Clock::time_point now = Clock::now();
    // lastData begins at the start of the transfer, so connecting and waiting for the first byte
    // count as idle time. With idleMsecs 30000 and the last piece at 10 s, the first call after 40
    // s stops it.
    if (now - job.lastData > std::chrono::milliseconds(job.idleMsecs)) {
        job.stop = Stop::Idle;
        return 1;
    }
    if (job.totalMsecs > 0 && now - job.started > std::chrono::milliseconds(job.totalMsecs)) {
        job.stop = Stop::Total;
        return 1;
    }
    // At most about ten reports a second. A transfer shorter than 100 ms may give none, and the
    // last report need not show the final count.
    if (job.progress && *job.progress && now - job.lastShown >= std::chrono::milliseconds(kProgressMsecs)) {
        job.lastShown = now;
        (*job.progress)(job.received, job.total);
    }
    return 0;
}

// 30000 gives "30", 1500 gives "1.5".
QString seconds(int msecs) {
    return QString::number(msecs / 1000.0);
}

// Whatever leaves the switch by break is a wrong host name. libcurl compares the name itself and
// may leave the verification result at 0, so the default case also looks for its wording in
// detail; any other text becomes the general refusal.
QString certificateProblem(long verifyResult, const QString &detail, const QString &host) {
    switch (verifyResult) {
    case kExpired:
        return QStringLiteral("the server's certificate has expired (%1)").arg(host);
    case kNotYetValid:
        return QStringLiteral("the server's certificate is not valid yet; check this computer's clock (%1)").arg(host);
    case kSelfSigned:
    case kSelfSignedInChain:
    case kNoIssuer:
    case kNoLeafIssuer:
        return QStringLiteral("the server's certificate (%1) is not signed by a trusted authority; to trust a "
                              "private authority, name its PEM file in the BRAMBIX_CA_FILE setting")
            .arg(host);
    case kHostMismatch:
        break;
    default:
        if (!detail.contains(QLatin1String("subject name")) && !detail.contains(QLatin1String("host name")))
            return QStringLiteral("the server's certificate was refused (%1): %2").arg(host, detail);
    }
    return QStringLiteral("the server's certificate is not made out for %1 (wrong host name)").arg(host);
}

// Needs the handle still open, as it asks it for the verification result and the connect time.
QString failure(CURL *easy, CURLcode code, const QString &detail, const QString &host, const Job &job,
                const Options &options) {
    // A reason of our own comes first: libcurl's code would only say that a callback aborted.
    switch (job.stop) {
    case Stop::Cancelled:
        return QStringLiteral("cancelled");
    case Stop::Idle:
        return QStringLiteral("no data received for %1 seconds").arg(seconds(job.idleMsecs));
    case Stop::Write:
        return QStringLiteral("cannot write the file: ") + job.writeError;
    case Stop::TooLarge:
        return QStringLiteral("the reply is larger than %1 bytes").arg(job.maxBytes);
    case Stop::Total:
        return QStringLiteral("no whole reply within %1 seconds").arg(seconds(job.totalMsecs));
    case Stop::None:
        break;
    }
    long verifyResult = 0;
    curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
    // Stays 0 when no connection was made, which tells a connect timeout from a slow transfer
    // below.
    curl_off_t connectTime = 0;
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Host not found: %1").arg(host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("cannot connect to %1 (%2)").arg(host, detail);
    // Three limits share this code, so they are told apart in order: whole time, connecting, low
    // speed. With totalMsecs 60000, anything from 59950 ms on counts as the whole time.
    case CURLE_OPERATION_TIMEDOUT:
        // libcurl's clock may reach the limit a little before this one does.
        if (options.totalMsecs > 0 &&
            Clock::now() - job.started >= std::chrono::milliseconds(options.totalMsecs - kClockSlackMsecs))
            return QStringLiteral("no whole reply within %1 seconds").arg(seconds(options.totalMsecs));
        if (connectTime == 0)
            return QStringLiteral("no connection to %1 within %2 seconds").arg(host, seconds(options.idleMsecs));
        return QStringLiteral("the transfer was slower than %1 bytes per second for %2 seconds")
            .arg(options.lowSpeedBytes)
            .arg(options.lowSpeedSecs);
    case CURLE_PEER_FAILED_VERIFICATION:
        return certificateProblem(verifyResult, detail, host);
    case CURLE_SSL_CONNECT_ERROR:
        // A handshake can fail because of the certificate; its own message then says more than the
        // general one.
        if (verifyResult != 0)
            return certificateProblem(verifyResult, detail, host);
        return QStringLiteral("the secure connection to %1 failed (%2)").arg(host, detail);
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("the certificate bundle cannot be read (%1)").arg(detail);
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("only HTTPS addresses are fetched, redirects included (%1)").arg(detail);
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("too many redirects");
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("the connection ended before the whole reply arrived (%1)").arg(detail);
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral("the server's compressed reply cannot be decoded (%1)").arg(detail);
    // libcurl's own size check, worded as onData's TooLarge is.
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("the reply is larger than %1 bytes").arg(job.maxBytes);
    default:
        return detail;
    }
}

// Each call makes its own curl handle; the calls share only the bundle path, set once in the
// constructor.
class CurlNetwork : public Network {
public:
    explicit CurlNetwork(const QString &systemBundle) : m_systemBundle(systemBundle) {
        // Must come before the first handle is made. libcurl counts these calls, so a second
        // instance may repeat it.
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }

    // The body is handed over even on failure, such as an error page with status 404, so look at
    // ok first. options.sha256 is not compared here.
    Reply get(const QString &url, const Options &options) override {
        QByteArray body;
        Job job;
        job.memory = &body;
        Reply reply = transfer(url, options, job);
        reply.body = body;
        return reply;
    }

    Reply download(const QString &url, const QString &filePath, const Options &options) override {
        const QFileInfo target(filePath);
        // In the target's own folder, so the final rename stays on one file system. The random
        // part keeps two downloads of one file apart: a.gz becomes something like .a.gz.5f3c.part,
        // the form isPartialDownload recognises.
        QFile part(QStringLiteral("%1/.%2.%3.part")
                       .arg(target.absolutePath(), target.fileName())
                       .arg(QRandomGenerator::global()->generate64(), 0, 16));
        Reply reply;
        // Unbuffered: every write reaches the file system at once, so a full disk shows at the write.
        if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            reply.error =
                QStringLiteral("cannot create a file in %1: %2").arg(target.absolutePath(), part.errorString());
            return reply;
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        Job job;
        job.file = &part;
        // Without an expected hash none is computed and the content is not compared.
        job.hash = options.sha256.isEmpty() ? nullptr : &hash;
        Options own = options;
        // A server may label a .gz file as gzip-encoded. Decoded, it would be stored unpacked
        // under its .gz name, and its hash would not match.
        own.asServed = own.asServed || namesGzip(target.fileName());
        reply = transfer(url, own, job);
        // Closed before the error is read and the file renamed, since closing can fail too.
        part.close();
        if (reply.ok && part.error() != QFileDevice::NoError)
            reply = failed(reply, QStringLiteral("cannot write the file: ") + part.errorString());
        // Each check runs only while ok holds, so the first failure keeps its message. Case and
        // surrounding spaces of the expected hash do not matter.
        if (reply.ok && job.hash && hash.result().toHex() != options.sha256.trimmed().toLower())
            reply = failed(reply, QStringLiteral("the file's SHA-256 is %1, the URL index expects %2: the download "
                                                 "is damaged or not the file the index names")
                                      .arg(QString::fromLatin1(hash.result().toHex()),
                                           shortened(QString::fromLatin1(options.sha256), 64)));
        if (reply.ok) {
            // Replaces an older file of that name in one step.
            QString error;
            if (!host::replaceFile(part.fileName(), target.absoluteFilePath(), &error))
                reply = failed(
                    reply,
                    QStringLiteral("cannot rename the download to %1: %2").arg(target.absoluteFilePath(), error));
        }
        // Every failure after the open passes here. A partial left by a crash is for
        // removeStalePartials.
        if (!reply.ok)
            part.remove();
        return reply;
    }

private:
    static bool namesGzip(const QString &fileName) {
        for (const char *end : {".gz", ".tgz"}) {
            if (fileName.endsWith(QLatin1String(end), Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    // Works on a copy, so the status and the address stay in the failed reply.
    static Reply failed(Reply reply, const QString &error) {
        reply.ok = false;
        reply.error = error;
        return reply;
    }

    // System bundle and BRAMBIX_CA_FILE in one: libcurl takes a single bundle, and the extra file must add to
    // the system's authorities, not replace them.
    bool trust(CURL *easy, QString *error) {
        const QString extra = extraCaFile();
        // With no bundle path either, nothing is set and libcurl keeps its default.
        if (extra.isEmpty()) {
            if (!m_systemBundle.isEmpty())
                curl_easy_setopt(easy, CURLOPT_CAINFO, m_systemBundle.toLocal8Bit().constData());
            return true;
        }
        QByteArray bundle;
        if (const QString problem = readExtraCaFile(&bundle); !problem.isEmpty()) {
            *error = problem;
            // An extra file that cannot be used fails the transfer, instead of going on without
            // it.
            return false;
        }
        QFile system(m_systemBundle);
        if (system.open(QIODevice::ReadOnly))
            bundle = system.readAll() + '\n' + bundle;
        // Copied by libcurl, because bundle is gone before the transfer runs. The newline joined
        // in above keeps the last line of one PEM file from running into the first of the next.
        curl_blob blob{bundle.data(), size_t(bundle.size()), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        return true;
    }

    // The caller sets only the sink and the hash in job; the limits are filled in here from
    // options.
    Reply transfer(const QString &address, const Options &options, Job &job) {
        Reply reply;
        const QUrl url(address);
        const QString scheme = url.scheme().toLower();
        // Refused before any handle exists: a relative address has no host, and "http" passes only
        // with plainHttp.
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("https") && !(options.plainHttp && scheme == QLatin1String("http")))) {
            reply.error = QStringLiteral("\"%1\" is not an %2 address")
                              .arg(shortened(address), options.plainHttp ? QStringLiteral("HTTP") : "HTTPS");
            return reply;
        }
        const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
        CURL *easy = handle.get();
        if (!easy) {
            reply.error = QStringLiteral("the network library cannot start a transfer");
            return reply;
        }
        if (!trust(easy, &reply.error))
            return reply;
        job.maxBytes = options.maxBytes;
        job.idleMsecs = options.idleMsecs;
        job.totalMsecs = options.totalMsecs;
        job.cancel = options.cancel;
        job.progress = &options.progress;
        // libcurl keeps this pointer without copying, so the buffer must last until failure() has
        // read it. It starts empty, as libcurl writes only on an error.
        char detail[CURL_ERROR_SIZE] = {};
        const QByteArray encoded = url.toEncoded();
        const char *protocols = options.plainHttp ? "http,https" : "https";
        curl_easy_setopt(easy, CURLOPT_URL, encoded.constData());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
        // Redirects obey the same list, so an HTTPS address cannot lead to plain HTTP unless
        // plainHttp allows it.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Whatever the server encodes is decoded: the bytes stored are the file, not its transfer form. Unless
        // asked for the served bytes: then no encoding is asked for and none is undone.
        if (options.asServed)
            curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
        else
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Brambix");
        // Timeouts by signal would hit the whole process, and transfers run on worker threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBuffer);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(options.idleMsecs));
        // Catches a trickle the idle check misses: one byte every 20 s keeps lastData fresh under
        // a limit of 30 s, but falls below the low speed.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, long(options.lowSpeedBytes));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(options.lowSpeedSecs));
        if (options.totalMsecs > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(options.totalMsecs));
        // Ends a transfer early when the server names too large a size; onData covers replies that
        // name none or grow when decoded.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
        // The progress callback is off by default, and the idle check lives there.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &job);

        const CURLcode code = perform(easy, job);

        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        reply.status = int(status);
        const char *effective = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        // The address after redirects, against which listFD resolves a page's links.
        reply.url = effective ? QString::fromUtf8(effective) : address;
        reply.cancelled = job.stop == Stop::Cancelled;
        // stop is tested beside the code, so a refused transfer never passes as complete. An error
        // status is still CURLE_OK to libcurl, hence the separate test below.
        if (code != CURLE_OK || job.stop != Stop::None)
            reply.error = failure(easy, code, QString::fromUtf8(detail).trimmed(), url.host(), job, options);
        else if (status < 200 || status > 299)
            reply.error = QStringLiteral("the server replied with status %1").arg(status);
        else
            reply.ok = true;
        return reply;
    }

    // On the calling thread, which the installer's job keeps off the window's.
    static CURLcode perform(CURL *easy, Job &job) {
        // Must be set just before the run: lastData left at the clock's epoch could look idle at
        // once.
        job.started = job.lastData = job.lastShown = Clock::now();
        return curl_easy_perform(easy);
    }

    QString m_systemBundle;
};

// The bundle this libcurl was built to trust.
QString systemBundle() {
    // cainfo is null when libcurl has no built-in bundle path; trust() then leaves the default in
    // place.
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    return info && info->cainfo ? QString::fromLocal8Bit(info->cainfo) : QString();
}

} // namespace

// Built on the first call and kept until the program ends; callers do not own it.
Network &realNetwork() {
    static CurlNetwork network(systemBundle());
    return network;
}

// Taking this reference does not start libcurl; the first get() or download() does.
Network &networkOnFirstUse() {
    class OnFirstUse : public Network {
    public:
        Reply get(const QString &url, const Options &options) override { return realNetwork().get(url, options); }
        Reply download(const QString &url, const QString &filePath, const Options &options) override {
            return realNetwork().download(url, filePath, options);
        }
    };
    static OnFirstUse network;
    return network;
}

std::unique_ptr<Network> curlNetwork(const QString &systemBundle) {
    return std::make_unique<CurlNetwork>(systemBundle);
}

bool isPartialDownload(const QString &fileName) {
    return fileName.startsWith(QLatin1Char('.')) && fileName.endsWith(QLatin1String(".part"));
}

// The age protects downloads still running, whose files were written lately: at 12:00 with 3600 s,
// a partial of 10:59 goes and one of 11:30 stays. Hidden files must be asked for, as the names
// begin with a dot. A missing folder gives 0.
int removeStalePartials(const QString &folder, int olderThanSecs) {
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-olderThanSecs);
    int removed = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        if (isPartialDownload(file.fileName()) && file.lastModified().toUTC() < before &&
            QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

// Cuts the middle, so that the host at the start and the file name at the end of an address stay
// visible. For most = 64 the tail is 21 and the head 42, which with the ellipsis makes 64.
QString shortened(const QString &text, int most) {
    if (text.size() <= most)
        return text;
    const int tail = most / 3;
    return text.left(most - tail - 1) + QChar(0x2026) + text.right(tail);
}

} // namespace install
