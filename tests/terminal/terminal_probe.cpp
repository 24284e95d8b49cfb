// Programs on the terminal screen for the cases the application does not reach by itself:
//   terminal_probe history   the framework's message dialog with two messages in its history;
//                            ends with 0 when OK answered it (1 otherwise)
//   terminal_probe halt      a window up, then a fatal HALT with code 4 and its text
#include <cstring>

#include "../runtime/history_sequence.h"
#include "app/modules.h"
#include "runtime/process.h"
#include "runtime/screen.h"
#include "runtime/terminal/run_with_terminal_screen.h"

namespace {

rt::ButtonCode answer{};

void ShowTheHistory() { answer = ShowTwoMessagesInTheHistory(rt::ButtonOk + rt::ButtonHelp, rt::ButtonOk); }

// The fatal end while the terminal is taken: after one key in the message box.
void HaltAfterAKey() {
    rt::MessageBox("Press a key to end with a fatal message", "Fatal", "", rt::ButtonOk, rt::ButtonOk);
    rt::HALT(4, "brindleworth: a fatal message, printed after the terminal is given back");
}

}  // namespace

int main(int argc, char** argv) {
    const bool halt = argc > 1 && std::strcmp(argv[1], "halt") == 0;
    rt::_exit(rt::terminal::RunWithTerminalScreen(argc, argv, [halt] {
        if (!rt::sysinit(0, &app::Header(), 0)) return 3;
        rt::sysstart(halt ? HaltAfterAKey : ShowTheHistory);
        return answer == rt::ButtonOk ? 0 : 1;
    }));
}
