/*
 * Checks the log class against a real file in a fresh temporary directory: lines are appended
 * through an ErrorLogFile, then read back from disk with TempDir::Lines. The object counts its
 * openings in USAGE while the file handle sits in a shared definition, so the tests look at both.
 * OpenLog and CloseLog take a flag that forces the call, and report success as 0. Failures are
 * provoked with a directory under the log's name, a file-size limit and a directory without write
 * access.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "framework/errors/error_log.h"
#include "framework/errors/error_module.h"
#include "runtime/errorstate.h"
#include "temp_dir.h"

namespace {

const char* Log = "QOXError.Log";

class ErrorLogFileTest : public ::testing::Test {
protected:
    void SetUp() override { fw::ErrorModuleLink(); }
    void TearDown() override { fw::ErrorModuleProcessEnd(); }
    // Reads the shared handle, not a member of the log object, so it still answers after an
    // ErrorLogFile has been destroyed.
    bool FileOpen() { return fw::ErrorLogDefinition().handle >= 0; }
    // Built before SetUp and destroyed after TearDown, so the module has ended before the
    // directory is deleted.
    TempDir dir;
};

TEST_F(ErrorLogFileTest, CreatesWhenMissingAndAppendsToWhatIsThere) {
    {
        fw::ErrorLogFile log;
        ASSERT_EQ(log.OpenLog(false), 0);
        EXPECT_TRUE(std::filesystem::exists(Log));
        // The trailing blanks are cut: the file is expected to hold "first".
        EXPECT_EQ(log.AppendLine("first   "), 0);
        EXPECT_EQ(log.CloseLog(false), 0);
    }
    {
        fw::ErrorLogFile log;
        ASSERT_EQ(log.OpenLog(false), 0);
        EXPECT_EQ(log.AppendLine(std::string(1100, 'x')), 0);  // cut to the 1024 of a record
        EXPECT_EQ(log.CloseLog(false), 0);
    }
    EXPECT_EQ(TempDir::Lines(Log), (std::vector<std::string>{"first", std::string(1024, 'x')}));
}

TEST_F(ErrorLogFileTest, TheUsageCountSharesOneOpening) {
    fw::ErrorLogFile log;
    EXPECT_EQ(log.AppendLine("before"), 5);
    EXPECT_FALSE(std::filesystem::exists(Log));
    ASSERT_EQ(log.OpenLog(false), 0);
    ASSERT_EQ(log.OpenLog(false), 0);
    EXPECT_EQ(log.CloseLog(false), 0);
    EXPECT_EQ(log.USAGE, 1);
    EXPECT_TRUE(FileOpen());
    EXPECT_EQ(log.CloseLog(false), 0);
    EXPECT_EQ(log.USAGE, 0);
    EXPECT_FALSE(FileOpen());
    log.OpenLog(false);
    log.OpenLog(false);
    log.OpenLog(true);
    EXPECT_EQ(log.USAGE, 2);  // a forced open of an open file fails and does not count
    // One forced close takes the count from 2 straight to 0, where plain closes would need two
    // calls.
    EXPECT_EQ(log.CloseLog(true), 0);
    EXPECT_EQ(log.USAGE, 0);
    EXPECT_FALSE(FileOpen());
}

TEST_F(ErrorLogFileTest, TheDestructorClosesHoweverOftenItWasOpened) {
    {
        fw::ErrorLogFile log;
        log.OpenLog(false);
        log.OpenLog(false);
        log.OpenLog(false);
        EXPECT_TRUE(FileOpen());
    }
    EXPECT_FALSE(FileOpen());
}

TEST_F(ErrorLogFileTest, AFailedOpenDoesNotDisableTheLogForLater) {
    std::filesystem::create_directory(Log);  // a directory in the way: opening fails
    fw::ErrorLogFile log;
    EXPECT_EQ(log.OpenLog(false), 5);
    EXPECT_NE(rt::ERRORCODE(), 0);
    EXPECT_EQ(log.AppendLine("lost"), 5);
    // Closing after a failed open returns 0 and does not push the count below 0.
    EXPECT_EQ(log.CloseLog(false), 0);
    EXPECT_EQ(log.USAGE, 0);
    std::filesystem::remove(Log);
    ASSERT_EQ(log.OpenLog(false), 0);  // the next message opens the file anew
    EXPECT_EQ(log.AppendLine("kept"), 0);
    EXPECT_EQ(log.CloseLog(false), 0);
    EXPECT_EQ(TempDir::Lines(Log), std::vector<std::string>{"kept"});
}

// Each record is one whole line: a write the file-size limit cuts short is taken back, and the
// next line starts on a line of its own. Runs in a child process, which alone gets the limit.
TEST_F(ErrorLogFileTest, AWriteCutShortLeavesNoTornLine) {
    { std::ofstream(Log) << "first\n"; }
    // The file holds 6 bytes and the limit is 16, so the 40 characters cannot fit and the size
    // must be back at 6 afterwards. SIGXFSZ is ignored because its default action would end the
    // child instead of letting the write fail. The limit is lifted before "next" is appended, and
    // the results reach the parent through stderr.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t unlimited = limit.rlim_cur;
            limit.rlim_cur = 6 + 10;  // room for ten bytes more than the file holds
            ::setrlimit(RLIMIT_FSIZE, &limit);
            fw::ErrorLogFile log;
            log.OpenLog(false);
            const int cut = log.AppendLine(std::string(40, 'x'));
            const int code = rt::ERRORCODE();
            const auto size = std::filesystem::file_size(Log);
            limit.rlim_cur = unlimited;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const int next = log.AppendLine("next");
            log.CloseLog(false);
            std::string lines;
            for (const std::string& line : TempDir::Lines(Log)) lines += line + "|";
            std::fprintf(stderr, "cut=%d code=%d size=%d next=%d lines=%s\n", cut, code, static_cast<int>(size), next,
                         lines.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "cut=5 code=90 size=6 next=0 lines=first\\|next\\|\n");
}

TEST_F(ErrorLogFileTest, AnUnwritableDirectoryFailsTheOpen) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    // Reading and entering stay allowed but creating a file does not; TempDir's destructor gives
    // write access back.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    fw::ErrorLogFile log;
    EXPECT_EQ(log.OpenLog(false), 5);
    EXPECT_EQ(rt::ERRORCODE(), 5);
    EXPECT_EQ(log.USAGE, 0);
}

}  // namespace
