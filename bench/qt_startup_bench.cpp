// Start-up time until the main window is shown, and peak resident memory with the data entry
// window open over it, each against a bare Qt program in the same run that shows one window with
// the same number of widgets and nothing else. Every measurement is a fresh process (offscreen);
// this executable is also that process, started again with "--child=<what>".
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/main_sequence.h"
#include "app/modules.h"
#include "runtime/process.h"
#include "runtime/qt/qt_screen.h"
#include "runtime/qt/run_with_qt_screen.h"

extern char** environ;

namespace {

constexpr int MainWindowWidgets = 8;   // "P1$WINDOW"
constexpr int BothWindowsWidgets = 8 + 22;  // "P1$WINDOW" and "P6$WINDOW"

std::string self;

// ---- The children ---------------------------------------------------------------------------

bool Exposed(QWidget* w) { return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); }

// Polls until `ready` holds, then ends the process at once (no teardown is measured).
void EndWhen(std::function<bool()> ready) {
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [ready] {
        if (ready()) {
            std::fflush(stdout);
            _exit(0);
        }
    });
    timer->start(0);
}

// The program itself on the Qt screen; "shown" ends when its main window is on the screen, "data"
// when the data entry window is on the screen over it.
int ProgramChild(bool toDataWindow, int argc, char** argv) {
    return rt::qt::RunWithQtScreen(argc, argv, [toDataWindow] {
        auto* screen = dynamic_cast<rt::qt::QtScreen*>(&rt::CurrentScreen());
        EndWhen([screen, toDataWindow] {
            rt::Window* w = screen->Waiting();
            if (!w || !Exposed(screen->WindowWidget(*w))) return false;
            if (!toDataWindow) return w->caption == "Caption";
            if (w->caption == "Data Entry Window") return true;
            static_cast<QAbstractButton*>(screen->ControlWidget(*w, 5))->click();  // method 3
            static_cast<QAbstractButton*>(screen->ControlWidget(*w, 7))->click();  // OK
            return false;
        });
        if (!rt::sysinit(0, &app::Header(), 0)) return 1;
        return rt::sysstart(app::MainSequence);
    });
}

// A bare Qt program: one window with `widgets` plain widgets of the program's kinds.
int BareChild(int widgets, int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    for (int i = 0; i < widgets; ++i) {
        QWidget* w = nullptr;
        switch (i % 6) {
            case 0: w = new QLabel("Prompt", &window); break;
            case 1: w = new QLineEdit(&window); break;
            case 2: w = new QPushButton("&Ok", &window); break;
            case 3: w = new QRadioButton("1", &window); break;
            case 4: w = new QGroupBox("Method:", &window); break;
            default: w = new QTabWidget(&window); break;
        }
        w->setGeometry(10 + (i % 5) * 90, 10 + (i / 5) * 30, 80, 25);
    }
    window.resize(480, 260);
    window.show();
    EndWhen([&window] { return Exposed(&window); });
    return application.exec();
}

// ---- The parent -----------------------------------------------------------------------------

struct ChildRun {
    double seconds = 0;
    long peakKiB = 0;
    bool ok = false;
};

ChildRun Spawn(const std::string& what) {
    static const std::string home = [] {
        auto dir = std::filesystem::temp_directory_path() / ("brw-qt-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    std::string arg = "--child=" + what;
    char* argv[] = {self.data(), arg.data(), nullptr};
    ChildRun run;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Both programs alternately, so that machine load falls on both alike; the ratio is program / bare.
void Compare(benchmark::State& state, const std::string& program, const std::string& bare, bool memory) {
    double programTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        ChildRun b = Spawn(bare), p = Spawn(program);
        if (!b.ok || !p.ok) {
            state.SkipWithError("a child process failed");
            return;
        }
        programTotal += memory ? p.peakKiB : p.seconds * 1000;
        bareTotal += memory ? b.peakKiB : b.seconds * 1000;
    }
    double n = static_cast<double>(state.iterations());
    const char* unit = memory ? "_peak_KiB" : "_ms";
    state.counters[std::string("program") + unit] = programTotal / n;
    state.counters[std::string("bare") + unit] = bareTotal / n;
    state.counters["ratio"] = programTotal / bareTotal;
}

void BM_StartUntilMainWindowShown(benchmark::State& state) {
    Compare(state, "program-shown", "bare-" + std::to_string(MainWindowWidgets), false);
}
BENCHMARK(BM_StartUntilMainWindowShown)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryWithDataWindowOpen(benchmark::State& state) {
    Compare(state, "program-data", "bare-" + std::to_string(BothWindowsWidgets), true);
}
BENCHMARK(BM_PeakMemoryWithDataWindowOpen)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    self = std::filesystem::canonical("/proc/self/exe").string();
    if (argc > 1 && std::strncmp(argv[1], "--child=", 8) == 0) {
        std::string what = argv[1] + 8;
        int childArgc = 1;
        if (what == "program-shown") return ProgramChild(false, childArgc, argv);
        if (what == "program-data") return ProgramChild(true, childArgc, argv);
        if (what.rfind("bare-", 0) == 0) return BareChild(std::atoi(what.c_str() + 5), childArgc, argv);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
