// INI files of 100 to 100,000 entries: reads right after a change (the file changed on disk before
// each round of one or six reads), a warm read, the first read of a fresh process, one write and a
// write in a folder full of other files, each beside its peers doing the same work: the limit of
// any reader (read the file whole, memmem), SimpleIni and Python's configparser (its own process,
// timing itself). Then a window placement save against one PUTINI of the same file, a placement
// read against one GETINI, and ReadList.
// Every ratio is from adjacent pairs (bench/paired.h).
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <unordered_map>

#include "bench/bench_process.h"
#include "bench/ini_files.h"
#include "bench/paired.h"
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

int Entries(const benchmark::State& state, int arg = 0) { return static_cast<int>(state.range(arg)); }

using Lookups = std::vector<std::pair<std::string, std::string>>;

// A side that reads every lookup with `read` (file, section, entry) after changing the file, the
// change not timed; -1 when an entry was not found.
template <class Read>
bench::Side AfterChange(const std::string& path, const Lookups& lookups, Read read) {
    return [path, lookups, read](std::size_t ops) {
        bool found = true;
        const double ns = bench::TimeOpsAfter(
            ops, [&] { bench::Touch(path); },
            [&] {
                for (const auto& [section, entry] : lookups) found &= !read(path, section, entry).empty();
            });
        return found ? ns : -1;
    };
}

std::string OursRead(const std::string& path, const std::string& section, const std::string& entry) {
    return rt::GETINI(section, entry, "", path);
}

// The limit: the file read once for the round, then one memmem lookup for each entry.
bench::Side LimitAfterChange(const std::string& path, const Lookups& lookups) {
    return [path, lookups](std::size_t ops) {
        bool found = true;
        const double ns = bench::TimeOpsAfter(
            ops, [&] { bench::Touch(path); },
            [&] {
                const std::string text = bench::ReadWhole(path);
                for (const auto& [section, entry] : lookups) found &= !bench::FindEntry(text, section, entry).empty();
            });
        return found ? ns : -1;
    };
}

// BM_AfterChange_Vs_Limit/reads/entries
void BM_AfterChange_Vs_Limit(benchmark::State& state) {
    const int n = Entries(state, 1);
    const Lookups lookups = bench::Lookups(n, Entries(state, 0));
    bench::Pairs(state, AfterChange(File("after-change-ours", n), lookups, OursRead),
                 LimitAfterChange(File("after-change-limit", n), lookups));
}
BRW_PAIRED(BM_AfterChange_Vs_Limit)->ArgsProduct({{1, 6}, {100, 1000, 10000, 100000}});

void BM_AfterChange_Vs_SimpleIni(benchmark::State& state) {
    const int n = Entries(state);
    const Lookups lookups = bench::Lookups(n, 1);
    bench::Pairs(state, AfterChange(File("after-change-ours", n), lookups, OursRead),
                 AfterChange(File("after-change-simpleini", n), lookups,
                             [](const std::string& path, const std::string& section, const std::string& entry) {
                                 CSimpleIniA ini;
                                 ini.LoadFile(path.c_str());
                                 return std::string(ini.GetValue(section.c_str(), entry.c_str(), ""));
                             }));
}

