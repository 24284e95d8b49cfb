// A framework program's command line, read before any display is opened and without loading a
// screen: --help, --version, --screen=qt|terminal and Qt's own options, the same for every program.
#pragma once

#include <span>
#include <string>

namespace fw {

// An option of the program's own, beside the framework's, that takes a value: --name=VALUE.
struct ProgramOption {
    const char* name;
    const char* valueName;  // what --help calls its value ("CONNINFO")
    const char* help;       // what --help says of it, on one line
    std::string* value;     // set to the value given
};

// Reads the options; `summary` is the first line of the program's --help, `version` what its
// --version prints after its name. Returns -1 when the program is to run; otherwise the exit
// code, after --help or --version printed what they print (0, or 1 when it could not be written)
// or a bad option its one-line usage (2). Qt's own options (-platform, -display, ...) and the
// program's `own` are accepted and left in place for Qt.
int ReadCommandLine(int argc, char** argv, const char* summary, const char* version,
                    std::span<const ProgramOption> own = {});

}  // namespace fw
