// The program's run on thread 1: set up the global services, run Main, shut them down.
#pragma once

namespace app {

void MainSequence();
// The entry point's work: hands the header and the main sequence to the runtime; the exit code
// (0 when the runtime refuses the header).
int Run();

}  // namespace app
