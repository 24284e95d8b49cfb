// A program that shows the framework's message dialog with two messages in its history, on the
// terminal screen, and ends with 0 when OK answered it (1 otherwise).
#include "app/globals.h"
#include "app/modules.h"
#include "app/thread_variables.h"
#include "framework/errors/error_manager.h"
#include "runtime/messagebox.h"
#include "runtime/process.h"
#include "runtime/terminal/run_with_terminal_screen.h"

namespace {

int answer = 0;

void ShowTheHistory() {
    fw::ErrorManager& errors = app::GlobalErrors();
    errors.Setup(&app::ThreadErrorContext());
    errors.SetHistoryThreshold(10);
    errors.SetSilent(true);
    errors.Report("The file could not be opened", "Files", "", rt::ButtonOk, rt::ButtonOk, 0);
    errors.Report("The record was changed by another station", "Records", "", rt::ButtonOk, rt::ButtonOk, 0);
    errors.SetSilent(false);
    answer = errors.ShowWithHistory("Errors History", "", 0, rt::ButtonOk + rt::ButtonHelp, rt::ButtonOk);
}

}  // namespace

int main(int argc, char** argv) {
    rt::_exit(rt::terminal::RunWithTerminalScreen(argc, argv, [] {
        if (!rt::sysinit(0, &app::Header(), 0)) return 3;
        rt::sysstart(ShowTheHistory);
        return answer == rt::ButtonOk ? 0 : 1;
    }));
}
