// A program's SQLite database file: opened only when it is this program's (or new), with its
// tables made on first use, written ahead (WAL) so that readers never wait for a writer.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/records/sql_engine.h"

namespace fw {

// What a program's database holds and the marks that tell its file from any other.
struct DatabaseSchema {
    int32_t applicationId = 0;        // written into the file's header: the file is this program's
    int32_t version = 1;              // the schema version this program writes
    std::vector<std::string> create;  // run once, in one transaction, on a new file
    // upgrade[n - 1] takes a file of version n to version n + 1, in the transaction that marks it
    // so: a file of an older version is brought up to `version` in place, keeping its rows.
    std::vector<std::vector<std::string>> upgrade;
};

// NetworkFileSystem: the file lies where other computers share it (network_file_system.h).
// Unreachable: the database server could not be reached or refused the connection.
enum class OpenOutcome { Opened, Created, Foreign, Damaged, Newer, Unwritable, NetworkFileSystem, Unreachable };

class SqliteDatabase final : public SqlConnection {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens the file, creating it (and its folder) when missing, upgrading an older schema. A file
    // that is not this program's, is damaged, or was made by a newer schema is left as it is and
    // not opened; one on a network file system is refused before anything is made or written.
    OpenOutcome Open(const std::string& path, const DatabaseSchema& schema);
    void Close();
    bool IsOpen() const override { return db_ != nullptr; }
    std::unique_ptr<SqlStatement> Prepare(const std::string& sql) override;
    std::string Placeholder(int n) const override { return "?" + std::to_string(n); }
    // The filter runs inside SQLite, as a function of the connection that the condition calls.
    std::string KeepRows(const std::string& table, const std::string& key, const std::string& column,
                         const RowFilter* filter) override;
    sqlite3* Handle() const { return db_; }
    const std::string& Path() const { return path_; }
    // Why the last Open did not open the file, or why the open file can no longer be used, for
    // the user ("it is damaged ..."); "" after a successful Open.
    const std::string& Problem() const { return problem_; }
    // How long a statement waits for another connection's lock before it reports SQLITE_BUSY.
    void SetBusyTimeout(int milliseconds);
    // What is done when a statement on the open file finds it damaged (SQLITE_CORRUPT or
    // SQLITE_NOTADB): `Problem()` then says so, and the file is left as it is.
    void OnDamage(std::function<void()> tell) { onDamage_ = std::move(tell); }
    // A statement on `db` found its file damaged: tells the database open on it, if any.
    static void Damaged(sqlite3* db);

private:
    OpenOutcome Refuse(OpenOutcome outcome, const std::string& why);
    OpenOutcome CreateSchema(const DatabaseSchema& schema);
    OpenOutcome UpgradeSchema(const DatabaseSchema& schema);

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string problem_;
    std::function<void()> onDamage_;
    const RowFilter* kept_ = nullptr;  // the filter the connection's function runs
};

// $XDG_DATA_HOME/brindleworth/<name> (~/.local/share/brindleworth/<name> without it).
std::string DataFilePath(const std::string& name);

// A prepared statement of SQLite with bound parameters, finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int Prepared() const { return prepared_; }  // SQLITE_OK when the statement can run
    Statement& Bind(int n, int64_t value);
    Statement& Bind(int n, const std::string& value);
    int Step();    // SQLITE_ROW, SQLITE_DONE or the error; damage found is told (SqliteDatabase::OnDamage)
    void Reset();  // ready to run again; the bindings stay
    int64_t Integer(int column);
    std::string Text(int column);

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    int prepared_ = SQLITE_ERROR;
};

// Runs a statement without parameters or rows: the SQLite result code.
int Execute(sqlite3* db, const std::string& sql);

}  // namespace fw
