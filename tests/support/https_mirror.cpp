#include "support/https_mirror.h"

#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

namespace testing {

TestCertificates::TestCertificates() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString d = m_dir.path() + QLatin1Char('/');
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    writeTestFile(d + QStringLiteral("server.ext"), "subjectAltName=IP:127.0.0.1\n"
                                                    "basicConstraints=CA:FALSE\n"
                                                    "keyUsage=critical,digitalSignature\n"
                                                    "extendedKeyUsage=serverAuth\n");
    m_ok = openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                   QStringList{QStringLiteral("-keyout"), d + QStringLiteral("ca.key"), QStringLiteral("-out"),
                               d + QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=Brambix Test CA"),
                               QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                               QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
           openssl(QStringList{QStringLiteral("req")} + ec +
                   QStringList{QStringLiteral("-keyout"), d + QStringLiteral("server.key"), QStringLiteral("-out"),
                               d + QStringLiteral("server.csr"), QStringLiteral("-subj"),
                               QStringLiteral("/CN=127.0.0.1")}) &&
           openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    d + QStringLiteral("server.csr"), QStringLiteral("-CA"), d + QStringLiteral("ca.pem"),
                    QStringLiteral("-CAkey"), d + QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                    QStringLiteral("-out"), d + QStringLiteral("server.pem"), QStringLiteral("-days"),
                    QStringLiteral("2"), QStringLiteral("-extfile"), d + QStringLiteral("server.ext")}) &&
           openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                   QStringList{QStringLiteral("-keyout"), d + QStringLiteral("stranger.key"), QStringLiteral("-out"),
                               d + QStringLiteral("stranger.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                               QStringLiteral("subjectAltName=IP:127.0.0.1")});
}

bool TestCertificates::openssl(const QStringList &arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1: %2 %3")
                      .arg(arguments.first(), process.errorString(), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

HttpsMirror::HttpsMirror(const QString &root, const QString &cert, const QString &key) {
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("python3"),
                   {QStringLiteral(BRAMBIX_SOURCE_DIR "/tests/support/https_mirror.py"), QStringLiteral("--root"), root,
                    QStringLiteral("--cert"), cert, QStringLiteral("--key"), key});
    if (!m_server.waitForStarted(20000)) {
        m_error = QStringLiteral("python3: ") + m_server.errorString();
        return;
    }
    QByteArray line;
    while (!line.endsWith('\n') && m_server.waitForReadyRead(20000))
        line += m_server.readLine();
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() == 3 && words[0] == "PORTS") {
        m_httpsPort = words[1].toInt();
        m_httpPort = words[2].toInt();
    } else {
        m_error = QStringLiteral("the mirror did not start: ") + QString::fromLocal8Bit(line);
    }
}

HttpsMirror::~HttpsMirror() {
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

QString HttpsMirror::httpsUrl(const QString &path) const {
    return QStringLiteral("https://127.0.0.1:%1/").arg(m_httpsPort) + path;
}

QString HttpsMirror::httpUrl(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_httpPort) + path;
}

QString closedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

} // namespace testing
