// Runs the program on the Qt screen, loaded from its module beside the executable.
#pragma once

#include <functional>

namespace app {

// As rt::qt::RunWithQtScreen; where the module cannot be loaded it says so in one line and
// returns 2.
int RunWithQtScreenModule(int argc, char** argv, const std::function<int()>& program);

}  // namespace app
