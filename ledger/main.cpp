// The ledger on real windows, on the desktop or in a terminal, as the calculator chooses. The
// command line is read first, as the calculator reads it; where no screen can be shown it says
// so in one line. SIGTERM, SIGINT and SIGHUP end it as closing every window would, then by that
// signal.
#include "framework/program/module_loader.h"
#include "framework/program/screen_choice.h"
#include "framework/util/command_line.h"
#include "ledger/ledger_program.h"
#include "runtime/identity.h"
#include "runtime/quit.h"

namespace {
using rt::WindowIconSize;
#include "window_icon_pixels.inc"  // WindowIconSizes: the program's icon, rendered at build time

constexpr const char* Summary = "A ledger of computed fees: list, search, add, change and delete them.";
}  // namespace

int main(int argc, char** argv) {
    rt::quit::InstallSignalHandlers();  // first: a signal at any moment of the start asks for a normal end
    if (int code = fw::ReadCommandLine(argc, argv, Summary, BRW_VERSION); code >= 0) rt::quit::Exit(code);
    rt::SetProgramIdentity({BRW_PROGRAM_ID, BRW_PROGRAM_CLASS, WindowIconSizes});
    const fw::ScreenKind screen = fw::ChooseScreen(argc, argv);
    auto program = [] { return ledger::Run(); };
    rt::quit::Exit(fw::RunWithScreenModule(screen, argc, argv, program));
}
