#include "install/network.h"

#include "install/deployment.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <system_error>
#include <vector>

namespace install {
namespace {

// What the transfer hands its bytes to: a file (download) or memory (get).
struct Sink {
    QIODevice *file = nullptr;
    QByteArray *memory = nullptr;
    qint64 maxBytes = 0;
};

// The most taken from the reply at once. Every arrival is written out at once, so memory stays flat as
// long as the disk keeps up with the network; a read buffer limit on the reply would make Qt's network
// thread wait for this one after every chunk and cost a third of the throughput (see bench/run.py).
constexpr qint64 kReadBuffer = 4 << 20;

bool tlsConfiguration(QSslConfiguration *configuration, QString *error) {
    *configuration = QSslConfiguration::defaultConfiguration();
    configuration->setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString bundle = extraCaFile();
    if (bundle.isEmpty())
        return true;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(bundle, QSsl::Pem);
    if (certificates.isEmpty()) {
        *error = QStringLiteral("the certificate bundle %1 (BRAMBIX_CA_FILE) holds no certificates").arg(bundle);
        return false;
    }
    configuration->addCaCertificates(certificates);
    return true;
}

Reply transfer(const QString &address, int idleMsecs, const Sink &sink, const Progress &progress) {
    Reply result;
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.error = QStringLiteral("\"%1\" is not a web address").arg(address);
        return result;
    }
    QNetworkRequest request(url);
    if (scheme == QLatin1String("https")) {
        QSslConfiguration tls;
        if (!tlsConfiguration(&tls, &result.error))
            return result;
        request.setSslConfiguration(tls);
    }
    // Follow redirects, but never from HTTPS down to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The bytes stored are the bytes served: no transparent decompression.
    request.setRawHeader("Accept-Encoding", "identity");

    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(idleMsecs);
    bool timedOut = false;
    QString sinkError;
    qint64 received = 0;

    // One buffer for the whole transfer: a fresh allocation per chunk would contend with Qt's network
    // thread for the allocator.
    std::vector<char> buffer(static_cast<size_t>(kReadBuffer));
    const auto drain = [&] {
        idle.start();
        while (sinkError.isEmpty() && reply->bytesAvailable() > 0) {
            const qint64 n = reply->read(buffer.data(), kReadBuffer);
            if (n <= 0)
                break;
            received += n;
            if (sink.file) {
                if (sink.file->write(buffer.data(), n) != n)
                    sinkError = QStringLiteral("cannot write the file: ") + sink.file->errorString();
            } else if (received > sink.maxBytes) {
                sinkError = QStringLiteral("the reply is larger than %1 bytes").arg(sink.maxBytes);
            } else {
                sink.memory->append(buffer.data(), int(n));
            }
        }
        if (!sinkError.isEmpty())
            reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 done, qint64 total) {
        idle.start();
        if (progress)
            progress(done, total);
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &idle, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::redirected, &idle, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::encrypted, &idle, qOverload<>(&QTimer::start));
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    idle.start();
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    if (!timedOut && sinkError.isEmpty() && reply->error() == QNetworkReply::NoError)
        drain();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (timedOut)
        result.error = QStringLiteral("no data received for %1 seconds").arg(idleMsecs / 1000.0);
    else if (!sinkError.isEmpty())
        result.error = sinkError;
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else if (result.status != 0 && (result.status < 200 || result.status > 299))
        result.error = QStringLiteral("the server replied with status %1").arg(result.status);
    else if (length.isValid() && length.toLongLong() != received)
        result.error = QStringLiteral("incomplete: %1 of %2 bytes received").arg(received).arg(length.toLongLong());
    else
        result.ok = true;
    delete reply;
    return result;
}

class QtNetwork : public Network {
public:
    Reply get(const QString &url, int idleMsecs, qint64 maxBytes) override {
        QByteArray body;
        Sink sink;
        sink.memory = &body;
        sink.maxBytes = maxBytes;
        Reply reply = transfer(url, idleMsecs, sink, Progress());
        reply.body = body;
        return reply;
    }

    Reply download(const QString &url, const QString &filePath, int idleMsecs, const Progress &progress) override {
        const QFileInfo target(filePath);
        QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                            QStringLiteral(".XXXXXX.part"));
        if (!part.open()) {
            Reply failed;
            failed.error =
                QStringLiteral("cannot create a file in %1: %2").arg(target.absolutePath(), part.errorString());
            return failed;
        }
        Sink sink;
        sink.file = &part;
        Reply reply = transfer(url, idleMsecs, sink, progress);
        if (reply.ok && !part.flush()) {
            reply.ok = false;
            reply.error = QStringLiteral("cannot write the file: ") + part.errorString();
        }
        if (!reply.ok)
            return reply; // the partial file goes with `part`
        part.close();
        // Replaces an older file of that name in one step.
        std::error_code ec;
        std::filesystem::rename(std::filesystem::u8path(part.fileName().toStdString()),
                                std::filesystem::u8path(target.absoluteFilePath().toStdString()), ec);
        if (ec) {
            reply.ok = false;
            reply.error = QStringLiteral("cannot rename the download to %1: %2")
                              .arg(target.absoluteFilePath(), QString::fromStdString(ec.message()));
            return reply;
        }
        part.setAutoRemove(false);
        return reply;
    }
};

} // namespace

Network &realNetwork() {
    static QtNetwork network;
    return network;
}

} // namespace install
