// The ledger on real windows, on the desktop or in a terminal, as the calculator chooses; where
// no screen can be shown it says so in one line. SIGTERM, SIGINT and SIGHUP end it as closing
// every window would, then by that signal.
#include "app/module_loader.h"
#include "app/screen_choice.h"
#include "ledger/ledger_program.h"
#include "runtime/quit.h"

int main(int argc, char** argv) {
    rt::quit::InstallSignalHandlers();  // first: a signal at any moment of the start asks for a normal end
    const app::ScreenKind screen = app::ChooseScreen(argc, argv);
    auto program = [] { return ledger::Run(); };
    rt::quit::Exit(app::RunWithScreenModule(screen, argc, argv, program));
}
