// One connection to a SQL database and its statements, as the record sources use them on any
// engine: parameters bound by number in placeholders the engine makes, results classed alike.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace fw {

// What a step of a statement came to. Busy: another transaction holds what it needs, and it may be
// tried again once let go. Conflict: a transaction's reads no longer hold, and it may be run again
// from the start. Gone: the connection to the database was lost. Failed: anything else.
enum class StepResult { Row, Done, Busy, Conflict, Gone, Failed };

class SqlStatement {
public:
    virtual ~SqlStatement() = default;
    virtual SqlStatement& Bind(int n, int64_t value) = 0;  // parameter n counts from 1
    virtual SqlStatement& Bind(int n, const std::string& value) = 0;
    virtual StepResult Step() = 0;            // runs the statement at its first step; each step gives one row
    virtual void Reset() = 0;                 // ready to run again; the bindings stay
    virtual int64_t Integer(int column) = 0;  // of the row the last step gave; column counts from 0
    virtual std::string Text(int column) = 0;
    virtual int64_t Changes() = 0;              // the rows the last run inserted, changed or deleted
    virtual std::string ErrorCode() const = 0;  // the engine's code for what stopped the last step
    virtual std::string ErrorText() const = 0;  // and its words for it
};

// Whether a list keeps a row, by the text of one of its columns.
using RowFilter = std::function<bool(std::string_view value)>;

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual bool IsOpen() const = 0;
    // A statement of the SQL; one that cannot be prepared fails at its first step.
    virtual std::unique_ptr<SqlStatement> Prepare(const std::string& sql) = 0;
    virtual std::string Placeholder(int n) const = 0;  // the SQL for parameter n
    // Keeps the rows of `table` whose `column` the filter keeps (null: lets the filter go) and
    // gives the condition on a row that says so, for this connection's statements; "" when none.
    // Asked again, it takes in the rows changed since.
    virtual std::string KeepRows(const std::string& table, const std::string& key, const std::string& column,
                                 const RowFilter* filter) = 0;
};

// A statement prepared at its first run and kept for the next ones. Each run leaves it reset,
// so that between runs it holds no transaction of the database open.
class PreparedStatement {
public:
    explicit PreparedStatement(std::string sql) : sql_(std::move(sql)) {}

    class Run {
    public:
        explicit Run(SqlStatement& statement) : statement_(statement) {}
        ~Run() { statement_.Reset(); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        SqlStatement& operator*() { return statement_; }
        SqlStatement* operator->() { return &statement_; }

    private:
        SqlStatement& statement_;
    };
    Run Start(SqlConnection& connection);  // the statement, ready to bind and step

private:
    std::string sql_;
    std::unique_ptr<SqlStatement> statement_;
};

// An identifier as SQL names it.
inline std::string Quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

}  // namespace fw
