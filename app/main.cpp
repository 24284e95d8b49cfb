// The program: its procedures on real windows. Where no display can be opened, it says so in one
// line and ends with a non-zero code.
#include "app/main_sequence.h"
#include "runtime/process.h"
#include "runtime/qt/run_with_qt_screen.h"

int main(int argc, char** argv) {
    rt::_exit(rt::qt::RunWithQtScreen(argc, argv, [] { return app::Run(); }));
}
