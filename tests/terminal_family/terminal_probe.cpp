// Programs on the terminal screen for the cases the application does not reach by itself:
//   terminal_probe history   the framework's message dialog with two messages in its history;
//                            ends with 0 when OK answered it (1 otherwise)
//   terminal_probe long      the same, its newest message longer than the history's column
//   terminal_probe halt      a window up, then a fatal HALT with code 4 and its text
//   terminal_probe overflow  a window up, then a stack overflow
#include <string>

#include "../runtime/history_sequence.h"
#include "app/modules.h"
#include "runtime/process.h"
#include "runtime/screen.h"
#include "runtime/terminal/run_with_terminal_screen.h"

namespace {

rt::ButtonCode answer{};

void ShowTheHistory() {
    answer = ShowTwoMessagesInTheHistory(rt::ButtonCode::ButtonOk + rt::ButtonCode::ButtonHelp,
                                         rt::ButtonCode::ButtonOk);
}

// A message that the history's Message column cuts, as a path in a refusal makes it.
const std::string LongMessage =
    "The file /home/someone/.local/share/brindleworth/ledger.sqlite3 lies on a network file system, "
    "which cannot keep it whole: keep it on a local disk (last words)";

void ShowALongMessageInTheHistory() {
    answer = ShowTwoMessagesInTheHistory(rt::ButtonCode::ButtonOk + rt::ButtonCode::ButtonHelp,
                                         rt::ButtonCode::ButtonOk, LongMessage);
}

// The fatal end while the terminal is taken: after one key in the message box.
void HaltAfterAKey() {
    rt::MessageBox("Press a key to end with a fatal message", "Fatal", "", rt::ButtonCode::ButtonOk,
                   rt::ButtonCode::ButtonOk);
    rt::HALT(4, "brindleworth: a fatal message, printed after the terminal is given back");
}

// Each call keeps a frame that the optimizer cannot fold away, and none returns.
int Deeper(int depth) {
    volatile char frame[256];
    frame[static_cast<unsigned>(depth) % sizeof frame] = static_cast<char>(depth);
    return Deeper(depth + 1) + frame[0];
}

void OverflowAfterAKey() {
    rt::MessageBox("Press a key to overflow the stack", "Overflow", "", rt::ButtonCode::ButtonOk,
                   rt::ButtonCode::ButtonOk);
    answer = static_cast<rt::ButtonCode>(Deeper(0));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "history";
    rt::_exit(rt::terminal::RunWithTerminalScreen(argc, argv, [mode] {
        if (!rt::sysinit(0, &app::Header(), 0)) return 3;
        rt::sysstart(mode == "halt"       ? HaltAfterAKey
                     : mode == "overflow" ? OverflowAfterAKey
                     : mode == "long"     ? ShowALongMessageInTheHistory
                                          : ShowTheHistory);
        return answer == rt::ButtonCode::ButtonOk ? 0 : 1;
    }));
}
