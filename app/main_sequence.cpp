/*
 * Runs Main between the set-up and shutdown of the global services, which MainProcessStart must
 * already have constructed.
 */
#include "app/main_sequence.h"

#include "app/Brindleworth001/procedures.h"
#include "app/globals.h"
#include "app/modules.h"
#include "app/thread_variables.h"

namespace app {

void MainSequence() {
    fw::ErrorContext& context = ThreadErrorContext();
    rt::code();
    // MainThreadStart built this context in the thread's block.
    GlobalErrors().Setup(&context);
    GlobalMatcher().Setup();
    GlobalMatcher().Configure(fw::MatchOptionNoCase, 1);
    GlobalMatcher().Configure(fw::MatchOptionWordOnly, 0);
    GlobalSettings().Setup("", fw::NvTypeIni, 0);
    app001::ThreadSetup();
    app001::Main();
    // Reached once the main window has closed and Main returned.
    GlobalSettings().OnShutdown();
    GlobalSettings().Teardown();
    GlobalMatcher().Teardown();
}

int Run() {
    if (!rt::sysinit(0, &Header(), 0)) return 0;
    return rt::sysstart(MainSequence);
}

}  // namespace app
