// Ending the program from outside (SIGTERM at a logout, SIGINT from Ctrl+C, SIGHUP when the
// terminal hangs up): every open window is asked to close as its close box would, innermost
// first, so that each procedure ends normally (placements saved, settings written). The program
// then ends by that same signal, so that a shell or a supervisor can tell a kill from a normal end.
#pragma once

namespace rt::quit {

// SIGTERM, SIGINT and SIGHUP request the quit; one the program was started with ignored (nohup,
// a background job) stays ignored. Installed once; later calls do nothing.
void InstallSignalHandlers();
void Request();  // async-signal-safe; what the handlers call
bool Requested();
int Signal();  // the signal that requested the quit; 0 when none did
// Readable once a quit is requested, so that a screen waiting for the user can wake for it.
int WakeFd();
// Flushes and ends the process: by Signal() when a signal requested the quit, else with `code`.
[[noreturn]] void Exit(int code);

}  // namespace rt::quit
