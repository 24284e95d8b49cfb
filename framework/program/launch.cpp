/*
 * Turns a program's command line into a running program on the chosen screen and ends the process
 * with the resulting code.
 */
#include "framework/program/launch.h"

#include "framework/program/module_loader.h"
#include "framework/program/screen_choice.h"
#include "framework/util/command_line.h"
#include "runtime/quit.h"

namespace fw {

void LaunchProgram(int argc, char** argv, const ProgramLaunch& launch, const ProgramDefinition& program) {
    rt::quit::InstallSignalHandlers();
    // A negative code means go on; 0 or more ends the process here, before a screen is chosen.
    if (int code = ReadCommandLine(argc, argv, launch.summary, launch.version, launch.options); code >= 0)
        rt::quit::Exit(code);
    rt::SetProgramIdentity(launch.identity);
    const ScreenKind screen = ChooseScreen(argc, argv);
    rt::quit::Exit(RunWithScreenModule(screen, argc, argv, [&program] { return RunProgram(program); }));
}

}  // namespace fw
