// Settings: one read and one write in a file of 1,000 sections and 10,000 entries against
// SimpleIni doing the same work (load and get; load, set and save), a window placement save and
// restore, and ReadList over 1,000 and 10,000 records.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/settings/settings_store.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/settings.h"

namespace {

// A scratch configuration home, removed at exit.
struct Scratch {
    std::string dir;
    Scratch() {
        char pattern[] = "/tmp/brw-settings-bench-XXXXXX";
        dir = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
};

Scratch& Home() {
    static Scratch scratch;
    return scratch;
}

// Writes a file of `sections` sections of `entries` entries each; gives its path.
std::string MakeFile(const std::string& name, int sections, int entries) {
    std::string path = Home().dir + "/" + name;
    std::ofstream out(path, std::ios::trunc);
    for (int s = 0; s < sections; ++s) {
        out << "[Section" << s << "]\n";
        for (int e = 0; e < entries; ++e) out << "Entry" << e << "=value-" << s << "-" << e << "\n";
        out << "\n";
    }
    out.close();
    // Let the file age past the timestamps' granularity, as a settings file from an earlier run has.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return path;
}

const std::string& BigFile() {
    static const std::string path = MakeFile("big.ini", 1000, 10);
    return path;
}

void BM_Read_Ours(benchmark::State& state) {
    const std::string& path = BigFile();
    for (auto _ : state) benchmark::DoNotOptimize(rt::GETINI("Section500", "Entry5", "", path));
}
BENCHMARK(BM_Read_Ours);

void BM_Read_SimpleIni(benchmark::State& state) {
    const std::string& path = BigFile();
    for (auto _ : state) {
        CSimpleIniA ini;
        ini.LoadFile(path.c_str());
        benchmark::DoNotOptimize(ini.GetValue("Section500", "Entry5", ""));
    }
}
BENCHMARK(BM_Read_SimpleIni);

void Write(benchmark::State& state, bool sync) {
    const std::string& path = BigFile();
    rt::SetIniSync(sync);
    int n = 0;
    for (auto _ : state) rt::PUTINI("Section500", "Entry5", std::to_string(++n & 1), path);
    rt::SetIniSync(true);
}
void BM_Write_Ours_NoSync(benchmark::State& state) { Write(state, false); }
void BM_Write_Ours_Sync(benchmark::State& state) { Write(state, true); }
BENCHMARK(BM_Write_Ours_NoSync);
BENCHMARK(BM_Write_Ours_Sync);

void BM_Write_SimpleIni(benchmark::State& state) {
    const std::string& path = BigFile();
    int n = 0;
    for (auto _ : state) {
        CSimpleIniA ini;
        ini.LoadFile(path.c_str());
        ini.SetValue("Section500", "Entry5", std::to_string(++n & 1).c_str());
        ini.SaveFile(path.c_str());
    }
}
BENCHMARK(BM_Write_SimpleIni);

// The program's own file as a run leaves it: two windows and the sectors list.
const std::string& SmallFile() {
    static const std::string path = MakeFile("small.ini", 2, 6);
    return path;
}

void Placement(benchmark::State& state, bool sync) {
    static const rt::WindowDef def{.module = "bench", .label = "W", .caption = "W", .x = 0, .y = 0,
                                   .w = 100, .h = 80, .resizable = true};
    rt::RegisterWindowDefinition(def);
    rt::HeadlessScreen screen;
    rt::Window* w = rt::pwopen("bench", "W", {});
    rt::OPENwindow(w);
    fw::SettingsStore store;
    store.Setup(SmallFile(), fw::NvTypeIni, 0);
    rt::SetIniSync(sync);
    int n = 0;
    for (auto _ : state) {
        w->x = ++n & 63;
        store.SaveWindowPlacement("Main", w);
        store.RestoreWindowPlacement("Main", w);
    }
    rt::SetIniSync(true);
    rt::freewindow(w);
}
void BM_Placement_Ours_NoSync(benchmark::State& state) { Placement(state, false); }
void BM_Placement_Ours_Sync(benchmark::State& state) { Placement(state, true); }
BENCHMARK(BM_Placement_Ours_NoSync);
BENCHMARK(BM_Placement_Ours_Sync);

// The same six values saved and read back with SimpleIni (one load-set-save, one load-get).
void BM_Placement_SimpleIni(benchmark::State& state) {
    const std::string& path = SmallFile();
    static const char* entries[] = {"Maximize", "Minimize", "XPos", "YPos", "Width", "Height"};
    int n = 0;
    for (auto _ : state) {
        CSimpleIniA out;
        out.LoadFile(path.c_str());
        for (const char* e : entries) out.SetValue("Main", e, std::to_string(++n & 63).c_str());
        out.SaveFile(path.c_str());
        CSimpleIniA in;
        in.LoadFile(path.c_str());
        for (const char* e : entries) benchmark::DoNotOptimize(in.GetValue("Main", e, ""));
    }
}
BENCHMARK(BM_Placement_SimpleIni);

struct Row {
    std::string A, B, C;
};

// ReadList of n records of three fields, each record one entry of the list's section.
void BM_ReadList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string path = Home().dir + "/list" + std::to_string(n) + ".ini";
    {
        std::ofstream out(path, std::ios::trunc);
        out << "[List]\nRows=" << n << "\n";
        for (int i = 1; i <= n; ++i) out << "Rows_" << i << "=alpha" << i << ",beta,gamma\n";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fw::SettingsStore store;
    store.Setup(path, fw::NvTypeIni, 0);
    for (auto _ : state) {
        rt::Queue<Row> rows;
        store.ReadList("List", "Rows", rows, rows.buffer.A, rows.buffer.B, rows.buffer.C);
        benchmark::DoNotOptimize(rows.Records());
    }
    state.counters["ns_per_record"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
