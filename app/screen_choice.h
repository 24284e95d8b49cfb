// Which screen the program shows its windows on.
#pragma once

namespace app {

enum class ScreenKind { Qt, Terminal };

// `--screen=qt` or `--screen=terminal` forces one (and is taken out of the arguments); else Qt
// when a display can be opened, else the terminal when standard input and output are terminals,
// else Qt, which says in one line that there is no display.
ScreenKind ChooseScreen(int& argc, char** argv);

}  // namespace app
