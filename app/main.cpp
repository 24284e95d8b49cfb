// The program: its procedures on real windows, on the desktop or in a terminal. Where neither can
// be shown, it says so in one line and ends with a non-zero code.
#include "app/main_sequence.h"
#include "app/qt_screen_loader.h"
#include "app/screen_choice.h"
#include "runtime/process.h"
#include "runtime/terminal/run_with_terminal_screen.h"

int main(int argc, char** argv) {
    auto program = [] { return app::Run(); };
    if (app::ChooseScreen(argc, argv) == app::ScreenKind::Terminal) {
        rt::_exit(rt::terminal::RunWithTerminalScreen(argc, argv, program));
    }
    rt::_exit(app::RunWithQtScreenModule(argc, argv, program));
}
