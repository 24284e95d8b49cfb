// Two running copies of the program on one settings file, a copy killed while it writes, and
// copies run by users who share the file.
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "runtime/errorstate.h"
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

// Users of the test, by number: no account is needed to act as one.
constexpr gid_t Team = 54300;
struct User {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};
const User Alice{54301, 54301, {Team}};
const User Bob{54302, 54302, {Team}};

// Runs `body` in a child process as `user`; gives what the body gave.
std::string AsUser(const User& user, const std::function<std::string()>& body) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        std::string out = ::setgroups(user.groups.size(), user.groups.data()) == 0 && ::setgid(user.gid) == 0 &&
                                  ::setuid(user.uid) == 0
                              ? body()
                              : "could not become the user";
        (void)!::write(pipe[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    ExitStatus(pid);
    return out;
}

// A PUTINI as the user: "ok", or the error state it left.
std::string PutAs(const User& user, const std::string& file, const std::string& entry, const std::string& value) {
    return AsUser(user, [&] {
        rt::PUTINI("Main", entry, value, file);
        return rt::ERRORCODE() == 0 ? std::string("ok") : std::to_string(rt::ERRORCODE()) + ": " + rt::StackErrstr();
    });
}

void Own(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Every user who may write the settings file may take its lock, whoever made the lock first; a
// lock that cannot be taken fails the write and says why, and the file keeps what it had.
TEST_F(IniProcessTest, EveryUserWhoMayWriteTheFileMayTakeItsLock) {
    ASSERT_EQ(::geteuid(), 0u) << "this test acts as other users, which needs root";
    Own(dir_, 0, 0, 0755);
    const std::string shared = Path("shared"), home = Path("alice");
    std::filesystem::create_directories(shared);
    std::filesystem::create_directories(home);
    Own(shared, 0, Team, 02775);
    Own(home, Alice.uid, Alice.gid, 0700);

    // A file the team shares: Alice writes first and makes the lock; Bob's write lands as well.
    const std::string team = shared + "/team.ini";
    brwtest::WriteText(team, "[Main]\n");
    Own(team, Alice.uid, Team, 0664);
    EXPECT_EQ(PutAs(Alice, team, "YPos", "2"), "ok");
    EXPECT_EQ(PutAs(Bob, team, "XPos", "1"), "ok");
    EXPECT_EQ(brwtest::ReadText(team), "[Main]\nYPos=2\nXPos=1\n");
    struct stat lock {};
    ASSERT_EQ(::stat((team + ".lock").c_str(), &lock), 0);
    EXPECT_EQ(lock.st_gid, Team);
    EXPECT_EQ(lock.st_mode & 0777, 0660u);

    // A lock an earlier writer made for its owner alone: Bob's write fails and says why, until
    // Alice's next write gives the lock to the team.
    const std::string old = shared + "/old.ini";
    brwtest::WriteText(old, "[Main]\n");
    Own(old, Alice.uid, Team, 0664);
    brwtest::WriteText(old + ".lock", "");
    Own(old + ".lock", Alice.uid, Alice.gid, 0600);
    std::string refused = PutAs(Bob, old, "XPos", "1");
    EXPECT_NE(refused.find(old + ".lock"), std::string::npos) << refused;
    EXPECT_EQ(refused.substr(0, 2), "5:") << refused;  // access denied
    EXPECT_EQ(brwtest::ReadText(old), "[Main]\n");
    EXPECT_EQ(PutAs(Alice, old, "YPos", "2"), "ok");
    EXPECT_EQ(PutAs(Bob, old, "XPos", "1"), "ok");
    EXPECT_EQ(brwtest::ReadText(old), "[Main]\nYPos=2\nXPos=1\n");

    // A lock that others may read but only its owner write (made before the file became the
    // team's, or by an older version): Bob takes it read-only, and his write lands.
    const std::string older = shared + "/older.ini";
    brwtest::WriteText(older, "[Main]\n");
    Own(older, Alice.uid, Team, 0664);
    brwtest::WriteText(older + ".lock", "");
    Own(older + ".lock", Alice.uid, Alice.gid, 0644);
    EXPECT_EQ(PutAs(Bob, older, "XPos", "1"), "ok");
    EXPECT_EQ(brwtest::ReadText(older), "[Main]\nXPos=1\n");

    // Root writes Alice's own file once: the lock it makes is Alice's, and her writes go on landing.
    const std::string mine = home + "/mine.ini";
    brwtest::WriteText(mine, "[Main]\n");
    Own(mine, Alice.uid, Alice.gid, 0600);
    rt::PUTINI("Main", "ByRoot", "1", mine);
    EXPECT_EQ(PutAs(Alice, mine, "XPos", "1"), "ok");
    EXPECT_EQ(brwtest::ReadText(mine), "[Main]\nByRoot=1\nXPos=1\n");

    // A root-owned lock that Alice cannot open: her write fails and says why, until root's next
    // write hands the lock to her.
    Own(mine + ".lock", 0, 0, 0600);
    refused = PutAs(Alice, mine, "XPos", "2");
    EXPECT_NE(refused.find(mine + ".lock"), std::string::npos) << refused;
    rt::PUTINI("Main", "ByRoot", "2", mine);
    EXPECT_EQ(PutAs(Alice, mine, "XPos", "2"), "ok");
    EXPECT_EQ(brwtest::ReadText(mine), "[Main]\nByRoot=2\nXPos=2\n");
}

}  // namespace
