// The ledger on real windows, on the desktop or in a terminal, as the calculator chooses; where
// no screen can be shown it says so in one line. SIGTERM and SIGINT end it as closing every
// window would.
#include "app/module_loader.h"
#include "app/screen_choice.h"
#include "ledger/ledger_program.h"
#include "runtime/process.h"
#include "runtime/quit.h"

int main(int argc, char** argv) {
    const app::ScreenKind screen = app::ChooseScreen(argc, argv);
    rt::quit::InstallSignalHandlers();
    auto program = [] { return ledger::Run(); };
    rt::_exit(app::RunWithScreenModule(screen, argc, argv, program));
}
