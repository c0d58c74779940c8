#pragma once

// Deployment settings: built in through CMake cache variables, overridden at run time by the environment.

#include <QString>

namespace install {

// BRAMBIX_PROBE_URL, or the built-in probe address ("http://example.com/" unless configured otherwise).
QString probeUrl();
// BRAMBIX_INDEX_URL, or the built-in index location; empty when none is configured.
QString indexUrl();
// BRAMBIX_CA_FILE: an extra PEM bundle of trusted certificates, empty when none.
QString extraCaFile();

class Network;

// True when an HTTP request to the probe address completes with a success status within 1 s per step.
bool is_internet_available(Network &network);

} // namespace install
