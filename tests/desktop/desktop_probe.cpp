// A program on the Qt screen for the desktop cases the application does not reach by itself:
// a window ("Refuses Close") whose handlers refuse every close request, then a second one ("Goes
// On") that closes as usual. Ends with 0 when the first was asked to close at least once and
// closed all the same, and the second then closed.
#include "runtime/qt/run_with_qt_screen.h"
#include "runtime/window.h"

namespace {

rt::WindowDef Definition(const char* label, const char* caption) {
    rt::WindowDef d;
    d.module = "probe";
    d.label = label;
    d.caption = caption;
    d.w = 160;
    d.h = 60;
    d.controls = {{.name = "?PROMPT", .kind = rt::ControlKind::Prompt, .text = caption}};
    return d;
}

// Opens the window and runs its loop, refusing the close requests when `refuse`; how many came.
int Run(const char* label, bool refuse) {
    rt::Window* w = rt::pwopen("probe", label, {});
    if (!w) return -1;
    rt::OPENwindow(w);
    int requests = 0;
    rt::StartEventLoop();
    for (;;) {
        const bool close = rt::EVENT() == rt::Event::EventCloseWindow;
        requests += close ? 1 : 0;
        if (rt::EndEventLoop(close && refuse ? 1 : 0)) break;
    }
    const bool closed = !w->open;
    rt::freewindow(w);
    return closed ? requests : -1;
}

}  // namespace

int main(int argc, char** argv) {
    return rt::qt::RunWithQtScreen(argc, argv, [] {
        static const rt::WindowDef refuses = Definition("R", "Refuses Close"), goesOn = Definition("G", "Goes On");
        rt::RegisterWindowDefinition(refuses);
        rt::RegisterWindowDefinition(goesOn);
        const int refused = Run("R", true);
        return refused >= 1 && Run("G", false) >= 1 ? 0 : 1;
    });
}
