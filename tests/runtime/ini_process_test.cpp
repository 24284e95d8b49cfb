// Two running copies of the program on one settings file, and a copy killed while it writes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "runtime/settings.h"
#include "tests/runtime/ini_test_support.h"

namespace {

class IniProcessTest : public brwtest::TempConfigTest {};

// Runs `body` in a child process, which ends when the body returns.
pid_t Spawn(const std::function<void()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    return pid;
}

int ExitStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST_F(IniProcessTest, TwoWritersAtOnceLoseNothing) {
    const std::string file = Path("shared.ini");
    constexpr int Writes = 150;
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        children.push_back(Spawn([&, child] {
            std::string me = "c" + std::to_string(child);
            for (int i = 0; i < Writes; ++i) {
                rt::PUTINI("Shared", me + "_" + std::to_string(i), std::to_string(i), file);
                rt::PUTINI(me, "Last", std::to_string(i), file);
            }
        }));
    }
    for (pid_t pid : children) EXPECT_EQ(ExitStatus(pid), 0);
    int missing = 0;
    for (int child = 0; child < 2; ++child) {
        std::string me = "c" + std::to_string(child);
        for (int i = 0; i < Writes; ++i)
            missing += rt::GETINI("Shared", me + "_" + std::to_string(i), "", file) != std::to_string(i);
        EXPECT_EQ(rt::GETINI(me, "Last", "", file), std::to_string(Writes - 1));
    }
    EXPECT_EQ(missing, 0);
}

TEST_F(IniProcessTest, AWriterKilledMidWriteLeavesAWholeFile) {
    const std::string file = Path("killed.ini");
    constexpr int Entries = 2000;
    std::string text;
    for (int s = 0; s < 20; ++s) {
        text += "[S" + std::to_string(s) + "]\n";
        for (int i = s; i < Entries; i += 20) text += "k" + std::to_string(i) + "=start\n";
    }
    brwtest::WriteText(file, text);
    for (int round = 0; round < 6; ++round) {
        pid_t pid = Spawn([&] {
            for (int n = 0;; ++n) {
                rt::PUTINI("S" + std::to_string(n % 20), "k" + std::to_string(n % Entries),
                           std::string(static_cast<std::size_t>(n % 50), 'v'), file);
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
        ::kill(pid, SIGKILL);
        int status = ExitStatus(pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        int missing = 0;
        for (int i = 0; i < Entries; ++i)
            missing += rt::GETINI("S" + std::to_string(i % 20), "k" + std::to_string(i), "<absent>", file) ==
                       "<absent>";
        EXPECT_EQ(missing, 0) << "round " << round;
        EXPECT_EQ(brwtest::RunPython("import configparser,sys\n"
                                     "c=configparser.ConfigParser(interpolation=None,strict=False)\n"
                                     "c.read(sys.argv[1])\n"
                                     "print(sum(len(c[s]) for s in c.sections()))\n",
                                     file),
                  std::to_string(Entries) + "\n")
            << "round " << round;
    }
}

}  // namespace
