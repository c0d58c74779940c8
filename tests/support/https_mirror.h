#pragma once

// A real HTTPS mirror on 127.0.0.1 for the installer's tests: a test CA and server certificates made with
// openssl at test time, and a Python file server (tests/support/https_mirror.py) on ports the system picks.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testing {

// Made once per test program: a test CA, a server certificate it signed for 127.0.0.1, and a
// self-signed one for 127.0.0.1 that the test CA did not sign.
class TestCertificates {
public:
    TestCertificates();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString caFile() const { return m_dir.path() + QStringLiteral("/ca.pem"); }
    QString serverCert() const { return m_dir.path() + QStringLiteral("/server.pem"); }
    QString serverKey() const { return m_dir.path() + QStringLiteral("/server.key"); }
    QString strangerCert() const { return m_dir.path() + QStringLiteral("/stranger.pem"); }
    QString strangerKey() const { return m_dir.path() + QStringLiteral("/stranger.key"); }

private:
    bool openssl(const QStringList &arguments);
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_error;
};

// Serves `root` while the object lives; the server is stopped by the destructor.
class HttpsMirror {
public:
    HttpsMirror(const QString &root, const QString &cert, const QString &key);
    ~HttpsMirror();
    bool ok() const { return m_httpsPort > 0; }
    QString error() const { return m_error; }
    QString httpsUrl(const QString &path = QString()) const;
    QString httpUrl(const QString &path = QString()) const;

private:
    QProcess m_server;
    int m_httpsPort = 0, m_httpPort = 0;
    QString m_error;
};

// A loopback address on which nothing listens.
QString closedPortUrl();

} // namespace testing
