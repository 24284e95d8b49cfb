// Ending the program from outside (SIGTERM at a logout, SIGINT from Ctrl+C): every open window is
// asked to close as its close box would, innermost first, so that each procedure ends normally
// (placements saved, settings written) and the program exits with its own code.
#pragma once

namespace rt::quit {

void InstallSignalHandlers();  // SIGTERM and SIGINT request the quit
void Request();                // async-signal-safe; what the handlers call
bool Requested();
// Readable once a quit is requested, so that a screen waiting for the user can wake for it.
int WakeFd();

}  // namespace rt::quit
