// Four threads raising and tracking interleaved never see each other's error or procedure.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "framework/errors/error_manager.h"
#include "framework/errors/error_module.h"
#include "runtime/process.h"
#include "runtime/threads.h"
#include "temp_dir.h"

namespace {

// The per-thread block: its registered contents stay raw; each thread's copy holds a context
// constructed by the thread-start step and destroyed by the thread-end step.
struct Block {
    // Bytes with the size and alignment of a context, so that one can be constructed in place; no
    // constructor runs for the block itself.
    alignas(fw::ErrorContext) unsigned char context[sizeof(fw::ErrorContext)];
};
Block initial{};

// The address inside initial only names the item; the result is the calling thread's own copy of
// it.
fw::ErrorContext* Context() { return static_cast<fw::ErrorContext*>(rt::THR_GetInstance(initial.context, nullptr)); }
void ThreadStart() { new (Context()) fw::ErrorContext; }
// An object built by placement new needs its destructor called by hand; the memory itself is not
// released here.
void ThreadEnd() { Context()->~ErrorContext(); }

const rt::ModuleEntry modules[] = {{0, nullptr, nullptr, ThreadStart, ThreadEnd, nullptr}};
const rt::ProgramHeader header{modules, 1, &initial, sizeof(Block), nullptr, nullptr};

constexpr int Threads = 4;
constexpr int Rounds = 300;
// Set before the workers start and cleared after they are joined, so they read it without a lock.
fw::ErrorManager* manager = nullptr;
std::atomic<int> mismatches{0};
std::barrier<>* start = nullptr;

void Work(int t) {
    // Holds every thread until all four have arrived, so that their rounds overlap.
    start->arrive_and_wait();
    fw::ErrorContext& mine = *Context();
    // No id is shared: thread 0 has 5000 and 5001, thread 3 has 5006 and 5007. An error from
    // another thread is therefore recognised by its number.
    const uint16_t first = static_cast<uint16_t>(5000 + 2 * t), second = static_cast<uint16_t>(first + 1);
    for (int i = 0; i < Rounds; ++i) {
        const std::string procedure = "Proc" + std::to_string(t) + "_" + std::to_string(i);
        manager->TrackProcedure(procedure, false);
        mine.V.FILENAME = "file" + std::to_string(t);
        manager->Raise(first);
        // Gives the other threads a chance to raise between the two calls, which would spoil a
        // current or previous error kept in common.
        std::this_thread::yield();
        manager->Raise(second);
        // For thread 2 in round 7 this wants current 5005, previous 5004 and the text "Proc2_7
        // file2 5005".
        const bool same = manager->CurrentErrorId() == second && mine.V.PREVERRORID == first &&
                          manager->CurrentProcedure() == procedure &&
                          manager->ExpandText() ==
                              procedure + " file" + std::to_string(t) + " " + std::to_string(second);
        if (!same) ++mismatches;
        manager->TrackProcedure("", true);
    }
    if (manager->CurrentProcedure() != "") ++mismatches;
}

void MainSequence() {
    fw::ErrorManager errors;
    manager = &errors;
    errors.Setup(Context());  // thread 1's copy; each use resolves it for the calling thread
    errors.SetSilent(true);
    static std::vector<std::string> texts;
    // The entries refer to these strings, so the vector must not move them while it grows; all
    // eight fit from the start.
    texts.reserve(2 * Threads);
    for (int t = 0; t < Threads; ++t) {
        for (int k = 0; k < 2; ++k) {
            const uint16_t id = static_cast<uint16_t>(5000 + 2 * t + k);
            texts.push_back("%Procedure %File " + std::to_string(id));
            errors.DefineEntry(id, texts.back(), "T", fw::Severity::SeverityInform, "");
        }
    }
    std::barrier<> barrier(Threads);
    start = &barrier;
    std::vector<std::thread> others;
    // Started through the runtime, so that the thread-start step builds the thread's context
    // before Work uses it.
    for (int t = 1; t < Threads; ++t) others.push_back(rt::StartThread([t] { Work(t); }));
    // The calling thread is the fourth worker. Without it the barrier, made for four, would keep
    // the other three waiting.
    Work(0);
    for (std::thread& thread : others) thread.join();
    EXPECT_EQ(errors.PROCNAMES->Records(), 0u);
    manager = nullptr;
}

TEST(ErrorManagerThreads, FourThreadsKeepTheirOwnCurrentErrorAndProcedure) {
    ASSERT_NE(rt::sysinit(0, &header, 0), 0);
    rt::sysstart(MainSequence);
    EXPECT_EQ(mismatches.load(), 0);
}

// Eight threads, a thousand logged messages each: every line lands whole, none interleaved.
constexpr int LogThreads = 8;
constexpr int LogMessages = 1000;

void LoggingSequence() {
    fw::ErrorModuleLink();
    fw::ErrorManager errors;
    errors.Setup(Context());
    errors.SetSilent(true);
    errors.SetLogErrors(true);
    static std::vector<std::string> texts;
    texts.reserve(LogThreads);
    for (int t = 0; t < LogThreads; ++t) {
        // A hundred equal letters per thread, 'd' for thread 3, make a line mixed from two threads
        // easy to detect.
        texts.push_back("thread %File reporting " + std::string(100, static_cast<char>('a' + t)));
        errors.DefineEntry(static_cast<uint16_t>(6000 + t), texts.back(), "T", fw::Severity::SeverityInform, "");
    }
    auto work = [&errors](int t) {
        // Goes into the calling thread's context, so %File puts the number of the writing thread
        // into each line.
        Context()->V.FILENAME = std::to_string(t);
        for (int i = 0; i < LogMessages; ++i) errors.Raise(static_cast<uint16_t>(6000 + t));
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < LogThreads; ++t) threads.push_back(rt::StartThread([&work, t] { work(t); }));
    work(0);
    for (std::thread& thread : threads) thread.join();
    // The manager is taken down before the module ends, and both after the last thread has been
    // joined.
    errors.Teardown();
    fw::ErrorModuleProcessEnd();
}

TEST(ErrorManagerThreads, EightThreadsLogEightThousandWholeLines) {
    TempDir dir;
    ASSERT_NE(rt::sysinit(0, &header, 0), 0);
    rt::sysstart(LoggingSequence);
    const std::vector<std::string> lines = TempDir::Lines("QOXError.Log");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(LogThreads * LogMessages));
    int perThread[LogThreads] = {};
    for (const std::string& line : lines) {
        const std::size_t arrow = line.find(" --> thread ");
        ASSERT_NE(arrow, std::string::npos) << line;
        // " --> thread " is 12 characters long, so this is the character right after it. One digit
        // is enough for the numbers 0 to 7.
        const int t = line[arrow + 12] - '0';
        ASSERT_TRUE(t >= 0 && t < LogThreads) << line;
        EXPECT_TRUE(line.ends_with(" reporting " + std::string(100, static_cast<char>('a' + t)))) << line;
        ++perThread[t];
    }
    // The total alone would miss a line lost by one thread and doubled by another; the count per
    // thread does not.
    for (int count : perThread) EXPECT_EQ(count, LogMessages);
}

}  // namespace
