// Settings files on a file system whose timestamps keep whole seconds: another writer's change
// within the second of our last read keeps every stat field, and must still be seen by the next
// read and kept by the next write, whether the file's watch hears of it or cannot. Runs under
// run_on_coarse_fs.sh, which mounts one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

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
        {"the file's name given to another file (a symlink renamed over it)",
         [](const std::string& file, const std::string& to) {
             // Each round another target, so the file read last is left as it was.
             const std::string target = file + (to[0] % 2 ? ".odd" : ".even"), link = file + ".new";
             WriteText(target, "[s]\nk=" + to + "\n");
             std::filesystem::remove(link);
             std::filesystem::create_symlink(target, link);
             std::filesystem::rename(link, file);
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

// A read within the tick takes no stat while the file's watch and its folder's hear nothing; a
// link re-pointed changes neither file, only the folder's names, and is followed at the next read.
TEST_F(CoarseTest, ALinkRePointedWithinTheSecondLeadsToTheOtherFile) {
    const std::string link = Path("settings.ini"), made = Path("settings.ini.new");
    WriteText(Path("a.ini"), "[s]\nk=a\n");
    WriteText(Path("b.ini"), "[s]\nk=b\n");
    std::filesystem::create_symlink(Path("a.ini"), link);
    for (int round = 0; round < 10; ++round) {
        const std::string from = round % 2 ? "b" : "a", to = round % 2 ? "a" : "b";
        ASSERT_EQ(rt::GETINI("s", "k", "", link), from) << "round " << round;
        EXPECT_EQ(rt::GETINI("s", "k", "", link), from) << "round " << round << ", read again";
        std::filesystem::create_symlink(Path(to + ".ini"), made);
        std::filesystem::rename(made, link);
        EXPECT_EQ(rt::GETINI("s", "k", "", link), to) << "round " << round << ", after the link was re-pointed";
    }
}

// Changes the entry k of `file` to `to` (one letter) in place, as an editor that keeps the inode would.
void ChangeInPlace(const std::string& file, char to) {
    brwtest::ChangeInPlace(file, 6, to);  // "[s]\nk=" is six bytes
}

// The file this process wrote is vouched for by the watch its write took: another's change in
// place right after it, within the second and of the same size, is still read.
TEST_F(CoarseTest, AChangeInPlaceRightAfterOurWriteIsRead) {
    const std::string file = Path("written.ini");
    for (char round = 'a'; round < 'k'; ++round) {
        rt::PUTINI("s", "k", std::string(1, round), file);
        ASSERT_EQ(rt::GETINI("s", "k", "", file), std::string(1, round));
        ChangeInPlace(file, static_cast<char>(round + 'A' - 'a'));
        EXPECT_EQ(rt::GETINI("s", "k", "", file), std::string(1, static_cast<char>(round + 'A' - 'a')))
            << "round " << round;
    }
}

// A file system stacked on another (as an overlay is) gets no event when the file below changes,
// as a network one gets none for another machine's edit: its files are compared, not trusted.
TEST_F(CoarseTest, AChangeNoWatchCanHearIsStillRead) {
    for (const char* dir : {"lower", "upper", "work", "merged"}) std::filesystem::create_directory(Path(dir));
    const std::string options = "lowerdir=" + Path("lower") + ",upperdir=" + Path("upper") + ",workdir=" + Path("work");
    WriteText(Path("lower/shared.ini"), "[s]\nk=a\n");
    ASSERT_EQ(::mount("overlay", Path("merged").c_str(), "overlay", 0, options.c_str()), 0)
        << "cannot mount an overlay: " << std::strerror(errno);
    const std::string file = Path("merged/shared.ini");
    for (char round = 'b'; round < 'f'; ++round) {
        EXPECT_EQ(rt::GETINI("s", "k", "", file), std::string(1, round - 1));
        ChangeInPlace(Path("lower/shared.ini"), round);
        EXPECT_EQ(rt::GETINI("s", "k", "", file), std::string(1, round)) << "round " << round;
    }
    EXPECT_EQ(::umount(Path("merged").c_str()), 0);
}

// When the kernel's event queue overflows, the events it dropped may have been for any watched
// file: every file is compared again, not only those whose events came through.
TEST_F(CoarseTest, EventsLostToAFullQueueTrustNoFile) {
    int queued = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    ASSERT_GT(queued, 0);
    const std::string file = Path("shared.ini"), others[] = {Path("other1.ini"), Path("other2.ini")};
    for (const std::string& name : {file, others[0], others[1]}) WriteText(name, "[s]\nk=a\n");
    for (char round = 'b'; round < 'e'; ++round) {
        for (const std::string& name : {file, others[0], others[1]}) EXPECT_NE(rt::GETINI("s", "k", "", name), "");
        // Writes to the two others in turn, so that no event merges with the one before it.
        for (int i = 0; i <= queued; ++i) ChangeInPlace(others[i % 2], 'a');
        ChangeInPlace(file, round);
        EXPECT_EQ(rt::GETINI("s", "k", "", file), std::string(1, round)) << "round " << round;
    }
}

// Stores through a shared mapping bring no event while it stays mapped, and within the tick keep
// every stat field: a read within the tick may miss them, but the first read after it compares
// the file and sees them.
TEST_F(CoarseTest, AChangeThatBringsNoEventIsSeenOnceItsTickIsOver) {
    const std::string file = Path("shared.ini");
    WriteText(file, "[s]\nk=a\n");
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void* mapped = ::mmap(nullptr, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);  // its event comes before the read, which takes it in
    ASSERT_NE(mapped, MAP_FAILED);
    EXPECT_EQ(rt::GETINI("s", "k", "", file), "a");
    static_cast<char*>(mapped)[6] = 'b';
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // whole-second times: a tick of 2 s is assumed
    EXPECT_EQ(rt::GETINI("s", "k", "", file), "b");
    ::munmap(mapped, 8);
}

}  // namespace
