// The program: its procedures on real windows. The command line is read first, so that --help
// and --version need no display; where no display can be opened, it says so in one line and ends
// with a non-zero code. SIGTERM and SIGINT end it as closing every window would.
#include "app/command_line.h"
#include "app/main_sequence.h"
#include "runtime/process.h"
#include "runtime/qt/run_with_qt_screen.h"
#include "runtime/quit.h"

int main(int argc, char** argv) {
    if (int code = app::ReadCommandLine(argc, argv); code >= 0) return code;
    rt::quit::InstallSignalHandlers();
    rt::_exit(rt::qt::RunWithQtScreen(argc, argv, [] { return app::Run(); }));
}
