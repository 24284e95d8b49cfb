// A keystroke in an entry of the data entry window to the redrawn frame, in process (the
// terminal's output goes to /dev/null), against putting the same frames' cells with plain curses
// calls and refreshing them, and over 32 windows against over none, in adjacent pairs.
#include <benchmark/benchmark.h>

#include <curses.h>
#include <unistd.h>
#include <cstdio>
#include <vector>

#include "app/Brindleworth001/procedures.h"
#include "app/Brindleworth001/window_controls.h"
#include "app/Brindleworth001/window_definitions.h"
#include "bench/paired.h"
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
        rt::RegisterWindowDefinition(app001::DataWindowDefinition());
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

// `count` main windows open and shown, one over another, before the data window opens over them.
struct WindowsBeneath {
    uint8_t method = 0;
    std::vector<rt::Window*> windows;

    WindowsBeneath(rt::terminal::TerminalScreen& screen, int count) {
        rt::RegisterWindowDefinition(app001::MainWindowDefinition());
        for (int i = 0; i < count; ++i) {
            windows.push_back(rt::pwopen(app001::Module, "P1$WINDOW", {rt::Binding(method)}));
            rt::OPENwindow(windows.back());
            screen.WaitForInput(*windows.back());
        }
    }
    ~WindowsBeneath() {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            (*it)->queue.clear();
            rt::freewindow(*it);
        }
    }
};

// A digit, then Backspace: the entry and the frame alternate between two states.
void Keystroke(rt::terminal::TerminalScreen& screen, bool& typed) {
    screen.Key(typed ? rt::terminal::KeyPress{rt::terminal::Key::Backspace}
                     : rt::terminal::KeyPress{rt::terminal::Key::Character, '7'});
    screen.Redraw();
    typed = !typed;
}

bench::Side Keystrokes(rt::terminal::TerminalScreen& screen) {
    return [&screen](std::size_t ops) {
        bool typed = false;
        // Whole pairs of keys, so that every block starts from the same frame.
        return bench::TimeOps(ops + ops % 2, [&] { Keystroke(screen, typed); });
    };
}

// The frame's cells as curses holds them, attributes and colours included.
using Frame = std::vector<std::vector<cchar_t>>;
Frame FrameCells() {
    Frame rows(static_cast<std::size_t>(LINES), std::vector<cchar_t>(static_cast<std::size_t>(COLS) + 1));
    for (int y = 0; y < LINES; ++y) mvwin_wchnstr(curscr, y, 0, rows[static_cast<std::size_t>(y)].data(), COLS);
    return rows;
}

// Keystrokes in the data window over `beneath` other windows, opened for each block and closed
// after it (neither timed).
bench::Side KeystrokesOver(rt::terminal::TerminalScreen& screen, int beneath) {
    return [&screen, beneath](std::size_t ops) {
        WindowsBeneath below(screen, beneath);
        DataWindow data(screen);
        return Keystrokes(screen)(ops);
    };
}

void BM_Keystroke_Vs_OneWindow(benchmark::State& state) {
    Fixture f;
    rt::terminal::TerminalScreen screen(f.terminal->InputFd(), "brindleworth");
    bench::Pairs(state, KeystrokesOver(screen, static_cast<int>(state.range(0))), KeystrokesOver(screen, 0));
}
BRW_PAIRED(BM_Keystroke_Vs_OneWindow)->Arg(32);

void BM_Keystroke(benchmark::State& state) {
    Fixture f;
    rt::terminal::TerminalScreen screen(f.terminal->InputFd(), "brindleworth");
    DataWindow data(screen);
    bench::Alone(state, Keystrokes(screen));
}
BRW_PAIRED(BM_Keystroke);

// The baseline puts the same two frames' cells, attributes included, with plain curses calls: the
// screen erased, every row put whole, refreshed. What it does not do is the work of the keystroke
// itself: the key's handling, the entry's text and the windows' drawing.
void BM_Keystroke_Vs_BareRedraw(benchmark::State& state) {
    Fixture f;
    rt::terminal::TerminalScreen screen(f.terminal->InputFd(), "brindleworth");
    DataWindow data(screen);
    bool typed = false;
    Keystroke(screen, typed);
    const Frame withDigit = FrameCells();
    Keystroke(screen, typed);
    const Frame without = FrameCells();
    bench::Pairs(state, Keystrokes(screen), [&](std::size_t ops) {
        bool digit = false;
        return bench::TimeOps(ops + ops % 2, [&] {
            const Frame& frame = (digit = !digit) ? withDigit : without;
            erase();
            for (std::size_t y = 0; y < frame.size(); ++y) mvadd_wchnstr(static_cast<int>(y), 0, frame[y].data(), COLS);
            refresh();
        });
    });
}
BRW_PAIRED(BM_Keystroke_Vs_BareRedraw);

}  // namespace

BENCHMARK_MAIN();
