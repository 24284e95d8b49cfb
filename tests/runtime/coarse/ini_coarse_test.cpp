// Settings files on a file system whose timestamps keep whole seconds: another writer's change
// within the second of our last read keeps every stat field, and must still be seen by the next
// read and kept by the next write. Runs under run_on_coarse_fs.sh, which mounts one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "runtime/settings.h"
#include "tests/runtime/ini_test_support.h"

namespace {

using brwtest::ReadText;
using brwtest::WriteText;

class CoarseTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("BRW_COARSE_DIR");
        ASSERT_TRUE(dir && *dir) << "BRW_COARSE_DIR is not set: run this test through run_on_coarse_fs.sh";
        dir_ = std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // The file system must be the coarse one, or the test proves nothing.
        struct stat st {};
        ASSERT_EQ(::stat(dir_.c_str(), &st), 0);
        ASSERT_EQ(st.st_mtim.tv_nsec, 0) << dir_ << " keeps sub-second timestamps";
        ASSERT_EQ(st.st_ctim.tv_nsec, 0) << dir_ << " keeps sub-second timestamps";
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

// Runs `body` in another process (another running copy of the program) and waits for it.
void InAnotherProcess(const std::function<void()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
}

struct OtherWriter {
    const char* name;
    // Changes k from `from` to `to` (both one letter), as another program would.
    std::function<void(const std::string& file, const std::string& to)> write;
};

// Each round reads k, lets another writer change it at once (same size, so within the second
// stat sees nothing), then reads and writes: the change must be read and kept.
TEST_F(CoarseTest, AnotherWritersChangeWithinTheSecondIsReadAndKept) {
    const OtherWriter writers[] = {
        {"in place, same size",
         [](const std::string& file, const std::string& to) { WriteText(file, "[s]\nk=" + to + "\n"); }},
        {"another copy writing twice",
         [](const std::string& file, const std::string& to) {
             InAnotherProcess([&] {
                 rt::PUTINI("s", "k", "x", file);
                 rt::PUTINI("s", "k", to, file);  // may reuse the inode the first write freed
             });
         }},
        {"another copy writing through the file's symlink",
         [](const std::string& file, const std::string& to) {
             const std::string link = file + ".link";
             std::filesystem::remove(link);
             std::filesystem::create_symlink(file, link);
             InAnotherProcess([&] {
                 rt::PUTINI("s", "k", "x", link);
                 rt::PUTINI("s", "k", to, link);
             });
         }},
        {"in place through a hard link",
         [](const std::string& file, const std::string& to) {
             const std::string link = file + ".hard";
             std::filesystem::remove(link);
             std::filesystem::create_hard_link(file, link);
             WriteText(link, "[s]\nk=" + to + "\n");
         }},
    };
    for (const OtherWriter& writer : writers) {
        SCOPED_TRACE(writer.name);
        const std::string file = Path("shared.ini");
        WriteText(file, "[s]\nk=a\n");
        for (char round = 'b'; round < 'l'; ++round) {
            const std::string before = rt::GETINI("s", "k", "", file);
            const std::string to(1, round);
            writer.write(file, to);
            EXPECT_EQ(rt::GETINI("s", "k", "", file), to) << "round " << to << ", before " << before;
            rt::PUTINI("s", "mine", to, file);
            EXPECT_EQ(ReadText(file), "[s]\nk=" + to + "\nmine=" + to + "\n") << "round " << to;
            WriteText(file, "[s]\nk=" + to + "\n");  // the next round starts from a file without "mine"
        }
    }
}

}  // namespace
