// The Qt screen as a module the program loads only when it shows its windows on the desktop, so
// that a start in a terminal does not load Qt. Its runtime symbols are the program's own.
#include "runtime/qt/run_with_qt_screen.h"

// Looked up by name when the module is loaded.
extern "C" int brw_RunWithQtScreen(int argc, char** argv, int (*program)(void*), void* context);

extern "C" int brw_RunWithQtScreen(int argc, char** argv, int (*program)(void*), void* context) {
    return rt::qt::RunWithQtScreen(argc, argv, [&] { return program(context); });
}
