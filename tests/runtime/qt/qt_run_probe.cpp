// A program whose whole work is to return 7, run on the Qt screen.
#include "runtime/qt/run_with_qt_screen.h"

int main(int argc, char** argv) {
    return rt::qt::RunWithQtScreen(argc, argv, [] { return 7; });
}
