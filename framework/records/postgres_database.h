// A program's database on a PostgreSQL server, through libpq: used only when it is this program's
// (its tables carry the program's mark) or holds no tables yet, with its tables made on first use.
// Every statement runs on its own, so that no copy of the program holds a row between statements.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>

#include "framework/records/server_engine.h"

namespace fw {

class PostgresDatabase final : public ServerDatabase {
public:
    PostgresDatabase() = default;
    ~PostgresDatabase() override;
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    // Connects by the libpq connection string or service (ConnectionStringProblem refuses one
    // holding a password) and checks the database as SqliteDatabase::Open checks a file: the
    // schema's statements make its tables in a database holding none; one whose tables are not
    // this program's (no mark, or another program's), or of a newer schema, is refused untouched.
    OpenOutcome Open(const std::string& conninfo, const DatabaseSchema& schema) override;
    void Close() override;
    // Opened, whether or not the server is reachable now: a lost connection is made again before
    // the next statement (Reconnected).
    bool IsOpen() const override { return connection_ != nullptr; }
    std::unique_ptr<SqlStatement> Prepare(const std::string& sql) override;
    std::string Placeholder(int n) const override { return "$" + std::to_string(n); }
    // The filter cannot run inside the server: the connection reads the column of every row, runs
    // the filter on each, and keeps the keys it keeps in a setting of the session, which the
    // condition reads (a setting needs no right to make tables). A connection made again keeps
    // them again, by the same filter.
    std::string KeepRows(const std::string& table, const std::string& key, const std::string& column,
                         const RowFilter* filter) override;

    PGconn* Handle() const { return connection_; }
    const std::string& Server() const override { return server_; }    // the server as messages name it
    const std::string& Problem() const override { return problem_; }  // why the last Open failed; ""
    // How long a statement waits for a row another transaction holds before it reports Busy.
    void SetLockTimeout(int milliseconds);
    // Before each statement: a connection lost since is made again, its session set up as at the
    // open; false when the server still cannot be reached.
    bool Reconnected();
    void Lost() { lost_ = true; }  // a statement found the connection gone

private:
    OpenOutcome Refuse(OpenOutcome outcome, const std::string& why);
    OpenOutcome CheckSchema(const DatabaseSchema& schema);
    bool Run(const std::string& sql);    // a statement without parameters or rows; false: failed
    void Keep(const std::string& keys);  // the session's kept keys, as an array's text

    PGconn* connection_ = nullptr;
    std::string server_;
    std::string problem_;
    struct Kept {
        std::string table, key, column;
        const RowFilter* filter = nullptr;  // null: no rows kept
    } kept_;                                // as last asked, to be kept again in a new session
    int lockMilliseconds_ = 0;
    bool lost_ = false;  // made again before the next statement, whatever libpq's status says
};

// The engine of this library, for a process that links it rather than loading its module.
ServerEngine& PostgresEngine();

}  // namespace fw
