// A program's files moved to their new places with its database: never while another process has
// the database open or a crash left its journal, never over a file already there, and from any
// state a move cut short leaves; whoever reaches a file by its old name afterwards reaches the
// moved one. The other copies are real processes on the same files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/records/database_move.h"
#include "tests/sqlite_copy.h"

namespace {

namespace fs = std::filesystem;

using testing_sqlite::OtherCopy;

// One statement on the database by `path`, a copy's or an earlier version's; its first column.
std::string Sql(const std::string& path, const std::string& sql) { return testing_sqlite::FirstColumn(path, sql); }

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool IsLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

// Another copy of the program, with the database open; it writes a row as it ends.
constexpr const char* Reads = "SELECT count(*) FROM t";
constexpr const char* WritesAtItsEnd = "INSERT INTO t VALUES ('the other copy')";

class DatabaseMove : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brw-move-XXXXXX";
        home_ = mkdtemp(pattern);
        fs::create_directories(home_ + "/old");
        oldDb_ = home_ + "/old/ledger.sqlite3", newDb_ = home_ + "/new/ledger.sqlite3";
        oldIni_ = home_ + "/old/ledger.ini", newIni_ = home_ + "/new/program.ini";
        Sql(oldDb_, "PRAGMA journal_mode=WAL");  // as the programs keep it
        Sql(oldDb_, "CREATE TABLE t (x TEXT)");
        Sql(oldDb_, "INSERT INTO t VALUES ('kept')");
        std::ofstream(oldIni_) << "[Browse]\nXPos=10\n";
    }
    void TearDown() override { fs::remove_all(home_); }

    std::vector<std::string> Move() { return fw::MoveWithDatabase({{oldDb_, newDb_}, {oldIni_, newIni_}}); }
    // The rows, read by `path`.
    std::string Rows(const std::string& path) { return Sql(path, "SELECT group_concat(x, ',') FROM t"); }

    std::string home_, oldDb_, newDb_, oldIni_, newIni_;
};

TEST_F(DatabaseMove, AloneItMovesAndTheOldNamesReachTheMovedFiles) {
    EXPECT_EQ(Move(), (std::vector<std::string>{newDb_, newIni_}));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(newDb_)));
    EXPECT_TRUE(IsLink(oldDb_));
    EXPECT_TRUE(IsLink(oldIni_));
    EXPECT_EQ(Read(newIni_), "[Browse]\nXPos=10\n");
    // An older copy, reaching the database by its old name, writes into the moved one, its
    // journal beside it.
    Sql(oldDb_, "INSERT INTO t VALUES ('by the old name')");
    EXPECT_EQ(Rows(newDb_), "kept,by the old name");
    EXPECT_FALSE(fs::exists(home_ + "/old/ledger.sqlite3-wal"));
    EXPECT_EQ(Move(), (std::vector<std::string>{newDb_, newIni_}));  // done before: nothing more
}

TEST_F(DatabaseMove, AnotherCopyRunningKeepsEveryFileWhereItIsUntilItEnds) {
    {
        OtherCopy other(oldDb_, Reads, WritesAtItsEnd);
        EXPECT_EQ(Move(), (std::vector<std::string>{oldDb_, oldIni_}));
        EXPECT_FALSE(fs::exists(home_ + "/new"));
        other.End();  // its write after the start lands in the file this run uses
    }
    EXPECT_EQ(Rows(oldDb_), "kept,the other copy");
    EXPECT_EQ(Move(), (std::vector<std::string>{newDb_, newIni_}));
    EXPECT_EQ(Rows(newDb_), "kept,the other copy");
}

TEST_F(DatabaseMove, AJournalACrashLeftStaysWithItsDatabase) {
    OtherCopy crashed(oldDb_, Reads, "INSERT INTO t VALUES ('before the crash')", true);
    ASSERT_TRUE(fs::exists(oldDb_ + "-wal"));
    EXPECT_EQ(Move(), (std::vector<std::string>{oldDb_, oldIni_}));
    EXPECT_EQ(Rows(oldDb_), "kept,before the crash");  // recovered where it is, and closed
    EXPECT_EQ(Move(), (std::vector<std::string>{newDb_, newIni_}));
    EXPECT_EQ(Rows(newDb_), "kept,before the crash");
}

// A copy moving the files at the same moment holds the database's pending byte for as long: the
// other waits for it, and then finds them moved, never opening the file by a second name.
TEST_F(DatabaseMove, ACopyMovingAtTheSameMomentIsWaitedFor) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t mover = fork();
    if (mover == 0) {
        const int fd = open(oldDb_.c_str(), O_RDWR);
        struct flock pending = {};
        pending.l_type = F_WRLCK;
        pending.l_whence = SEEK_SET;
        pending.l_start = 0x40000000;
        pending.l_len = 1;
        (void)!fcntl(fd, F_SETLK, &pending);
        (void)!write(ready[1], "r", 1);
        usleep(150000);
        fw::MoveWithDatabase({{oldDb_, newDb_}, {oldIni_, newIni_}});  // under its own lock, as a copy moves
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(Move(), (std::vector<std::string>{newDb_, newIni_}));
    int status = 0;
    waitpid(mover, &status, 0);
    EXPECT_TRUE(IsLink(oldDb_));
}

