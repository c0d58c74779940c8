#include "install/deployment.h"

#include "install/network.h"

#ifndef BRAMBIX_DEFAULT_PROBE_URL
#define BRAMBIX_DEFAULT_PROBE_URL "http://example.com/"
#endif
#ifndef BRAMBIX_DEFAULT_INDEX_URL
#define BRAMBIX_DEFAULT_INDEX_URL ""
#endif

namespace install {
namespace {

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

bool is_internet_available(Network &network) {
    const QString url = probeUrl();
    Options probe;
    probe.idleMsecs = 1000;
    probe.maxBytes = 1 << 20;
    probe.plainHttp = true;
    return !url.isEmpty() && network.get(url, probe).ok;
}

} // namespace install
