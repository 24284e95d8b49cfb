#include "framework/records/postgres_database.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/records/connection_string.h"
#include "framework/records/live_connection.h"

namespace fw {

namespace {
constexpr int DefaultLockMilliseconds = 500;
// The table that marks the database's tables as the program's: its id and its schema's version.
constexpr const char* MarkTable = "brw_mark";
// The setting of the session that holds the keys of the rows a filter keeps, as an array.
constexpr const char* KeptSetting = "brw.kept";

// The SQLSTATE classes a step is told by.
StepResult Classed(PGconn* connection, const char* state) {
    if (PQstatus(connection) != CONNECTION_OK) return StepResult::Gone;
    const std::string code = state != nullptr ? state : "";
    if (code == "55P03") return StepResult::Busy;                         // lock_not_available
    if (code == "40001" || code == "40P01") return StepResult::Conflict;  // serialization, deadlock
    if (code.compare(0, 2, "08") == 0 || code == "57P01" || code == "57P02" || code == "57P03")
        return StepResult::Gone;  // the connection, or the server shutting down
    return StepResult::Failed;
}

// libpq's message on one line, without its trailing newline.
std::string OneLine(const char* message) {
    std::string line = message != nullptr ? message : "";
    for (char& c : line) {
        if (c == '\n' || c == '\t') c = ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// A statement run by PQexecParams at its first step, its rows then stepped through. Parameters go
// as text, which the server reads as the type the statement needs there.
class PostgresStatement final : public SqlStatement {
public:
    PostgresStatement(PostgresDatabase& database, std::string sql) : database_(database), sql_(std::move(sql)) {}
    ~PostgresStatement() override { Reset(); }

    SqlStatement& Bind(int n, int64_t value) override { return Set(n, std::to_string(value)); }
    SqlStatement& Bind(int n, const std::string& value) override { return Set(n, value); }

    StepResult Step() override {
        if (result_ == nullptr) {
            // A connection lost since (the server restarted, the link cut) is made again first.
            if (!database_.Reconnected())
                return Gone(database_.Handle() != nullptr ? PQerrorMessage(database_.Handle()) : "not connected");
            PGconn* connection = database_.Handle();
            std::vector<const char*> values;
            for (const std::string& value : values_) {
                // Sent as text, it would end at the NUL: the rest would be lost without a word.
                if (value.find('\0') != std::string::npos)
                    return Fail(StepResult::Failed, "22021", "a text holds a NUL character, which cannot be stored");
                values.push_back(value.c_str());
            }
            result_ = PQexecParams(connection, sql_.c_str(), static_cast<int>(values_.size()), nullptr, values.data(),
                                   nullptr, nullptr, 0);
            const ExecStatusType status = PQresultStatus(result_);
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                const char* state = result_ != nullptr ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
                const char* primary = result_ != nullptr ? PQresultErrorField(result_, PG_DIAG_MESSAGE_PRIMARY)
                                                         : nullptr;
                const std::string text = OneLine(primary != nullptr ? primary : PQerrorMessage(connection));
                // An error of libpq's own, with no SQLSTATE, is the connection failing.
                const StepResult classed = state == nullptr ? StepResult::Gone : Classed(connection, state);
                if (classed == StepResult::Gone) return Gone(primary != nullptr ? primary : PQerrorMessage(connection));
                return Fail(classed, state != nullptr ? state : "", text);
            }
            row_ = -1;
        }
        return ++row_ < PQntuples(result_) ? StepResult::Row : StepResult::Done;
    }
    void Reset() override {
        PQclear(result_);
        result_ = nullptr;
        row_ = -1;
    }
    int64_t Integer(int column) override { return std::strtoll(Value(column), nullptr, 10); }
    std::string Text(int column) override {
        return OnRow() ? std::string(PQgetvalue(result_, row_, column),
                                     static_cast<std::size_t>(PQgetlength(result_, row_, column)))
                       : std::string();
    }
    int64_t Changes() override { return result_ != nullptr ? std::strtoll(PQcmdTuples(result_), nullptr, 10) : 0; }
    std::string ErrorCode() const override { return errorCode_; }
    std::string ErrorText() const override { return errorText_; }

private:
    SqlStatement& Set(int n, std::string value) {
        if (n < 1) return *this;
        const std::size_t at = static_cast<std::size_t>(n - 1);
        if (values_.size() <= at) values_.resize(at + 1);
        values_[at] = std::move(value);
        return *this;
    }
    // Said so that the user knows which server and what to do; the form keeps what was typed. The
    // connection is made again before the next statement.
    StepResult Gone(const char* why) {
        database_.Lost();
        std::string reason = why != nullptr ? why : "";
        reason = OneLine(reason.substr(0, reason.find('\n')).c_str());  // libpq's first line says it
        return Fail(StepResult::Gone, "",
                    "the server " + database_.Server() + " cannot be reached (" + reason +
                        "); what was typed is kept: try again once the server is back");
    }
    StepResult Fail(StepResult result, std::string code, std::string text) {
        Reset();
        errorCode_ = std::move(code);
        errorText_ = std::move(text);
        return result;
    }
    bool OnRow() const { return result_ != nullptr && row_ >= 0 && row_ < PQntuples(result_); }
    const char* Value(int column) const { return OnRow() ? PQgetvalue(result_, row_, column) : "0"; }

    PostgresDatabase& database_;
    std::string sql_;
    std::vector<std::string> values_;
    PGresult* result_ = nullptr;
    int row_ = -1;
    std::string errorCode_, errorText_;
};
}  // namespace

PostgresDatabase::~PostgresDatabase() { Close(); }

void PostgresDatabase::Close() {
    if (connection_ != nullptr) PQfinish(connection_);
    connection_ = nullptr;
    kept_ = {};
}

std::unique_ptr<SqlStatement> PostgresDatabase::Prepare(const std::string& sql) {
    return std::make_unique<PostgresStatement>(*this, sql);
}

bool PostgresDatabase::Run(const std::string& sql) {
    PostgresStatement statement(*this, sql);
    const StepResult result = statement.Step();
    if (result != StepResult::Done && result != StepResult::Row) problem_ = statement.ErrorText();
    return result == StepResult::Done || result == StepResult::Row;
}

bool PostgresDatabase::Reconnected() {
    if (connection_ == nullptr) return false;
    if (!lost_ && PQstatus(connection_) == CONNECTION_OK) return true;
    PQreset(connection_);
    if (PQstatus(connection_) != CONNECTION_OK) return false;
    // A new session: its settings again, and the kept rows kept again as the filter stands.
    lost_ = false;
    SetLockTimeout(lockMilliseconds_);
    if (kept_.filter != nullptr) KeepRows(kept_.table, kept_.key, kept_.column, kept_.filter);
    return true;
}

void PostgresDatabase::SetLockTimeout(int milliseconds) {
    lockMilliseconds_ = milliseconds;
    if (connection_ == nullptr) return;
    PostgresStatement set(*this, "SELECT set_config('lock_timeout', $1, false)");
    set.Bind(1, std::to_string(milliseconds) + "ms");
    set.Step();
}

OpenOutcome PostgresDatabase::Refuse(OpenOutcome outcome, const std::string& why) {
    Close();
    problem_ = why;
    return outcome;
}

OpenOutcome PostgresDatabase::Open(const std::string& conninfo, const DatabaseSchema& schema) {
    Close();
    problem_.clear();
    server_ = ServerName(conninfo);
    if (const std::string why = ConnectionStringProblem(conninfo); !why.empty())
        return Refuse(OpenOutcome::Unreachable, why);
    connection_ = ConnectLive(conninfo);
    if (connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK) {
        const std::string why = connection_ != nullptr ? OneLine(PQerrorMessage(connection_)) : "out of memory";
        return Refuse(OpenOutcome::Unreachable, "the server cannot be reached (" + why + ")");
    }
    SetLockTimeout(DefaultLockMilliseconds);
    return CheckSchema(schema);
}

// In one transaction, which copies starting at once take in turn: the mark is read, and the tables
// made in a database that holds none, or brought up to the schema's version; nothing else is written.
OpenOutcome PostgresDatabase::CheckSchema(const DatabaseSchema& schema) {
    if (!Run("BEGIN")) return Refuse(OpenOutcome::Unwritable, "it cannot be read (" + problem_ + ")");
    auto refuse = [this](OpenOutcome outcome, const std::string& why) {
        Run("ROLLBACK");
        return Refuse(outcome, why);
    };
    auto failed = [this, &refuse](const std::string& doing, const SqlStatement& statement) {
        return refuse(OpenOutcome::Unwritable, "it cannot be " + doing + " (" + statement.ErrorText() + ")");
    };
    {
        PostgresStatement turn(*this, "SELECT pg_advisory_xact_lock($1)");
        turn.Bind(1, int64_t{schema.applicationId});
        if (turn.Step() != StepResult::Row) return failed("read", turn);
    }
    PostgresStatement marked(*this, "SELECT to_regclass($1) IS NOT NULL");
    marked.Bind(1, std::string(MarkTable));
    if (marked.Step() != StepResult::Row) return failed("read", marked);
    if (marked.Text(0) == "t") {
        PostgresStatement mark(*this, std::string("SELECT application, version FROM ") + MarkTable);
        const StepResult read = mark.Step();
        if (read == StepResult::Failed || read == StepResult::Gone || read == StepResult::Busy)
            return failed("read", mark);
        if (read != StepResult::Row || mark.Integer(0) != schema.applicationId)
            return refuse(OpenOutcome::Foreign, "it belongs to another program; it was left as it is");
        int64_t version = mark.Integer(1);
        if (version > schema.version)
            return refuse(OpenOutcome::Newer, "it was written by a newer version of the program; it was left as it is");
        if (version == schema.version)
            return Run("COMMIT") ? OpenOutcome::Opened : refuse(OpenOutcome::Unwritable, problem_);
        if (version < 1 || static_cast<std::size_t>(schema.version - 1) > schema.upgrade.size())
            return refuse(OpenOutcome::Newer, "its version cannot be upgraded by this program; it was left as it is");
        for (; version < schema.version; ++version) {
            for (const std::string& statement : schema.upgrade[static_cast<std::size_t>(version - 1)]) {
                if (!Run(statement)) return refuse(OpenOutcome::Unwritable, "it cannot be upgraded (" + problem_ + ")");
            }
        }
        PostgresStatement upgraded(*this, std::string("UPDATE ") + MarkTable + " SET version = $1");
        upgraded.Bind(1, int64_t{schema.version});
        if (upgraded.Step() != StepResult::Done) return failed("upgraded", upgraded);
        return Run("COMMIT") ? OpenOutcome::Opened : refuse(OpenOutcome::Unwritable, problem_);
    }
    PostgresStatement tables(*this,
                             "SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                             "c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND n.nspname <> "
                             "'information_schema' AND n.nspname NOT LIKE 'pg\\_%'");
    if (tables.Step() != StepResult::Row) return failed("read", tables);
    if (tables.Integer(0) != 0)
        return refuse(OpenOutcome::Foreign,
                      "it holds tables of another program, and none of this one's; it was left as it is");
    for (const std::string& statement : schema.create) {
        if (!Run(statement)) return refuse(OpenOutcome::Unwritable, "it cannot be set up (" + problem_ + ")");
    }
    if (!Run(std::string("CREATE TABLE ") + MarkTable + " (application bigint NOT NULL, version integer NOT NULL)"))
        return refuse(OpenOutcome::Unwritable, "it cannot be set up (" + problem_ + ")");
    PostgresStatement mark(*this, std::string("INSERT INTO ") + MarkTable + " VALUES ($1, $2)");
    mark.Bind(1, int64_t{schema.applicationId}).Bind(2, int64_t{schema.version});
    if (mark.Step() != StepResult::Done) return failed("set up", mark);
    return Run("COMMIT") ? OpenOutcome::Created
                         : refuse(OpenOutcome::Unwritable, "it cannot be set up (" + problem_ + ")");
}

std::string PostgresDatabase::KeepRows(const std::string& table, const std::string& key, const std::string& column,
                                       const RowFilter* filter) {
    kept_ = {table, key, column, filter};
    if (filter == nullptr) {
        Keep("");
        return "";
    }
    std::string keys = "{";
    PostgresStatement all(*this, "SELECT " + Quoted(key) + ", " + Quoted(column) + " FROM " + Quoted(table));
    StepResult read = StepResult::Row;
    while ((read = all.Step()) == StepResult::Row) {
        if ((*filter)(all.Text(1))) keys += (keys.size() > 1 ? "," : "") + std::to_string(all.Integer(0));
    }
    keys += "}";
    // Rows not all read keep no keys, which the condition cannot read: the list's reads fail, as
    // they would on the table itself, rather than show some of the rows as all of them.
    Keep(read == StepResult::Done ? keys : "");
    return Quoted(key) + " IN (SELECT unnest(current_setting('" + KeptSetting + "')::bigint[]))";
}

void PostgresDatabase::Keep(const std::string& keys) {
    PostgresStatement keep(*this, "SELECT set_config($1, $2, false)");
    keep.Bind(1, std::string(KeptSetting)).Bind(2, keys);
    keep.Step();
}

}  // namespace fw
