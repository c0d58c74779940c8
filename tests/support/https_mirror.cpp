/*
 * Makes throwaway certificates with the openssl program and runs a Python server that uses a
 * certificate and key given to it. TestCertificates does its work in the constructor, leaving the
 * files in a temporary folder that goes away with the object, so it must outlive whatever reads
 * them. HttpsMirror starts the server, learns both of its ports from one line of output, and
 * builds URLs from them. Failures are kept as text for error(), so check ok() first.
 */
#include "support/https_mirror.h"

#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

namespace testing {

namespace {

// With -nodes the key is written unencrypted, so openssl asks for no passphrase and can run
// unattended.
const QStringList kEcKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

QByteArray serverExtensions(const QByteArray &altName) {
    return "subjectAltName=" + altName +
           "\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n";
}

} // namespace

TestCertificates::TestCertificates() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray ip = "IP:127.0.0.1";
    // The chain stops at the first failure, so m_error holds that step's message. An authority has
    // to come before the certificates it signs, since makeSigned() reads its .pem and .key.
    m_ok = makeAuthority(QStringLiteral("ca"), QStringLiteral("/CN=Brambix Test CA")) &&
           makeSigned(QStringLiteral("server"), QStringLiteral("ca"), serverExtensions(ip), 2) &&
           makeSigned(QStringLiteral("wronghost"), QStringLiteral("ca"), serverExtensions("DNS:wrong.example"), 2) &&
           makeSigned(QStringLiteral("expired"), QStringLiteral("ca"), serverExtensions(ip), -1) &&
           makeAuthority(QStringLiteral("systemca"), QStringLiteral("/CN=Brambix Test System CA")) &&
           makeSigned(QStringLiteral("systemserver"), QStringLiteral("systemca"), serverExtensions(ip), 2) &&
           openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + kEcKey +
                   QStringList{QStringLiteral("-keyout"), strangerKey(), QStringLiteral("-out"), strangerCert(),
                               QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                               QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                               QStringLiteral("subjectAltName=IP:127.0.0.1")});
}

// With -x509, req makes the key and the self-signed certificate in one run, with no request file
// between.
bool TestCertificates::makeAuthority(const QString &name, const QString &subject) {
    const QString d = m_dir.path() + QLatin1Char('/');
    return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + kEcKey +
                   QStringList{QStringLiteral("-keyout"), d + name + QStringLiteral(".key"), QStringLiteral("-out"),
                               d + name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), subject, QStringLiteral("-addext"),
                               QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                               QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
}

bool TestCertificates::makeSigned(const QString &name, const QString &ca, const QByteArray &ext, int days) {
    const QString d = m_dir.path() + QLatin1Char('/') + name;
    const QString authority = m_dir.path() + QLatin1Char('/') + ca;
    return writeTestFile(d + QStringLiteral(".ext"), ext) &&
           openssl(QStringList{QStringLiteral("req")} + kEcKey +
                   QStringList{QStringLiteral("-keyout"), d + QStringLiteral(".key"), QStringLiteral("-out"),
                               d + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
           openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), d + QStringLiteral(".csr"),
                    QStringLiteral("-CA"), authority + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                    authority + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                    d + QStringLiteral(".pem"), QStringLiteral("-days"), QString::number(days),
                    QStringLiteral("-extfile"), d + QStringLiteral(".ext")});
}

bool TestCertificates::openssl(const QStringList &arguments) {
    QProcess process;
    // openssl explains failures on its error output; merging the channels brings that text into
    // m_error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() is also false when openssl could not be started, so a missing program ends
    // up here too.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1: %2 %3")
                      .arg(arguments.first(), process.errorString(), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

HttpsMirror::HttpsMirror(const QString &root, const QString &cert, const QString &key) {
    // Only the error output passes through to the test's own; standard output stays readable for
    // the port line.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("python3"),
                   {QStringLiteral(BRAMBIX_SOURCE_DIR "/tests/support/https_mirror.py"), QStringLiteral("--root"), root,
                    QStringLiteral("--cert"), cert, QStringLiteral("--key"), key});
    if (!m_server.waitForStarted(20000)) {
        m_error = QStringLiteral("python3: ") + m_server.errorString();
        return;
    }
    QByteArray line;
    // The line may come in pieces, so reading goes on until the newline. The loop also ends when
    // the server exits or is silent for 20 seconds.
    while (!line.endsWith('\n') && m_server.waitForReadyRead(20000))
        line += m_server.readLine();
    const QList<QByteArray> words = line.trimmed().split(' ');
    // `PORTS 40001 40002` gives 40001 for HTTPS and 40002 for HTTP. Anything else leaves both
    // ports 0, which makes ok() false.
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
    // Closing the server's standard input comes first; if it still runs five seconds later it is
    // killed, and the second wait collects the ended process.
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

// The slash after the port is already there, so `path` starts without one.
QString HttpsMirror::httpsUrl(const QString &path) const {
    return QStringLiteral("https://127.0.0.1:%1/").arg(m_httpsPort) + path;
}

QString HttpsMirror::httpUrl(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_httpPort) + path;
}

// Listening on port 0 makes the system pick a free port; once the probe is closed, the number is
// used for the URL.
QString closedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

} // namespace testing
