// INI files of 100, 1,000 and 10,000 entries: a cold read (the file changed on disk before every
// read), a warm read, the first read of a fresh process and one write, each beside its peers doing
// the same work: SimpleIni, Python's configparser (its own process, timing itself) and the limit
// of any reader (read the file whole, memmem). Then a window placement save against one PUTINI of
// the same file, and ReadList. scripts/bench runs the repetitions interleaved in random order.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <unordered_map>

#include "bench/bench_process.h"
#include "bench/ini_files.h"
#include "framework/settings/settings_store.h"
#include "runtime/headless/headless_screen.h"
#include "runtime/settings.h"

namespace {

const std::string BaselineDir = BRW_BENCH_BINARY_DIR;
const std::string PythonPeer = BRW_BENCH_SOURCE_DIR "/baselines/ini_peer.py";

// A scratch configuration home, removed at exit.
struct Scratch {
    std::string dir;
    Scratch() {
        char pattern[] = "/tmp/brw-ini-bench-XXXXXX";
        dir = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
};

Scratch& Home() {
    static Scratch scratch;
    return scratch;
}

// The file of `entries` entries under `name`, made once and aged past the timestamps' granularity
// as a file from an earlier run is. Every reader of a kind shares it; every writer has its own.
const std::string& File(const std::string& name, int entries) {
    static std::map<std::string, std::string> made;
    std::string key = name + std::to_string(entries);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    std::string path = Home().dir + "/" + key + ".ini";
    bench::WriteIniFile(path, entries);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return made[key] = path;
}

int Entries(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void Check(benchmark::State& state, const std::string& value) {
    if (value.empty()) state.SkipWithError("the entry was not found");
}

// ---- Cold read: the file changed before every read ------------------------------------------

// Changes the file, then reads the entry with `read` (file, section, entry), once an iteration.
template <class Read>
void Cold(benchmark::State& state, const std::string& file, Read read) {
    const std::string& path = File(file, Entries(state));
    const std::string section = bench::SectionOf(Entries(state));
    std::string value;
    for (auto _ : state) {
        state.PauseTiming();
        bench::Touch(path);
        state.ResumeTiming();
        value = read(path, section, bench::LookedUpEntry);
    }
    Check(state, value);
}

void BM_Cold_Ours(benchmark::State& state) {
    Cold(state, "cold-ours", [](const std::string& path, const std::string& section, const std::string& entry) {
        return rt::GETINI(section, entry, "", path);
    });
}

void BM_Cold_SimpleIni(benchmark::State& state) {
    Cold(state, "cold-simpleini", [](const std::string& path, const std::string& section, const std::string& entry) {
        CSimpleIniA ini;
        ini.LoadFile(path.c_str());
        return std::string(ini.GetValue(section.c_str(), entry.c_str(), ""));
    });
}

void BM_Cold_Limit(benchmark::State& state) { Cold(state, "cold-limit", bench::LimitRead); }

// Python times its own operations (its interpreter's start is not counted): one iteration is one
// run of the peer, its figure the mean of `count` operations.
void Python(benchmark::State& state, const std::string& mode, const std::string& file) {
    const std::string& path = File(file, Entries(state));
    const int count = std::max(3, 50'000 / Entries(state));
    for (auto _ : state) {
        std::string out = bench::ProcessOutput("python3 " + PythonPeer + " " + mode + " " + path + " " +
                                               bench::SectionOf(Entries(state)) + " " + bench::LookedUpEntry + " " +
                                               std::to_string(count));
        if (out.empty()) {
            state.SkipWithError("the Python peer failed");
            return;
        }
        state.SetIterationTime(std::stod(out) / 1e9);
    }
}
void BM_Cold_Python(benchmark::State& state) { Python(state, "cold", "cold-python"); }
void BM_Warm_Python(benchmark::State& state) { Python(state, "warm", "warm-python"); }
void BM_Write_Python(benchmark::State& state) { Python(state, "write", "write-python"); }

// ---- Warm read: an unchanged file -----------------------------------------------------------

void BM_Warm_Ours(benchmark::State& state) {
    const std::string& path = File("warm", Entries(state));
    const std::string section = bench::SectionOf(Entries(state));
    std::string value;
    for (auto _ : state) value = rt::GETINI(section, bench::LookedUpEntry, "", path);
    Check(state, value);
}

// The floor of a read that sees another program's edit: one stat of the file, one lookup of the
// entry in a hash map of every entry.
void BM_Warm_StatAndLookup(benchmark::State& state) {
    const std::string& path = File("warm", Entries(state));
    std::unordered_map<std::string, std::string> entries;
    for (int s = 0; s * 10 < Entries(state); ++s)
        for (int e = 0; e < 10; ++e)
            entries["Section" + std::to_string(s) + "\n" + "Entry" + std::to_string(e)] = "value-" + std::to_string(s) +
                                                                                          "-" + std::to_string(e);
    const std::string key = bench::SectionOf(Entries(state)) + "\n" + bench::LookedUpEntry;
    std::string value;
    for (auto _ : state) {
        struct stat st;
        benchmark::DoNotOptimize(::stat(path.c_str(), &st));
        auto it = entries.find(key);
        value = it == entries.end() ? std::string() : it->second;
    }
    Check(state, value);
}

// Not the same work: a loaded SimpleIni never looks at the file again, so it misses every edit.
void BM_Warm_SimpleIniLoadedOnce(benchmark::State& state) {
    const std::string& path = File("warm", Entries(state));
    const std::string section = bench::SectionOf(Entries(state));
    CSimpleIniA ini;
    ini.LoadFile(path.c_str());
    std::string value;
    for (auto _ : state) value = ini.GetValue(section.c_str(), bench::LookedUpEntry.c_str(), "");
    Check(state, value);
}

// ---- First read in a fresh process ----------------------------------------------------------

void Fresh(benchmark::State& state, std::vector<std::string> program) {
    const std::string& path = File("fresh", Entries(state));
    program.insert(program.end(), {path, bench::SectionOf(Entries(state)), bench::LookedUpEntry});
    for (auto _ : state) {
        if (!bench::RunProcess(program).ok) {
            state.SkipWithError("the reader failed");
            return;
        }
    }
}
void BM_Fresh_Ours(benchmark::State& state) { Fresh(state, {BaselineDir + "/bench_fresh_read_ours"}); }
void BM_Fresh_SimpleIni(benchmark::State& state) { Fresh(state, {BaselineDir + "/bench_fresh_read_simpleini"}); }
void BM_Fresh_Limit(benchmark::State& state) { Fresh(state, {BaselineDir + "/bench_fresh_read_limit"}); }
void BM_Fresh_Python(benchmark::State& state) { Fresh(state, {"python3", PythonPeer, "fresh"}); }

// ---- One write (fsync off on our side, as SimpleIni and Python never sync) -------------------

void BM_Write_Ours(benchmark::State& state) {
    const std::string& path = File("write-ours", Entries(state));
    const std::string section = bench::SectionOf(Entries(state));
    rt::SetIniSync(false);
    int n = 0;
    for (auto _ : state) rt::PUTINI(section, bench::LookedUpEntry, std::to_string(++n & 1), path);
    rt::SetIniSync(true);
}

void BM_Write_SimpleIni(benchmark::State& state) {
    const std::string& path = File("write-simpleini", Entries(state));
    const std::string section = bench::SectionOf(Entries(state));
    int n = 0;
    for (auto _ : state) {
        CSimpleIniA ini;
        ini.LoadFile(path.c_str());
        ini.SetValue(section.c_str(), bench::LookedUpEntry.c_str(), std::to_string(++n & 1).c_str());
        ini.SaveFile(path.c_str());
    }
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(100)->Arg(1000)->Arg(10000); }
BENCHMARK(BM_Cold_Ours)->Apply(Sizes);
BENCHMARK(BM_Cold_SimpleIni)->Apply(Sizes);
BENCHMARK(BM_Cold_Limit)->Apply(Sizes);
BENCHMARK(BM_Cold_Python)->Apply(Sizes)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Warm_Ours)->Apply(Sizes);
BENCHMARK(BM_Warm_StatAndLookup)->Apply(Sizes);
BENCHMARK(BM_Warm_SimpleIniLoadedOnce)->Apply(Sizes);
BENCHMARK(BM_Warm_Python)->Apply(Sizes)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Fresh_Ours)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_Fresh_SimpleIni)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_Fresh_Limit)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_Fresh_Python)->Apply(Sizes)->UseRealTime();
// Writes wait on the disk, which a shared machine's other work makes jitter: longer rounds, counted
// in wall-clock time (a writer's processor time is a small part of it).
BENCHMARK(BM_Write_Ours)->Apply(Sizes)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_Write_SimpleIni)->Apply(Sizes)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_Write_Python)->Apply(Sizes)->Iterations(1)->UseManualTime();

