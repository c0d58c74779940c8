#pragma once

// A real HTTPS mirror on 127.0.0.1 for the installer's tests: a test CA and server certificates made with
// openssl at test time, and a Python file server (tests/support/https_mirror.py) on ports the system picks.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testing {

// Made once per test program: a test CA and server certificates for 127.0.0.1 that it signed; one made out
// for another host name; one that has expired; a self-signed one that the test CA did not sign; and a
// second authority ("system CA") with a server certificate of its own, to stand in for the system's trust.
class TestCertificates {
public:
    TestCertificates();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString caFile() const { return path("ca.pem"); }
    QString serverCert() const { return path("server.pem"); }
    QString serverKey() const { return path("server.key"); }
    QString strangerCert() const { return path("stranger.pem"); }
    QString strangerKey() const { return path("stranger.key"); }
    QString wrongHostCert() const { return path("wronghost.pem"); }
    QString wrongHostKey() const { return path("wronghost.key"); }
    QString expiredCert() const { return path("expired.pem"); }
    QString expiredKey() const { return path("expired.key"); }
    QString systemCaFile() const { return path("systemca.pem"); }
    QString systemServerCert() const { return path("systemserver.pem"); }
    QString systemServerKey() const { return path("systemserver.key"); }

private:
    QString path(const char *name) const { return m_dir.path() + QLatin1Char('/') + QLatin1String(name); }
    bool openssl(const QStringList &arguments);
    // name.pem and name.key: a self-signed authority.
    bool makeAuthority(const QString &name, const QString &subject);
    // name.pem and name.key for 127.0.0.1, signed by the authority `ca`, valid for `days` (negative: expired
    // already), with the extensions `ext`.
    bool makeSigned(const QString &name, const QString &ca, const QByteArray &ext, int days);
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
