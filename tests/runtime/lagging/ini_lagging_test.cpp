// Settings files on a file system whose clock lags this machine's (a file server's, as
// run_on_lagging_fs.sh mounts one): its whole-second times lie seconds in the past as soon as
// they are given, so they cannot tell that the file was seen after its last change. Another
// program's change in place within the second must still be read, and kept by the next write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "runtime/settings.h"
#include "tests/runtime/ini_test_support.h"

namespace {

using brwtest::ReadText;
using brwtest::WriteText;

class LaggingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("BRW_LAGGING_DIR");
        const char* lag = std::getenv("BRW_LAG");
        ASSERT_TRUE(dir && *dir && lag) << "run this test through run_on_lagging_fs.sh";
        lag_ = std::atoi(lag);
        dir_ = std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // The file system must lag, or the test proves nothing.
        const std::string probe = dir_ + "/probe";
        WriteText(probe, "x");
        struct stat st {};
        ASSERT_EQ(::stat(probe.c_str(), &st), 0);
        ASSERT_EQ(st.st_mtim.tv_nsec, 0) << dir_ << " keeps sub-second times";
        // This machine's fine clock, which may stamp a file past the coarse one's second.
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        ASSERT_LE(st.st_mtim.tv_sec, now.tv_sec - lag_) << dir_ << " does not lag";
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
    int lag_ = 0;
};

// Waits for the start of the next second of this machine's clock, so that what follows lands in
// one second of the file system's.
void ToTheNextSecond() {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    std::this_thread::sleep_for(seconds(1) - (now - duration_cast<seconds>(now)) + milliseconds(5));
}

// Changes XPos to `tens` tens in place, as another program that keeps the file would.
void ChangeInPlace(const std::string& file, char tens) {
    brwtest::ChangeInPlace(file, 12, tens);  // "[Main]\nXPos=" is twelve bytes
}

TEST_F(LaggingTest, AnotherProgramsChangeInPlaceIsReadAndKeptByTheNextWrite) {
    const std::string file = Path("shared.ini");
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", lagging " + std::to_string(lag_) + " s");
        ToTheNextSecond();
        WriteText(file, "[Main]\nXPos=10\n");
        ASSERT_EQ(rt::GETINI("Main", "XPos", "", file), "10");
        ChangeInPlace(file, '2');
        EXPECT_EQ(rt::GETINI("Main", "XPos", "", file), "20");
        ChangeInPlace(file, '3');  // again, after that read: the write works on what the file holds
        rt::PUTINI("Main", "YPos", std::to_string(round), file);
        EXPECT_EQ(ReadText(file), "[Main]\nXPos=30\nYPos=" + std::to_string(round) + "\n");
    }
}

}  // namespace