// ---- Window placement: one save of six entries against one PUTINI ---------------------------

// The program's own file as a run leaves it: two windows and the sectors list.
const std::string& ProgramFile(const std::string& name) {
    static std::map<std::string, std::string> made;
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    std::string path = Home().dir + "/" + name + ".ini";
    std::ofstream(path, std::ios::trunc)
        << "[Main]\nMaximize=No\nMinimize=No\nXPos=10\nYPos=10\nWidth=260\nHeight=148\n\n"
           "[DataWindow]\nMaximize=No\nMinimize=No\nXPos=30\nYPos=30\nWidth=260\nHeight=145\n\n"
           "[__Dont_Touch_Me__]\nSectors=0\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return made[name] = path;
}

void PlacementSave(benchmark::State& state, bool sync) {
    fw::SettingsStore store;
    store.Setup(ProgramFile(sync ? "placement-sync" : "placement"), fw::NvTypeIni, 0);
    rt::SetIniSync(sync);
    int32_t n = 0;
    for (auto _ : state) {
        ++n;
        store.WritePlacement("Main", {n & 63, n & 63, 200 + (n & 63), 100 + (n & 63), 0, 0, 0});
    }
    rt::SetIniSync(true);
}
void OnePutini(benchmark::State& state, bool sync) {
    const std::string& path = ProgramFile(sync ? "putini-sync" : "putini");
    rt::SetIniSync(sync);
    int n = 0;
    for (auto _ : state) rt::PUTINI("Main", "XPos", std::to_string(++n & 63), path);
    rt::SetIniSync(true);
}
void BM_PlacementSave_NoSync(benchmark::State& state) { PlacementSave(state, false); }
void BM_PlacementSave_Sync(benchmark::State& state) { PlacementSave(state, true); }
void BM_OnePutini_NoSync(benchmark::State& state) { OnePutini(state, false); }
void BM_OnePutini_Sync(benchmark::State& state) { OnePutini(state, true); }
BENCHMARK(BM_PlacementSave_NoSync)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_PlacementSave_Sync)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_OnePutini_NoSync)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_OnePutini_Sync)->MinTime(0.2)->UseRealTime();

// ---- ReadList: linear in the records ---------------------------------------------------------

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
}
BENCHMARK(BM_ReadList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
