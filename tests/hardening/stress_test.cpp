// Eight threads at once on the error manager and the settings store of a running program:
// procedure names, raises with each thread's own context, the history, the log, values and
// placements. Bounded in time; no thread may see another's state, and none may hang.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include "framework/program/program.h"
#include "runtime/settings.h"
#include "runtime/threads.h"
#include "tests/hardening/sandbox.h"

namespace {

using Clock = std::chrono::steady_clock;
using H = rt::HeadlessScreen;

constexpr int Threads = 8;
constexpr uint16_t FirstId = 900;  // thread t raises FirstId + t
constexpr std::string_view Text = "Stress %Procedure %File";
constexpr int SettingsEvery = 8;  // a settings write waits for the disk; raises do not
constexpr auto Duration = std::chrono::seconds(2);
constexpr auto Hang = std::chrono::seconds(120);  // beyond this, a thread waits on a lock forever

std::string Name(int t) { return "Worker" + std::to_string(t); }

// What thread t's raise number i reads, once its procedure and file are filled in.
std::string Expected(int t, int i) {
    return "Stress " + Name(t) + "." + std::to_string(i) + " file" + std::to_string(t) + "-" + std::to_string(i);
}

// One thread's round of work until the deadline; counts what it saw of another thread's state.
void Work(int t, Clock::time_point deadline, int& rounds, std::atomic<int>& mixed) {
    fw::ErrorManager& errors = fw::Errors();
    fw::SettingsStore& settings = fw::Settings();
    const std::string me = Name(t);
    errors.TrackProcedure(me, false);
    for (int i = 0; Clock::now() < deadline; ++i, ++rounds) {
        const std::string inner = me + "." + std::to_string(i);
        errors.TrackProcedure(inner, false);
        fw::ThreadErrorContext().V.FILENAME = "file" + std::to_string(t) + "-" + std::to_string(i);
        const fw::Severity result = errors.Raise(static_cast<uint16_t>(FirstId + t));
        if (result != fw::SeverityInform || errors.CurrentErrorId() != FirstId + t ||
            errors.ExpandText() != Expected(t, i))
            ++mixed;
        errors.TrackProcedure(inner, true);
        if (errors.CurrentProcedure() != me) ++mixed;
        if (i % SettingsEvery != 0) continue;

        settings.WriteValue(me, "Count", std::to_string(i));
        settings.WritePlacement(me, {i, t, i + 1, t + 1, 0, 0, 0});
        fw::WindowPlacement p;
        settings.ReadPlacement(me, p);
        if (settings.ReadValue(me, "Count") != std::to_string(i) || !p.GOT || p.X != i || p.Y != t || p.W != i + 1 ||
            p.H != t + 1)
            ++mixed;
    }
    errors.TrackProcedure(me, false);
    errors.TrackProcedure(me, true);
    if (errors.CurrentProcedure() != me) ++mixed;
    errors.TrackProcedure(me, true);
    if (!errors.CurrentProcedure().empty()) ++mixed;
}

// Texts of the form Expected(t, i) that follow each other: for each thread, i counts up from 0.
// Gives the number of texts per thread; a text of any other form counts as mixed.
std::array<int, Threads> CountInOrder(const std::vector<std::string>& texts, int& mixed) {
    std::array<int, Threads> next{};
    static const std::regex form("Stress Worker([0-9]+)\\.([0-9]+) file([0-9]+)-([0-9]+)");
    for (const std::string& text : texts) {
        std::smatch m;
        if (!std::regex_match(text, m, form) || m[1] != m[3] || m[2] != m[4]) {
            ++mixed;
            continue;
        }
        const int t = std::stoi(m[1]), i = std::stoi(m[2]);
        if (t >= Threads || i != next[t]) ++mixed;
        if (t < Threads) next[t] = i + 1;
    }
    return next;
}

TEST(Stress, EightThreadsOnTheErrorManagerAndTheSettingsStoreKeepTheirOwnState) {
    hardening::Sandbox sandbox;
    ::setenv("XDG_CONFIG_HOME", sandbox.ConfigHome().c_str(), 1);
    std::filesystem::current_path(sandbox.Dir());

    std::array<int, Threads> rounds{};
    std::atomic<int> mixed{0};
    std::vector<std::string> history;
    auto hammer = [&](rt::Window&) {
        fw::ErrorManager& errors = fw::Errors();
        for (int t = 0; t < Threads; ++t)
            errors.DefineEntry(static_cast<uint16_t>(FirstId + t), Text, "Stress", fw::SeverityInform, "");
        errors.SetLogErrors(true);
        errors.SetHistoryThreshold(1 << 20);

        const Clock::time_point deadline = Clock::now() + Duration;
        std::atomic<int> finished{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.push_back(rt::StartThread([&, t] {
                Work(t, deadline, rounds[t], mixed);
                ++finished;
            }));
        while (finished < Threads && Clock::now() < deadline + Hang)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (finished < Threads) {
            std::fprintf(stderr, "stress: %d of %d threads never finished: a deadlock\n", Threads - finished.load(),
                         Threads);
            std::_Exit(1);
        }
        for (std::thread& thread : threads) thread.join();

        for (std::size_t position = 1; position <= errors.HISTORY->Records(); ++position) {
            errors.HISTORY->Get(position);
            history.push_back(errors.HISTORY->buffer.TXT.str());
        }
    };
    EXPECT_EQ(hardening::RunProgram({H::Look(hammer), H::Press(8)}), hardening::ProgramEnded + 2);

    EXPECT_EQ(mixed.load(), 0);
    int total = 0;
    for (int t = 0; t < Threads; ++t) {
        EXPECT_GT(rounds[t], 0) << "thread " << t;
        total += rounds[t];
        const int lastWritten = (rounds[t] - 1) / SettingsEvery * SettingsEvery;
        EXPECT_EQ(rt::GETINI(Name(t), "Count", "", ""), std::to_string(lastWritten)) << "thread " << t;
    }
    // Every raise is in the history and in the log once, in each thread's own order.
    int misplaced = 0;
    EXPECT_EQ(CountInOrder(history, misplaced), rounds);
    std::vector<std::string> logged;
    std::ifstream log(sandbox.LogFile());
    for (std::string line; std::getline(log, line);) {
        std::size_t arrow = line.find(" --> ");
        logged.push_back(arrow == std::string::npos ? line : line.substr(arrow + 5));
    }
    EXPECT_EQ(CountInOrder(logged, misplaced), rounds);
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(history.size(), static_cast<std::size_t>(total));
    EXPECT_EQ(logged.size(), static_cast<std::size_t>(total));
    std::printf("stress: %d rounds of raise, value and placement over %d threads\n", total, Threads);
}

}  // namespace
