// SQLite as another program, or another copy of ours, uses it beside a test: one statement on a
// file, and a second process that holds the file open.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testing_sqlite {

// One statement on the database at `path`; the first column of its first row as text.
inline std::string FirstColumn(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    std::string first;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
        first = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return first;
}

// Another copy: a process with the database open from its construction (`read` run) until End,
// which has it run `write` and close the file. A copy that `crashes` runs `write` and ends at once
// without closing, leaving its journal.
class OtherCopy {
public:
    OtherCopy(const std::string& path, const std::string& read, const std::string& write, bool crashes = false)
        : crashes_(crashes) {
        int ready[2], go[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(go), 0);
        pid_ = fork();
        if (pid_ == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_exec(db, read.c_str(), nullptr, nullptr, nullptr);
            char c = 0;
            if (!crashes) {
                (void)!::write(ready[1], "r", 1);
                (void)!::read(go[0], &c, 1);
            }
            sqlite3_exec(db, write.c_str(), nullptr, nullptr, nullptr);
            if (!crashes) sqlite3_close(db);
            _exit(0);
        }
        close(ready[1]);
        close(go[0]);
        char c = 0;
        if (!crashes) {
            EXPECT_EQ(::read(ready[0], &c, 1), 1);
        }
        close(ready[0]);
        go_ = go[1];
        if (crashes) End();
    }
    ~OtherCopy() { End(); }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    void End() {
        if (pid_ <= 0) return;
        if (!crashes_) (void)!::write(go_, "g", 1);
        close(go_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }

private:
    bool crashes_;
    pid_t pid_ = 0;
    int go_ = -1;
};

}  // namespace testing_sqlite
