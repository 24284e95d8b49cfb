// A program's entry on real windows, the same for every program on the framework.
#pragma once

#include "framework/program/program.h"
#include "framework/util/command_line.h"
#include "runtime/identity.h"

namespace fw {

struct ProgramLaunch {
    const char* summary;  // the first line of its --help
    const char* version;  // what its --version prints after its name
    rt::ProgramIdentity identity;
    std::span<const ProgramOption> options = {};  // the program's own, beside the framework's
};

// The signal handlers first (a signal at any moment of the start asks for a normal end: SIGTERM,
// SIGINT and SIGHUP end it as closing every window would, then by that signal); the command line
// (--help and --version need no display); the identity handed to the screen; the screen chosen
// and its module loaded; the program run on it. Ends the process with the program's exit code,
// or a non-zero one after one line that says why no screen can be shown.
[[noreturn]] void LaunchProgram(int argc, char** argv, const ProgramLaunch& launch, const ProgramDefinition& program);

}  // namespace fw
