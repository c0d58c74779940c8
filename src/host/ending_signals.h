#pragma once

namespace host {

// From now on SIGINT, SIGTERM and SIGHUP end the application's event loop, so the program ends as on a
// close: its windows go and end what they started and would wait for. A signal the program was started with
// ignored (nohup) stays ignored; a second one ends the program at once. Call once, after the application object
// is made; nothing is done where the system has no such signals.
void quitOnEndingSignals();

} // namespace host
