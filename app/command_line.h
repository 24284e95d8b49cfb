// The program's command line, read before any display is opened and without loading a screen.
#pragma once

namespace app {

// Reads the options. Returns -1 when the program is to run; otherwise the exit code, after
// --help or --version printed what they print (0) or a bad option its one-line usage (2).
// Qt's own options (-platform, -display, ...) are accepted and left in place for Qt.
int ReadCommandLine(int argc, char** argv);

}  // namespace app
