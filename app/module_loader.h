// The program's two parts that bring Qt, each in a module loaded only when it is needed, so that a
// start in a terminal maps no Qt library. A module lies beside the executable (the build) or in
// the installed module folder.
#pragma once

#include <functional>

namespace app {

// As rt::qt::RunWithQtScreen; where the module cannot be loaded it says so in one line and
// returns 2.
int RunWithQtScreenModule(int argc, char** argv, const std::function<int()>& program);

// As app::ReadCommandLine (app/command_line.h); where the module cannot be loaded it says so in
// one line and returns 2.
int ReadCommandLineModule(int argc, char** argv);

}  // namespace app
