// The program: its procedures on real windows, on the desktop or in a terminal. The command line
// is read first, so that --help and --version need no display; where no screen can be shown, it
// says so in one line and ends with a non-zero code. SIGTERM, SIGINT and SIGHUP end it as closing
// every window would, then by that signal.
#include "app/main_sequence.h"
#include "app/module_loader.h"
#include "app/screen_choice.h"
#include "runtime/quit.h"
#include "runtime/terminal/run_with_terminal_screen.h"

int main(int argc, char** argv) {
    rt::quit::InstallSignalHandlers();  // first: a signal at any moment of the start asks for a normal end
    const app::ScreenKind screen = app::ChooseScreen(argc, argv);
    // Without arguments there is nothing to read, and the parser's Qt is not loaded.
    if (argc > 1) {
        if (int code = app::ReadCommandLineModule(argc, argv); code >= 0) rt::quit::Exit(code);
    }
    auto program = [] { return app::Run(); };
    if (screen == app::ScreenKind::Terminal) rt::quit::Exit(rt::terminal::RunWithTerminalScreen(argc, argv, program));
    rt::quit::Exit(app::RunWithQtScreenModule(argc, argv, program));
}
