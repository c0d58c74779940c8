/*
 * Looks up the deployment's addresses and certificate file in the environment, with built-in
 * fallbacks for the two addresses, and runs the checks that rest on them. One check reads and
 * tests the certificate bundle, the other asks the network for the probe address under tight
 * limits. Both answer with the text of the problem, and an empty string means success, so a caller
 * tests isEmpty(). The environment is read again at each call.
 */
#include "install/deployment.h"

#include "install/network.h"

#include <QFile>
#include <QFileInfo>

#ifndef BRAMBIX_DEFAULT_PROBE_URL
#define BRAMBIX_DEFAULT_PROBE_URL "http://example.com/"
#endif
#ifndef BRAMBIX_DEFAULT_INDEX_URL
#define BRAMBIX_DEFAULT_INDEX_URL ""
#endif

namespace install {
namespace {

constexpr qint64 kMaxBundleBytes = 16 << 20;

// A variable that is set wins, even when empty: that is how a deployment switches a built-in value off.
QString setting(const char *variable, const char *builtIn) {
    return qEnvironmentVariableIsSet(variable) ? qEnvironmentVariable(variable) : QString::fromUtf8(builtIn);
}

} // namespace

QString probeUrl() {
    return setting("BRAMBIX_PROBE_URL", BRAMBIX_DEFAULT_PROBE_URL);
}

QString indexUrl() {
    return setting("BRAMBIX_INDEX_URL", BRAMBIX_DEFAULT_INDEX_URL);
}

QString extraCaFile() {
    return qEnvironmentVariable("BRAMBIX_CA_FILE");
}

QString readExtraCaFile(QByteArray *bundle) {
    const QString extra = extraCaFile();
    if (extra.isEmpty())
        return QString();
    QFile file(extra);
    if (!QFileInfo(extra).isFile() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("the certificate bundle %1 (BRAMBIX_CA_FILE) cannot be read: %2")
            .arg(shortened(extra), QFileInfo::exists(extra) ? file.errorString() : QStringLiteral("no such file"));
    // A bundle is a few hundred kilobytes at most; a larger file is no bundle.
    const QByteArray text = file.read(kMaxBundleBytes + 1);
    if (text.trimmed().isEmpty())
        return QStringLiteral("the certificate bundle %1 (BRAMBIX_CA_FILE) is empty").arg(shortened(extra));
    // The read asked for one byte more than the limit: a file of exactly 16777216 bytes passes, a
    // longer one arrives as 16777217 bytes and is refused without being read whole.
    if (text.size() > kMaxBundleBytes)
        return QStringLiteral("the certificate bundle %1 (BRAMBIX_CA_FILE) is larger than %2 bytes")
            .arg(shortened(extra))
            .arg(kMaxBundleBytes);
    if (!text.contains("-----BEGIN CERTIFICATE-----"))
        return QStringLiteral("the certificate bundle %1 (BRAMBIX_CA_FILE) holds no certificates")
            .arg(shortened(extra));
    // Handed over only after the checks above, so on a problem the caller's buffer keeps what it
    // held.
    if (bundle)
        *bundle = text;
    return QString();
}

QString internetProblem(Network &network, const std::atomic_bool *cancel) {
    const QString url = probeUrl();
    if (url.isEmpty())
        return QStringLiteral("no internet probe address is configured (BRAMBIX_PROBE_URL)");
    // The whole probe, a slow trickle included, stays within its second.
    Options probe;
    probe.idleMsecs = 1000;
    probe.totalMsecs = 1000;
    probe.maxBytes = 1 << 20;
    // The built-in probe address is an http one.
    probe.plainHttp = true;
    probe.cancel = cancel;
    const Reply reply = network.get(url, probe);
    if (reply.ok)
        return QString();
    // A cancelled probe counts as a problem too, so is_internet_available() answers false for it.
    if (reply.cancelled)
        return QStringLiteral("cancelled");
    return QStringLiteral("the probe %1 got no answer: %2").arg(shortened(url), reply.error);
}

bool is_internet_available(Network &network, const std::atomic_bool *cancel) {
    return internetProblem(network, cancel).isEmpty();
}

} // namespace install
