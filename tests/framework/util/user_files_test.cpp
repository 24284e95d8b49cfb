// The user's folders by the XDG rules: an absolute variable is used, anything else falls back to
// the home folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "framework/util/user_files.h"

namespace {

TEST(UserFiles, TheStateFolderFollowsTheVariableOnlyWhenItIsAbsolute) {
    struct Case {
        std::optional<std::string> state;
        std::string path;
    } cases[] = {
        {"/run/state", "/run/state/brindleworth/ledger.log"},
        {std::nullopt, "/home/ann/.local/state/brindleworth/ledger.log"},
        {"", "/home/ann/.local/state/brindleworth/ledger.log"},
        {"relative/state", "/home/ann/.local/state/brindleworth/ledger.log"},
    };
    // The pointer from getenv may stop being valid once setenv changes the same variable, so the
    // value is copied first; a missing HOME is held as an empty string.
    const char* home = ::getenv("HOME");
    const std::string savedHome = home ? home : "";
    ::setenv("HOME", "/home/ann", 1);
    for (const Case& c : cases) {
        // An empty optional means the variable is not set at all, which is a different state from
        // being set to an empty string. Both are expected to give the path under the home folder.
        if (c.state) {
            ::setenv("XDG_STATE_HOME", c.state->c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        EXPECT_EQ(fw::StateFilePath("ledger.log"), c.path) << c.state.value_or("(unset)");
    }
    ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