TEST_F(DatabaseMove, AMoveCutShortAfterTheNewNameIsFinished) {
    fs::create_directories(home_ + "/new");
    ASSERT_EQ(link(oldDb_.c_str(), newDb_.c_str()), 0);  // a crash before the old name became a link
    EXPECT_EQ(Move(), (std::vector<std::string>{newDb_, newIni_}));
    EXPECT_TRUE(IsLink(oldDb_));
    EXPECT_EQ(Rows(oldDb_), "kept");
}

TEST_F(DatabaseMove, AFileAlreadyInTheNewPlaceIsUsedAndNeitherIsTouched) {
    fs::create_directories(home_ + "/new");
    Sql(newDb_, "PRAGMA journal_mode=WAL");
    Sql(newDb_, "CREATE TABLE t (x TEXT)");
    Sql(newDb_, "INSERT INTO t VALUES ('newer')");
    EXPECT_EQ(Move(), (std::vector<std::string>{newDb_, newIni_}));
    EXPECT_FALSE(IsLink(oldDb_));
    EXPECT_EQ(Rows(oldDb_), "kept");
    EXPECT_EQ(Rows(newDb_), "newer");
}

TEST_F(DatabaseMove, OnAnotherFileSystemTheNewNameLinksToTheFileWhereItIs) {
    char pattern[] = "/dev/shm/brw-move-XXXXXX";
    if (mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no /dev/shm";
    const std::string other = pattern;
    fs::copy_file(oldDb_, other + "/ledger.sqlite3");
    fs::remove(oldDb_);
    fs::remove(home_ + "/old/ledger.ini");
    fs::remove(home_ + "/old");
    fs::create_directory_symlink(other, home_ + "/old");  // the old folder on tmpfs
    EXPECT_EQ(Move(), (std::vector<std::string>{newDb_, newIni_}));
    EXPECT_TRUE(IsLink(newDb_));
    EXPECT_FALSE(IsLink(oldDb_));
    Sql(newDb_, "INSERT INTO t VALUES ('by the new name')");
    EXPECT_EQ(Rows(oldDb_), "kept,by the new name");
    fs::remove_all(other);
}

TEST_F(DatabaseMove, TheUsersOwnLinkStaysAndTheNewNameReachesItsFile) {
    fs::create_directories(home_ + "/elsewhere");
    fs::rename(oldDb_, home_ + "/elsewhere/mine.sqlite3");
    fs::create_symlink(home_ + "/elsewhere/mine.sqlite3", oldDb_);
    EXPECT_EQ(Move(), (std::vector<std::string>{newDb_, newIni_}));
    EXPECT_EQ(fs::read_symlink(oldDb_), home_ + "/elsewhere/mine.sqlite3");
    EXPECT_EQ(fs::canonical(newDb_), fs::canonical(home_ + "/elsewhere/mine.sqlite3"));
    EXPECT_EQ(Rows(newDb_), "kept");
}

// A new place given relative to the current folder (no HOME to put it under) is reached by the
// old names too, from their own folder.
TEST_F(DatabaseMove, ANewPlaceGivenRelativeIsReachedByTheOldNames) {
    const fs::path was = fs::current_path();
    fs::current_path(home_);
    const std::vector<std::string> places = fw::MoveWithDatabase(
        {{oldDb_, "new/ledger.sqlite3"}, {oldIni_, "new/program.ini"}});
    fs::current_path(was);
    EXPECT_EQ(places, (std::vector<std::string>{"new/ledger.sqlite3", "new/program.ini"}));
    EXPECT_EQ(Read(oldIni_), "[Browse]\nXPos=10\n");
    EXPECT_EQ(Rows(oldDb_), "kept");
}
// Copies starting at the same moment, with no database yet to hold a lock on, each move the other
// files: whatever order their steps fall in, every file keeps its content under both names.
TEST_F(DatabaseMove, CopiesStartingTogetherWithNoDatabaseLoseNoFile) {
    fs::remove(oldDb_);
    constexpr int Copies = 4;
    for (int round = 0; round < 300; ++round) {
        fs::remove_all(home_ + "/new");
        fs::remove(oldIni_);
        std::ofstream(oldIni_) << "[Browse]\nXPos=10\n";
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> copies;
        for (int n = 0; n < Copies; ++n) {
            const pid_t copy = fork();
            if (copy == 0) {
                close(go[1]);
                char c = 0;
                (void)!read(go[0], &c, 1);
                fw::MoveWithDatabase({{oldDb_, newDb_}, {oldIni_, newIni_}});
                _exit(0);
            }
            copies.push_back(copy);
        }
        close(go[0]);
        close(go[1]);  // all start at once
        for (const pid_t copy : copies) waitpid(copy, nullptr, 0);
        ASSERT_EQ(Read(oldIni_), "[Browse]\nXPos=10\n") << "round " << round;
        ASSERT_EQ(Read(newIni_), "[Browse]\nXPos=10\n") << "round " << round;
    }
}

}  // namespace
