// A keystroke in an entry of the data entry window to the redrawn frame, in process (the
// terminal's output goes to /dev/null), against drawing the same frame's text with plain curses
// calls and refreshing it.
#include <benchmark/benchmark.h>

#include <curses.h>
#include <unistd.h>
#include <cstdio>

#include "app/Brindleworth001/procedures.h"
#include "app/Brindleworth001/window_controls.h"
#include "app/Brindleworth001/window_definitions.h"
#include "runtime/terminal/terminal.h"
#include "runtime/terminal/terminal_screen.h"
#include "runtime/values.h"
#include "runtime/window.h"

namespace {

struct Fixture {
    int pipeFds[2] = {-1, -1};
    std::FILE* in = nullptr;
    std::FILE* out = nullptr;
    rt::terminal::Terminal* terminal = nullptr;

    Fixture() {
        if (pipe(pipeFds) != 0) return;
        in = fdopen(pipeFds[0], "r");
        out = std::fopen("/dev/null", "w");
        terminal = new rt::terminal::Terminal(in, out, "xterm-256color");
        resizeterm(30, 100);
    }
    ~Fixture() {
        delete terminal;
        std::fclose(in);
        std::fclose(out);
        close(pipeFds[1]);
    }
};

// The data entry window open on the screen at its first tab, its entry focused, and drawn.
struct DataWindow {
    int32_t sqft = 0, outlets = 0, nose = 0, walls = 0;
    rt::Decimal fee{4, 2};
    rt::Window* window = nullptr;

    explicit DataWindow(rt::terminal::TerminalScreen& screen) {
        app001::RegisterWindows();
        window = rt::pwopen(app001::Module, "P6$WINDOW",
                            {rt::Binding(sqft), rt::Binding(outlets), rt::Binding(nose), rt::Binding(walls),
                             rt::Binding(fee)});
        rt::OPENwindow(window);
        rt::SELECT(app001::data_controls::Sheet1, 1);
        rt::SELECT(app001::data_controls::QuantityEntry(1));
        screen.WaitForInput(*window);  // shows it: events are queued, so it returns at once
        screen.Redraw();
    }
    ~DataWindow() {
        window->queue.clear();
        rt::freewindow(window);
    }
};

void BM_KeystrokeToRedrawnFrame(benchmark::State& state) {
    Fixture f;
    rt::terminal::TerminalScreen screen(f.terminal->InputFd());
    DataWindow data(screen);
    bool typed = false;
    for (auto _ : state) {
        // A digit, then Backspace: the entry and the frame alternate between two states.
        screen.Key(typed ? rt::terminal::KeyPress{rt::terminal::Key::Backspace}
                         : rt::terminal::KeyPress{rt::terminal::Key::Character, '7'});
        screen.Redraw();
        typed = !typed;
    }
}
BENCHMARK(BM_KeystrokeToRedrawnFrame)->Unit(benchmark::kMicrosecond);

// The baseline: the same frame's text put with plain curses calls, one cell changed each time.
void BM_BareRedrawOfTheSameFrame(benchmark::State& state) {
    Fixture f;
    std::vector<std::string> rows;
    {
        rt::terminal::TerminalScreen screen(f.terminal->InputFd());
        DataWindow data(screen);
        rows = screen.FrameText();
    }
    bool typed = false;
    for (auto _ : state) {
        erase();
        for (std::size_t y = 0; y < rows.size(); ++y) mvaddstr(static_cast<int>(y), 0, rows[y].c_str());
        mvaddch(14, 40, typed ? '7' : ' ');
        refresh();
        typed = !typed;
    }
}
BENCHMARK(BM_BareRedrawOfTheSameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
