// The ledger on real windows, on the desktop or in a terminal, as the calculator chooses; where
// no screen can be shown it says so in one line. SIGTERM and SIGINT end it as closing every
// window would.
#include "app/module_loader.h"
#include "app/screen_choice.h"
#include "ledger/ledger_program.h"
#include "runtime/process.h"
#include "runtime/quit.h"
#include "runtime/terminal/run_with_terminal_screen.h"

int main(int argc, char** argv) {
    const app::ScreenKind screen = app::ChooseScreen(argc, argv);
    rt::quit::InstallSignalHandlers();
    auto program = [] { return ledger::Run(); };
    if (screen == app::ScreenKind::Terminal) rt::_exit(rt::terminal::RunWithTerminalScreen(argc, argv, program));
    rt::_exit(app::RunWithQtScreenModule(argc, argv, program));
}