// Python times its own operations (its interpreter's start is not counted): a block is one run of
// the peer, its figure the mean of its operations.
bench::Side Python(const std::string& mode, const std::string& file, int entries) {
    const std::string command = "python3 " + PythonPeer + " " + mode + " " + File(file, entries) + " " +
                                bench::SectionOf(entries) + " " + bench::LookedUpEntry + " " +
                                std::to_string(std::max(3, 50'000 / entries));
    return [command](std::size_t) {
        const std::string out = bench::ProcessOutput(command);
        return out.empty() ? -1 : std::stod(out);
    };
}

void BM_AfterChange_Vs_Python(benchmark::State& state) {
    const int n = Entries(state);
    bench::Pairs(state, AfterChange(File("after-change-ours", n), bench::Lookups(n, 1), OursRead),
                 Python("cold", "after-change-python", n));
}

// ---- Warm read: an unchanged file -----------------------------------------------------------

bench::Side WarmOurs(int n) {
    const std::string path = File("warm", n), section = bench::SectionOf(n);
    return [path, section](std::size_t ops) {
        std::string value;
        const double ns = bench::TimeOps(ops, [&] { value = rt::GETINI(section, bench::LookedUpEntry, "", path); });
        return value.empty() ? -1 : ns;
    };
}

// The floor of a read that sees another program's edit: one stat of the file, one lookup of the
// entry in a hash map of every entry.
void BM_Warm_Vs_StatAndLookup(benchmark::State& state) {
    const int n = Entries(state);
    const std::string path = File("warm", n);
    std::unordered_map<std::string, std::string> entries;
    for (int s = 0; s * 10 < n; ++s)
        for (int e = 0; e < 10; ++e)
            entries["Section" + std::to_string(s) + "\n" + "Entry" + std::to_string(e)] = "value-" + std::to_string(s) +
                                                                                          "-" + std::to_string(e);
    const std::string key = bench::SectionOf(n) + "\n" + bench::LookedUpEntry;
    bench::Pairs(state, WarmOurs(n), [&](std::size_t ops) {
        std::string value;
        const double ns = bench::TimeOps(ops, [&] {
            struct stat st;
            benchmark::DoNotOptimize(::stat(path.c_str(), &st));
            auto it = entries.find(key);
            value = it == entries.end() ? std::string() : it->second;
        });
        return value.empty() ? -1 : ns;
    });
}

// Not the same work: a loaded SimpleIni never looks at the file again, so it misses every edit.
void BM_Warm_Vs_SimpleIniLoadedOnce(benchmark::State& state) {
    const int n = Entries(state);
    const std::string section = bench::SectionOf(n);
    CSimpleIniA ini;
    ini.LoadFile(File("warm", n).c_str());
    bench::Pairs(state, WarmOurs(n), [&](std::size_t ops) {
        std::string value;
        const double ns = bench::TimeOps(ops, [&] {
            value = ini.GetValue(section.c_str(), bench::LookedUpEntry.c_str(), "");
        });
        return value.empty() ? -1 : ns;
    });
}

void BM_Warm_Vs_Python(benchmark::State& state) {
    bench::Pairs(state, WarmOurs(Entries(state)), Python("warm", "warm-python", Entries(state)));
}

// ---- First read in a fresh process ----------------------------------------------------------

bench::Side Fresh(std::vector<std::string> program, int n) {
    program.insert(program.end(), {File("fresh", n), bench::SectionOf(n), bench::LookedUpEntry});
    return [program](std::size_t ops) {
        bool ok = true;
        const double ns = bench::TimeOps(ops, [&] { ok &= bench::RunProcess(program).ok; });
        return ok ? ns : -1;
    };
}
bench::Side FreshOurs(int n) { return Fresh({BaselineDir + "/bench_fresh_read_ours"}, n); }

void BM_Fresh_Vs_SimpleIni(benchmark::State& state) {
    const int n = Entries(state);
    bench::Pairs(state, FreshOurs(n), Fresh({BaselineDir + "/bench_fresh_read_simpleini"}, n));
}
void BM_Fresh_Vs_Limit(benchmark::State& state) {
    const int n = Entries(state);
    bench::Pairs(state, FreshOurs(n), Fresh({BaselineDir + "/bench_fresh_read_limit"}, n));
}
void BM_Fresh_Vs_Python(benchmark::State& state) {
    const int n = Entries(state);
    bench::Pairs(state, FreshOurs(n), Fresh({"python3", PythonPeer, "fresh"}, n));
}

// ---- One write (fsync off on our side, as SimpleIni and Python never sync) -------------------

// Each write changes the value, also the first of a block after a block of one write.
bench::Side WriteOurs(const std::string& path, int n) {
    const std::string section = bench::SectionOf(n);
    return [path, section, flip = 0](std::size_t ops) mutable {
        rt::SetIniSync(false);
        const double ns = bench::TimeOps(ops, [&] {
            rt::PUTINI(section, bench::LookedUpEntry, std::to_string(++flip & 1), path);
        });
        rt::SetIniSync(true);
        return ns;
    };
}

void BM_Write_Vs_SimpleIni(benchmark::State& state) {
    const int n = Entries(state);
    const std::string path = File("write-simpleini", n), section = bench::SectionOf(n);
    bench::Pairs(state, WriteOurs(File("write-ours", n), n), [&](std::size_t ops) {
        int flip = 0;
        return bench::TimeOps(ops, [&] {
            CSimpleIniA ini;
            ini.LoadFile(path.c_str());
            ini.SetValue(section.c_str(), bench::LookedUpEntry.c_str(), std::to_string(++flip & 1).c_str());
            ini.SaveFile(path.c_str());
        });
    });
}

void BM_Write_Vs_Python(benchmark::State& state) {
    const int n = Entries(state);
    bench::Pairs(state, WriteOurs(File("write-ours", n), n), Python("write", "write-python", n));
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(100)->Arg(1000)->Arg(10000); }
BRW_PAIRED(BM_AfterChange_Vs_SimpleIni)->Apply(Sizes);
BRW_PAIRED(BM_AfterChange_Vs_Python)->Apply(Sizes);
BRW_PAIRED(BM_Warm_Vs_StatAndLookup)->Apply(Sizes);
BRW_PAIRED(BM_Warm_Vs_SimpleIniLoadedOnce)->Apply(Sizes);
BRW_PAIRED(BM_Warm_Vs_Python)->Apply(Sizes);
BRW_PAIRED(BM_Fresh_Vs_SimpleIni)->Apply(Sizes);
BRW_PAIRED(BM_Fresh_Vs_Limit)->Apply(Sizes);
BRW_PAIRED(BM_Fresh_Vs_Python)->Apply(Sizes);
BRW_PAIRED(BM_Write_Vs_SimpleIni)->Apply(Sizes);
BRW_PAIRED(BM_Write_Vs_Python)->Apply(Sizes);

// ---- A write into a large file against writing its bytes ------------------------------------

// The floor of any atomic rewrite: the file's bytes written to a new file, which is renamed over it.
bench::Side WriteAndRename(const std::string& path) {
    const std::string text = bench::ReadWhole(path), temporary = path + ".new";
    return [path, text, temporary](std::size_t ops) {
        bool ok = !text.empty();
        const double ns = bench::TimeOps(ops, [&] {
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ok &= fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ok &= ::close(fd) == 0 && ::rename(temporary.c_str(), path.c_str()) == 0;
        });
        return ok ? ns : -1;
    };
}

void BM_Write_Vs_WriteAndRename(benchmark::State& state) {
    const int n = Entries(state);
    bench::Pairs(state, WriteOurs(File("write-large-ours", n), n), WriteAndRename(File("write-large-bytes", n)));
}
BRW_PAIRED(BM_Write_Vs_WriteAndRename)->Arg(10000)->Arg(100000);

// ---- A write in a folder full of other files -------------------------------------------------

// A folder of its own holding the file of 100 entries and `others` other small files.
std::string FolderWith(int others) {
    const std::string dir = Home().dir + "/folder-" + std::to_string(others);
    std::filesystem::create_directories(dir);
    for (int i = 0; i < others; ++i) std::ofstream(dir + "/other-" + std::to_string(i) + ".txt") << i << "\n";
    bench::WriteIniFile(dir + "/settings.ini", 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return dir + "/settings.ini";
}

void BM_WriteInFolder_Vs_Alone(benchmark::State& state) {
    const std::string crowded = FolderWith(Entries(state)),
                      alone = Home().dir + "/alone-" + std::to_string(Entries(state)) + "/settings.ini";
    std::filesystem::create_directories(std::filesystem::path(alone).parent_path());
    bench::WriteIniFile(alone, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    bench::Pairs(state, WriteOurs(crowded, 100), WriteOurs(alone, 100));
}
BRW_PAIRED(BM_WriteInFolder_Vs_Alone)->Arg(0)->Arg(1000)->Arg(10000);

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

// BM_PlacementSave_Vs_OnePutini/sync: six entries saved by WritePlacement against one PUTINI, on
// the clock `now`.
void PlacementSave(benchmark::State& state, double (*now)()) {
    const bool sync = state.range(0) != 0;
    fw::SettingsStore store;
    store.Setup(ProgramFile(sync ? "placement-sync" : "placement"), fw::NvTypeIni, 0);
    const std::string& putini = ProgramFile(sync ? "putini-sync" : "putini");
    int32_t n = 0;
    auto none = [] {};
    rt::SetIniSync(sync);
    bench::Pairs(
        state,
        [&](std::size_t ops) {
            return bench::TimeOpsAfter(
                ops, none,
                [&] {
                    ++n;
                    store.WritePlacement("Main", {n & 63, n & 63, 200 + (n & 63), 100 + (n & 63), 0, 0, 0});
                },
                now);
        },
        [&](std::size_t ops) {
            return bench::TimeOpsAfter(
                ops, none, [&] { rt::PUTINI("Main", "XPos", std::to_string(++n & 63), putini); }, now);
        });
    rt::SetIniSync(true);
}
void BM_PlacementSave_Vs_OnePutini(benchmark::State& state) { PlacementSave(state, bench::NowNs); }
void BM_PlacementSave_Vs_OnePutini_Cpu(benchmark::State& state) { PlacementSave(state, bench::ThreadCpuNs); }
BRW_PAIRED(BM_PlacementSave_Vs_OnePutini)->Arg(0)->Arg(1);
BRW_PAIRED(BM_PlacementSave_Vs_OnePutini_Cpu)->Arg(0)->Arg(1);

// BM_PlacementRead_Vs_OneGetini: the six entries ReadPlacement reads against one GETINI of the
// same file, unchanged, as a window opening finds the file the program read at its start.
void BM_PlacementRead_Vs_OneGetini(benchmark::State& state) {
    fw::SettingsStore store;
    store.Setup(ProgramFile("placement-read"), fw::NvTypeIni, 0);
    const std::string& getini = ProgramFile("getini");
    bench::Pairs(
        state,
        [&](std::size_t ops) {
            fw::WindowPlacement p;
            const double ns = bench::TimeOps(ops, [&] { store.ReadPlacement("Main", p); });
            return p.GOT && p.X == 10 ? ns : -1;
        },
        [&](std::size_t ops) {
            std::string value;
            const double ns = bench::TimeOps(ops, [&] { value = rt::GETINI("Main", "XPos", "", getini); });
            return value == "10" ? ns : -1;
        });
}
BRW_PAIRED(BM_PlacementRead_Vs_OneGetini);

// ---- ReadList: linear in the records ---------------------------------------------------------

struct Row {
    std::string A, B, C;
};

// ReadList of n records of three fields, each record one entry of the list's section.
bench::Side ReadList(fw::SettingsStore& store, int n) {
    std::string path = Home().dir + "/list" + std::to_string(n) + ".ini";
    {
        std::ofstream out(path, std::ios::trunc);
        out << "[List]\nRows=" << n << "\n";
        for (int i = 1; i <= n; ++i) out << "Rows_" << i << "=alpha" << i << ",beta,gamma\n";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    store.Setup(path, fw::NvTypeIni, 0);
    return [&store, n](std::size_t ops) {
        std::size_t records = 0;
        const double ns = bench::TimeOps(ops, [&] {
            rt::Queue<Row> rows;
            store.ReadList("List", "Rows", rows, rows.buffer.A, rows.buffer.B, rows.buffer.C);
            records = rows.Records();
        });
        return records == static_cast<std::size_t>(n) ? ns : -1;
    };
}

void BM_ReadList_Vs_Thousand(benchmark::State& state) {
    fw::SettingsStore many, thousand;
    bench::Pairs(state, ReadList(many, Entries(state)), ReadList(thousand, 1000));
}
BRW_PAIRED(BM_ReadList_Vs_Thousand)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
