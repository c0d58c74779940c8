#pragma once

// Deployment settings: built in through CMake cache variables, overridden at run time by the environment.

#include <QByteArray>
#include <QString>

#include <atomic>

namespace install {

// BRAMBIX_PROBE_URL, or the built-in probe address ("http://example.com/" unless configured otherwise).
QString probeUrl();
// BRAMBIX_INDEX_URL, or the built-in index location; empty when none is configured.
QString indexUrl();
// BRAMBIX_CA_FILE: an extra PEM bundle of trusted certificates, empty when none.
QString extraCaFile();

// Why the bundle BRAMBIX_CA_FILE names cannot serve (missing, unreadable, empty, no certificates); empty
// when it can or when none is named. `bundle`, when given, receives its text.
QString readExtraCaFile(QByteArray *bundle = nullptr);

class Network;

// Why the internet is not reachable: the probe address got no success reply within 1 s in all, or the
// probe was cancelled through `cancel`. Empty when it is reachable.
QString internetProblem(Network &network, const std::atomic_bool *cancel = nullptr);

// True when internetProblem() finds none.
bool is_internet_available(Network &network, const std::atomic_bool *cancel = nullptr);

} // namespace install
