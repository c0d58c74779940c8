#pragma once

#include "host/services.h"

namespace host {

// The real watched start behind Processes::startWatched. On POSIX systems the child is spawned directly
// (no second fork, no shell) in a session of its own, its end noticed through a process descriptor on the
// event loop, or a waiting thread where the system has none. Elsewhere it is started detached and its end is
// not reported.
bool startWatchedProcess(const ProcessSpec &spec, QObject *context, EndHandler ended, QString *error);

} // namespace host
