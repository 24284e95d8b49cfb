// Where a program on the framework keeps its files in the user's home, by the XDG base folders.
#pragma once

#include <string>

namespace fw {

// The program's folder name under each of the user's base folders: "brindleworth" until a program
// names its own (fw::ProgramDefinition's name).
void SetProgramFolder(const std::string& folder);
const std::string& ProgramFolder();

// $<variable>/<folder>/<name>, or ~/<fallback>/<folder>/<name> when the variable is unset or not
// an absolute path (as the XDG rules say), <folder> the program's; nothing is created.
std::string UserFilePath(const char* variable, const char* fallback, const std::string& name);
// The same in `folder` rather than the program's own.
std::string UserFilePath(const char* variable, const char* fallback, const std::string& folder,
                         const std::string& name);

// $XDG_STATE_HOME/<folder>/<name> (~/.local/state/<folder>/<name> without it): what a program
// writes about its own runs, such as its error log.
std::string StateFilePath(const std::string& name);
// $XDG_CONFIG_HOME/<folder>/<name> (~/.config/<folder>/<name> without it): its settings.
std::string ConfigFilePath(const std::string& name);

}  // namespace fw
