// Where a program on the framework keeps its files in the user's home, by the XDG base folders.
#pragma once

#include <string>

namespace fw {

// $<variable>/brindleworth/<name>, or ~/<fallback>/brindleworth/<name> when the variable is unset
// or not an absolute path (as the XDG rules say); nothing is created.
std::string UserFilePath(const char* variable, const char* fallback, const std::string& name);

// $XDG_STATE_HOME/brindleworth/<name> (~/.local/state/brindleworth/<name> without it): what a
// program writes about its own runs, such as its error log.
std::string StateFilePath(const std::string& name);

}  // namespace fw
