// A framework program's command line, read before any display is opened and without loading a
// screen: --help, --version, --screen=qt|terminal and Qt's own options, the same for every program.
#pragma once

namespace fw {

// Reads the options; `summary` is the first line of the program's --help, `version` what its
// --version prints after its name. Returns -1 when the program is to run; otherwise the exit
// code, after --help or --version printed what they print (0, or 1 when it could not be written)
// or a bad option its one-line usage (2). Qt's own options (-platform, -display, ...) are accepted and left in place
// for Qt.
int ReadCommandLine(int argc, char** argv, const char* summary, const char* version);

}  // namespace fw
