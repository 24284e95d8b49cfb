// Which screen the program shows its windows on.
#pragma once

namespace fw {

enum class ScreenKind { Qt, Terminal, None };

// `--screen=qt` or `--screen=terminal` forces one (and is taken out of the arguments); else Qt
// when a display can be opened, else the terminal when standard input and output are terminals,
// else Qt where a display is named (Qt then says why it does not open), else None.
ScreenKind ChooseScreen(int& argc, char** argv);

}  // namespace fw
