// Start-up until the main window's first full frame in a tmux pane, and peak resident memory
// with that frame up, each against a bare ncurses program in the same run that draws the same
// widgets (the frame, the prompt, the option group with its four radios, two buttons) and
// nothing else. The two programs start alternately; this executable is also the bare program,
// started again with "--bare".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string self;
const std::string Socket = "brw-bench-" + std::to_string(getpid());

// ---- The bare program ---------------------------------------------------------------------

void Box(int x, int y, int w, int h, const char* title) {
    mvhline(y, x + 1, ACS_HLINE, w - 2);
    mvhline(y + h - 1, x + 1, ACS_HLINE, w - 2);
    mvvline(y + 1, x, ACS_VLINE, h - 2);
    mvvline(y + 1, x + w - 1, ACS_VLINE, h - 2);
    mvaddch(y, x, ACS_ULCORNER);
    mvaddch(y, x + w - 1, ACS_URCORNER);
    mvaddch(y + h - 1, x, ACS_LLCORNER);
    mvaddch(y + h - 1, x + w - 1, ACS_LRCORNER);
    mvprintw(y, x + 2, " %s ", title);
}

int Bare() {
    std::setlocale(LC_ALL, "");
    SCREEN* s = newterm(nullptr, stdout, stdin);
    if (!s) return 1;
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED, nullptr);
    start_color();
    use_default_colors();
    init_pair(1, COLOR_BLACK, COLOR_WHITE);
    const int x = (COLS - 67) / 2, y = (LINES - 21) / 2;
    attron(COLOR_PAIR(1));
    for (int r = 0; r < 21; ++r) mvhline(y + r, x, ' ', 67);
    Box(x, y, 67, 21, "Caption");
    mvaddstr(y, x + 63, "[x]");
    mvaddstr(y + 2, x + 6, "The next window contains a sheet with four");
    mvaddstr(y + 3, x + 6, "tabs.");
    mvaddstr(y + 5, x + 6, "Normally, you would pick up \"Method\" from a");
    mvaddstr(y + 6, x + 6, "config file.");
    Box(x + 21, y + 8, 11, 7, "Method:");
    const int radioRows[] = {9, 10, 12, 13};
    for (int i = 0; i < 4; ++i) mvprintw(y + radioRows[i], x + 24, "( ) %d", i + 1);
    mvaddstr(y + 16, x + 20, "[ Ok ]");
    mvaddstr(y + 16, x + 34, "[ Cancel ]");
    refresh();
    getch();
    endwin();
    delscreen(s);
    return 0;
}

// ---- The parent -----------------------------------------------------------------------------

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

std::string Tmux(const std::string& args) { return Run("tmux -L " + Socket + " -f /dev/null " + args + " 2>/dev/null"); }

// The window is whole once its bottom edge is in the pane under its buttons.
bool FullFrame(const std::string& pane) {
    std::size_t buttons = pane.find("[ Cancel ]");
    return buttons != std::string::npos && pane.find("\u2518", buttons) != std::string::npos;
}

long PeakKiB(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

struct Start {
    double ms = -1;
    long peakKiB = -1;
};

// Starts `command` in the pane (ending what ran there with SIGHUP) and waits for its first full frame.
Start StartInPane(const std::string& command) {
    auto t0 = std::chrono::steady_clock::now();
    Tmux("respawn-pane -k -t main \"exec " + command + "\"");
    Start s;
    std::string pane;
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
        pane = Tmux("capture-pane -p -t main");
        if (FullFrame(pane)) {
            s.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // at rest: the peak is the start's
            std::string pid = Tmux("display -p -t main '#{pane_pid}'");
            pid.erase(pid.find_last_not_of("\n") + 1);
            s.peakKiB = PeakKiB(pid);
            return s;
        }
    }
    std::fprintf(stderr, "no full frame from %s; the pane:\n%s\n", command.c_str(), pane.c_str());
    return s;
}

struct Figures {
    std::vector<double> values;
    void Add(double v) { values.push_back(v); }
    double Min() const { return *std::min_element(values.begin(), values.end()); }
    double Max() const { return *std::max_element(values.begin(), values.end()); }
    double Median() const {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

void Report(benchmark::State& state, const char* what, const Figures& program, const Figures& bare) {
    state.counters[std::string("program_min_") + what] = program.Min();
    state.counters[std::string("program_median_") + what] = program.Median();
    state.counters[std::string("program_max_") + what] = program.Max();
    state.counters[std::string("bare_min_") + what] = bare.Min();
    state.counters[std::string("bare_median_") + what] = bare.Median();
    state.counters[std::string("bare_max_") + what] = bare.Max();
    state.counters["ratio_median"] = program.Median() / bare.Median();
}

void BM_StartUntilMainWindowFrame(benchmark::State& state) {
    auto home = std::filesystem::temp_directory_path() / ("brw-terminal-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    Tmux("new-session -d -x 100 -y 30 -s main -e LANG=C.UTF-8 -e XDG_CONFIG_HOME=" + home.string() + " 'sleep 600'");
    Tmux("set -g remain-on-exit on");  // the pane stays for the next start whatever ends
    const std::string program = std::string(BRW_PROGRAM) + " --screen=terminal";
    const std::string bare = self + " --bare";
    Figures programMs, bareMs, programKiB, bareKiB;
    for (auto _ : state) {
        Start b = StartInPane(bare), p = StartInPane(program);
        if (b.ms < 0 || p.ms < 0) {
            state.SkipWithError("a frame did not appear");
            break;
        }
        bareMs.Add(b.ms);
        programMs.Add(p.ms);
        bareKiB.Add(static_cast<double>(b.peakKiB));
        programKiB.Add(static_cast<double>(p.peakKiB));
    }
    Tmux("kill-server");
    std::filesystem::remove_all(home);
    if (programMs.values.empty()) return;
    Report(state, "ms", programMs, bareMs);
    state.counters["program_median_peak_KiB"] = programKiB.Median();
    state.counters["bare_median_peak_KiB"] = bareKiB.Median();
    state.counters["program_max_peak_KiB"] = programKiB.Max();
    state.counters["bare_max_peak_KiB"] = bareKiB.Max();
    state.counters["memory_ratio_median"] = programKiB.Median() / bareKiB.Median();
}
BENCHMARK(BM_StartUntilMainWindowFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    self = std::filesystem::canonical("/proc/self/exe").string();
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return Bare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
