// A program that saves window placements is killed at random moments, two hundred times. The
// settings file always parses, and every entry holds its value from before that run or one the
// run wrote: never a mixture, never a gap.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "framework/settings/settings_store.h"
#include "runtime/ini_document.h"
#include "tests/hardening/sandbox.h"
#include "tests/runtime/ini_test_support.h"

namespace {

constexpr int Rounds = 200;
constexpr int Windows = 5;
const char* const Entries[] = {"Maximize", "Minimize", "XPos", "YPos", "Width", "Height"};

std::string Section(int k) { return "P" + std::to_string(k); }

// The placement of window k that run r writes in its phase 0 or 1.
fw::WindowPlacement Placement(int r, int k, int phase) {
    int32_t x = r * 1000 + k * 10 + phase;
    return {x, x + 1, x + 2, x + 3, static_cast<uint8_t>(phase), 0, 0};
}

// The entries as Placement(r, k, phase) stores them.
std::map<std::string, std::string> Stored(int r, int k, int phase) {
    fw::WindowPlacement p = Placement(r, k, phase);
    return {{"Maximize", phase ? "Yes" : "No"}, {"Minimize", "No"},
            {"XPos", std::to_string(p.X)},      {"YPos", std::to_string(p.Y)},
            {"Width", std::to_string(p.W)},     {"Height", std::to_string(p.H)}};
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

Values Read(const std::string& file) {
    rt::ini::Document doc = rt::ini::Document::Parse(brwtest::ReadText(file));
    Values values;
    for (int k = 0; k < Windows; ++k)
        for (const char* e : Entries) values[{Section(k), e}] = doc.Find(Section(k), e).value_or("<absent>");
    values[{"Keep", "Note"}] = doc.Find("Keep", "Note").value_or("<absent>");
    return values;
}

class CrashConsistency : public brwtest::TempConfigTest {};

TEST_F(CrashConsistency, APlacementWriterKilledAtRandomLeavesOldOrNewValues) {
    const std::string file = Path("placements.ini");
    std::string text = "; placements\n[Keep]\n# by hand\nNote=untouched\n";
    for (int k = 0; k < Windows; ++k) {
        text += "[" + Section(k) + "]\n";
        for (const auto& [entry, value] : Stored(0, k, 0)) text += entry + "=" + value + "\n";
    }
    brwtest::WriteText(file, text);

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    int roundsWithNewValues = 0;
    for (int r = 1; r <= Rounds; ++r) {
        const Values before = Read(file);
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(started[0]);
            fw::SettingsStore store;
            store.Setup(file, fw::NvTypeIni, 0);
            for (int n = 0;; ++n) {
                store.WritePlacement(Section(n % Windows), Placement(r, n % Windows, n / Windows % 2));
                // The random delay counts from the first whole placement, so that the kills land
                // among the writes however slow this build runs.
                if (n == 0) (void)!::write(started[1], "w", 1);
            }
        }
        ::close(started[1]);
        char c;
        (void)!::read(started[0], &c, 1);
        ::close(started[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_EQ(hardening::Outcome(status), -SIGKILL) << "round " << r;

        const Values after = Read(file);
        bool changed = false;
        for (const auto& [key, value] : after) {
            const auto& [section, entry] = key;
            bool isOld = value == before.at(key);
            bool isNew = false;
            for (int k = 0; k < Windows; ++k)
                for (int phase = 0; phase < 2; ++phase)
                    isNew = isNew || (section == Section(k) && Stored(r, k, phase).at(entry) == value);
            EXPECT_TRUE(isOld || isNew) << "round " << r << ": " << section << "/" << entry << "=" << value
                                        << ", before " << before.at(key);
            changed = changed || !isOld;
        }
        roundsWithNewValues += changed;
        brwtest::WriteText(Path("after-" + std::to_string(r) + ".ini"), brwtest::ReadText(file));
    }
    // Python's configparser, an independent reader, takes every file the kills left.
    std::string files, expected;
    for (int r = 1; r <= Rounds; ++r) {
        files += " " + Path("after-" + std::to_string(r) + ".ini");
        expected += std::to_string(Windows * 6 + 1) + " ";
    }
    std::string counts = brwtest::RunPython(
        "import configparser,sys\n"
        "for f in sys.argv[1:]:\n"
        " c=configparser.ConfigParser(interpolation=None)\n"
        " c.read(f)\n"
        " print(sum(len(c[s]) for s in c.sections()),end=\" \")\n",
        files);
    EXPECT_EQ(counts, expected);
    // Kills that came before the first write would prove nothing; these all come after it.
    EXPECT_EQ(roundsWithNewValues, Rounds);
    std::size_t temporaries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        temporaries += e.path().filename().string().rfind("placements.ini.", 0) == 0 && e.path().extension() != ".lock";
    std::printf("crash consistency: %d of %d kills after new values were written; %zu temporary files left\n",
                roundsWithNewValues, Rounds, temporaries);
    // Each run's first write removes what earlier kills left; only the last kill's can remain.
    EXPECT_LE(temporaries, 1u);
}

}  // namespace
