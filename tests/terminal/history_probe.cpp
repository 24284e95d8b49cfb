// A program that shows the framework's message dialog with two messages in its history, on the
// terminal screen, and ends with 0 when OK answered it (1 otherwise).
#include "../runtime/history_sequence.h"
#include "app/modules.h"
#include "runtime/process.h"
#include "runtime/terminal/run_with_terminal_screen.h"

namespace {

int answer = 0;

void ShowTheHistory() { answer = ShowTwoMessagesInTheHistory(rt::ButtonOk + rt::ButtonHelp, rt::ButtonOk); }

}  // namespace

int main(int argc, char** argv) {
    rt::_exit(rt::terminal::RunWithTerminalScreen(argc, argv, [] {
        if (!rt::sysinit(0, &app::Header(), 0)) return 3;
        rt::sysstart(ShowTheHistory);
        return answer == rt::ButtonOk ? 0 : 1;
    }));
}
