// Start-up and peak memory of the program against a bare Qt program built on its own with the
// widgets of the program's main window (bench_bare_qt_main_window). Each iteration starts a fresh
// process; both end at once when their window is exposed (the program under BRW_EXIT_WHEN_SHOWN).
//   Under Xvfb: from spawning the process until the X server reports its window mapped (MapNotify
//   on the root window, watched through xcb). This benchmark starts its own Xvfb on a display the
//   server picks itself (-displayfd) and stops it by its id at exit.
//   Offscreen (QT_QPA_PLATFORM=offscreen): from spawning the process until it has ended.
//   Peak resident memory: the children's ru_maxrss, of starts of their own.
// The ledger's peak memory with its browse window up on 1,000,000 entries against 1,000, likewise.
// The two sides start in turn, and every ratio is from one adjacent pair (bench/paired.h).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "bench/bench_process.h"
#include "bench/paired.h"
#include "framework/records/sqlite_database.h"
#include "ledger/ledger_book.h"

namespace {

const std::string Program = BRW_PROGRAM;
const std::string Bare = BRW_BENCH_BINARY_DIR "/bench_bare_qt_main_window";
const std::string Ledger = BRW_LEDGER;

const std::string& ConfigHome() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/brw-startup-bench-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return dir;
}

// An X server of this benchmark's own.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        char number[32] = {};
        ssize_t n = pid_ ? ::read(fds[0], number, sizeof number - 1) : 0;
        ::close(fds[0]);
        if (n <= 0) return;
        display_ = ":" + std::string(number, std::strcspn(number, "\n"));
        connection_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        ready_ = true;
    }
    ~Xvfb() {
        if (connection_) xcb_disconnect(connection_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Ready() const { return ready_; }
    const std::string& Display() const { return display_; }

    // Forgets the events of earlier runs.
    void Drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
    }

    // Seconds from `start` until a window created since the last Drain is mapped; negative when
    // none is within ten seconds.
    double UntilMapped(std::chrono::steady_clock::time_point start) {
        std::set<xcb_window_t> created;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const uint8_t type = event->response_type & 0x7f;
                bool mapped = false;
                if (type == XCB_CREATE_NOTIFY) {
                    created.insert(reinterpret_cast<xcb_create_notify_event_t*>(event)->window);
                } else if (type == XCB_MAP_NOTIFY) {
                    mapped = created.count(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) != 0;
                }
                std::free(event);
                if (mapped) return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
            if (::poll(&p, 1, 10'000) <= 0) return -1;
        }
    }

private:
    pid_t pid_ = 0;
    std::string display_;
    xcb_connection_t* connection_ = nullptr;
    bool ready_ = false;
};

Xvfb& Server() {
    static Xvfb server;
    return server;
}

std::vector<std::string> Environment(bool offscreen) {
    std::vector<std::string> env = {"BRW_EXIT_WHEN_SHOWN=1", "XDG_CONFIG_HOME=" + ConfigHome()};
    if (offscreen)
        env.push_back("QT_QPA_PLATFORM=offscreen");
    else
        env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + Server().Display()});
    return env;
}

// Spawns the process and gives the seconds until its window was mapped; the process has ended.
double StartUnderXvfb(const std::string& program) {
    Server().Drain();
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<bench::Spawned> child = bench::Spawn({program}, Environment(false));
    if (!child) return -1;
    double seconds = Server().UntilMapped(start);
    return child->Wait().ok ? seconds : -1;
}

// BM_Start_Vs_BareQt/offscreen: one start of the program, then one of the bare Qt program, in
// turn. Under Xvfb the seconds until the window was mapped; offscreen until the process ended.
void BM_Start_Vs_BareQt(benchmark::State& state) {
    const bool offscreen = state.range(0) != 0;
    if (!offscreen && !Server().Ready()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    // One untimed client first pays for the server's first connection, for neither side.
    if (!offscreen) {
        static const bool warm = StartUnderXvfb(Bare) >= 0;
        (void)warm;
    }
    auto side = [offscreen](const std::string& program) {
        return [offscreen, program](std::size_t ops) {
            bool ok = true;
            double total = 0;
            for (std::size_t i = 0; i < ops && ok; ++i) {
                if (offscreen) {
                    const double start = bench::NowNs();
                    ok = bench::RunProcess({program}, Environment(true)).ok;
                    total += bench::NowNs() - start;
                } else {
                    const double seconds = StartUnderXvfb(program);
                    ok = seconds >= 0;
                    total += seconds * 1e9;
                }
            }
            return ok ? total / static_cast<double>(ops) : -1;
        };
    };
    bench::Pairs(state, side(Program), side(Bare), bench::StartTimePairs);
}
BRW_PAIRED(BM_Start_Vs_BareQt)->Arg(0)->Arg(1);

// BM_PeakMemory_Vs_BareQt/offscreen: the peak resident set of one start of each, in turn (the
// children's ru_maxrss, which /usr/bin/time -v reports as its "Maximum resident set size").
void BM_PeakMemory_Vs_BareQt(benchmark::State& state) {
    const bool offscreen = state.range(0) != 0;
    if (!offscreen && !Server().Ready()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    auto side = [offscreen](const std::string& program) {
        return [offscreen, program](std::size_t) {
            const bench::ProcessRun run = bench::RunProcess({program}, Environment(offscreen));
            return run.ok ? static_cast<double>(run.peakKiB) : -1;
        };
    };
    bench::Pairs(state, side(Program), side(Bare), bench::StartMemoryPairs, false);
}
BRW_PAIRED(BM_PeakMemory_Vs_BareQt)->Arg(0)->Arg(1);

// The data folder of a ledger of `entries` entries, made once.
std::string LedgerData(int64_t entries) {
    const std::string data = ConfigHome() + "/data" + std::to_string(entries);
    if (!std::filesystem::exists(data)) {
        fw::SqliteDatabase database;
        database.Open(data + "/brindleworth-ledger/ledger.sqlite3", ledger::Schema());
        fw::Statement fill(database.Handle(),
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                           "INSERT INTO entries (day, method, quantity, fee, note, version) "
                           "SELECT '2026-12-25', 2, i, '23.75', 'Kitchen outlets ' || i, 1 FROM n");
        fill.Bind(1, entries);
        fill.Step();
    }
    return data;
}

// BM_LedgerPeakMemory_Vs_Thousand/offscreen: the ledger's peak resident set with its browse window
// up on 1,000,000 entries, then on 1,000, in turn.
void BM_LedgerPeakMemory_Vs_Thousand(benchmark::State& state) {
    const bool offscreen = state.range(0) != 0;
    if (!offscreen && !Server().Ready()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    auto side = [offscreen](int64_t entries) {
        return [offscreen, data = LedgerData(entries)](std::size_t) {
            std::vector<std::string> env = Environment(offscreen);
            env.push_back("XDG_DATA_HOME=" + data);
            const bench::ProcessRun run = bench::RunProcess({Ledger}, env);
            return run.ok ? static_cast<double>(run.peakKiB) : -1;
        };
    };
    bench::Pairs(state, side(1000000), side(1000), bench::StartMemoryPairs, false);
}
BRW_PAIRED(BM_LedgerPeakMemory_Vs_Thousand)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(ConfigHome());
    return 0;
}
