// The program: its procedures on real windows, on the desktop or in a terminal. The command line
// is read first, so that --help and --version need no display; where no screen can be shown, it
// says so in one line and ends with a non-zero code. SIGTERM and SIGINT end it as closing every
// window would.
#include "app/command_line.h"
#include "app/main_sequence.h"
#include "app/module_loader.h"
#include "app/screen_choice.h"
#include "runtime/process.h"
#include "runtime/quit.h"

int main(int argc, char** argv) {
    if (int code = app::ReadCommandLine(argc, argv); code >= 0) return code;
    const app::ScreenKind screen = app::ChooseScreen(argc, argv);
    rt::quit::InstallSignalHandlers();
    auto program = [] { return app::Run(); };
    rt::_exit(app::RunWithScreenModule(screen, argc, argv, program));
}
