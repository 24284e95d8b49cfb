#include "framework/records/sqlite_database.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "framework/records/network_file_system.h"
#include "framework/util/user_files.h"

namespace fw {

namespace {
constexpr int DefaultBusyMilliseconds = 200;
// How long the open's changes to the file (its journal mode, setting up or upgrading the tables)
// wait for another holder: another copy upgrading a large ledger at the same start, or a save in
// progress, holds it for a moment.
constexpr int SchemaBusyMilliseconds = 10000;

// One integer a PRAGMA answers; the SQLite result code in `rc`.
int64_t PragmaValue(sqlite3* db, const std::string& pragma, int& rc) {
    Statement read(db, "PRAGMA " + pragma);
    rc = read.Prepared();
    if (rc != SQLITE_OK) return 0;
    rc = read.Step();
    if (rc != SQLITE_ROW) return 0;
    rc = SQLITE_OK;
    return read.Integer(0);
}

bool SchemaIsEmpty(sqlite3* db) {
    Statement objects(db, "SELECT count(*) FROM sqlite_schema");
    // A query that fails counts as not empty, so an unreadable schema never passes for an unused
    // file.
    return objects.Step() == SQLITE_ROW && objects.Integer(0) == 0;
}

bool IsDamage(int rc) { return (rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT; }
bool IsUnwritable(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

constexpr const char* DamagedProblem = "it is damaged or is not a database; it was left as it is";

// The connection's page cache setting, as PRAGMA cache_size gives it.
int64_t CacheSize(sqlite3* db) {
    Statement size(db, "PRAGMA cache_size");
    return size.Step() == SQLITE_ROW ? size.Integer(0) : -2000;
}
// Whether every page of the file reads as part of a sound table or index. The header alone says
// nothing of the pages: a damaged one would read as a table cut short, or an empty one. The check
// runs with a page cache of a few pages: it reads every page once, and a full cache would keep
// megabytes of a large ledger resident for the rest of the run.
bool Intact(sqlite3* db, int& rc) {
    const int64_t cacheSize = CacheSize(db);
    Execute(db, "PRAGMA cache_size = 16");
    bool ok = false;
    {
        Statement check(db, "PRAGMA quick_check");
        rc = check.Step();
        if (rc == SQLITE_ROW) {
            ok = check.Text(0) == "ok";
            rc = check.Step();
            ok = ok && rc == SQLITE_DONE;
        }
    }
    Execute(db, "PRAGMA cache_size = " + std::to_string(cacheSize));
    return ok;
}

bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

// A statement of the engine interface over a SQLite one.
class SqliteStatement final : public SqlStatement {
public:
    SqliteStatement(sqlite3* db, const std::string& sql) : db_(db), statement_(db, sql) {}
    SqlStatement& Bind(int n, int64_t value) override {
        statement_.Bind(n, value);
        return *this;
    }
    SqlStatement& Bind(int n, const std::string& value) override {
        statement_.Bind(n, value);
        return *this;
    }
    StepResult Step() override {
        rc_ = statement_.Step();
        if (rc_ == SQLITE_ROW) return StepResult::Row;
        if (rc_ == SQLITE_DONE) return StepResult::Done;
        return IsBusy(rc_) ? StepResult::Busy : StepResult::Failed;
    }
    void Reset() override { statement_.Reset(); }
    int64_t Integer(int column) override { return statement_.Integer(column); }
    std::string Text(int column) override { return statement_.Text(column); }
    int64_t Changes() override { return sqlite3_changes64(db_); }
    std::string ErrorCode() const override { return std::to_string(rc_); }
    std::string ErrorText() const override { return sqlite3_errstr(rc_); }

private:
    sqlite3* db_;
    Statement statement_;
    int rc_ = SQLITE_OK;
};

constexpr const char* FilterFunction = "brw_kept";

// The SQL function of the kept rows' filter: 1 for a value the list keeps.
void Kept(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* filter = static_cast<const RowFilter*>(sqlite3_user_data(context));
    const unsigned char* text = sqlite3_value_text(values[0]);
    const std::string_view value = text != nullptr
                                       ? std::string_view(reinterpret_cast<const char*>(text),
                                                          static_cast<std::size_t>(sqlite3_value_bytes(values[0])))
                                       : std::string_view();
    sqlite3_result_int(context, (*filter)(value) ? 1 : 0);
}

// The databases open in this process, by handle, so that a statement that finds damage tells the
// one it ran on.
std::mutex openLock;
std::unordered_map<sqlite3*, SqliteDatabase*>& OpenDatabases() {
    static std::unordered_map<sqlite3*, SqliteDatabase*> open;
    return open;
}

}  // namespace

SqliteDatabase::~SqliteDatabase() { Close(); }

void SqliteDatabase::Close() {
    if (db_ != nullptr) {
        {
            std::lock_guard<std::mutex> guard(openLock);
            OpenDatabases().erase(db_);
        }
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
    kept_ = nullptr;
}

void SqliteDatabase::Damaged(sqlite3* db) {
    SqliteDatabase* database = nullptr;
    {
        std::lock_guard<std::mutex> guard(openLock);
        auto it = OpenDatabases().find(db);
        if (it != OpenDatabases().end()) database = it->second;
    }
    if (database == nullptr) return;
    database->problem_ = DamagedProblem;
    // Closing would copy the write-ahead log into the file: the log stays beside it instead.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (database->onDamage_) database->onDamage_();
}

void SqliteDatabase::SetBusyTimeout(int milliseconds) {
    if (db_ != nullptr) sqlite3_busy_timeout(db_, milliseconds);
}

OpenOutcome SqliteDatabase::Refuse(OpenOutcome outcome, const std::string& why) {
    // The reason must be a finished string by now, since the text of sqlite3_errmsg belongs to the
    // connection closed here.
    Close();
    problem_ = why;
    return outcome;
}

OpenOutcome SqliteDatabase::Open(const std::string& path, const DatabaseSchema& schema) {
    Close();
    path_ = path;
    problem_.clear();
    if (const std::string network = NetworkFileSystemOf(path); !network.empty()) {
        return Refuse(OpenOutcome::NetworkFileSystem,
                      "it is on a network file system (" + network +
                          "), where copies of the program on other computers could damage it; keep it on a local disk");
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) return Refuse(OpenOutcome::Unwritable, "its folder cannot be made (" + error.message() + ")");
    // An empty file holds nothing to lose: it is set up as a new one.
    const bool existed = std::filesystem::file_size(path, error) > 0 && !error;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (existed ? 0 : SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return Refuse(OpenOutcome::Unwritable, "it cannot be opened for writing (" + why + ")");
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, DefaultBusyMilliseconds);
    if (sqlite3_db_readonly(db_, "main") == 1)
        return Refuse(OpenOutcome::Unwritable, "it can only be read, so changes could not be saved");

    const int64_t application = PragmaValue(db_, "application_id", rc);
    if (IsDamage(rc)) return Refuse(OpenOutcome::Damaged, DamagedProblem);
    if (rc != SQLITE_OK)
        return Refuse(OpenOutcome::Unwritable, std::string("it cannot be read (") + sqlite3_errmsg(db_) + ")");
    const int64_t version = PragmaValue(db_, "user_version", rc);
    // A file without a mark, a version or any table holds nothing: a first start that ended
    // while it made the tables leaves one. It is set up as a new file.
    const bool unmarked = application == 0 && version == 0 && SchemaIsEmpty(db_);
    if (existed && application != schema.applicationId && !unmarked) {
        return Refuse(OpenOutcome::Foreign, "it belongs to another program; it was left as it is");
    }
    if (existed && version > schema.version) {
        return Refuse(OpenOutcome::Newer, "it was written by a newer version of the program; it was left as it is");
    }
    if (existed && !Intact(db_, rc)) {
        if (IsDamage(rc) || rc == SQLITE_ROW || rc == SQLITE_DONE) return Refuse(OpenOutcome::Damaged, DamagedProblem);
        return Refuse(OpenOutcome::Unwritable, std::string("it cannot be read (") + sqlite3_errmsg(db_) + ")");
    }
    sqlite3_busy_timeout(db_, SchemaBusyMilliseconds);
    PragmaValue(db_, "journal_mode=WAL", rc);
    if (rc != SQLITE_OK) {
        return Refuse(IsUnwritable(rc) ? OpenOutcome::Unwritable : OpenOutcome::Damaged,
                      std::string("it cannot be used (") + sqlite3_errmsg(db_) + ")");
    }
    OpenOutcome outcome = OpenOutcome::Opened;
    if (!existed || version != schema.version) {
        outcome = existed && version > 0 && application == schema.applicationId ? UpgradeSchema(schema)
                                                                                : CreateSchema(schema);
    }
    sqlite3_busy_timeout(db_, DefaultBusyMilliseconds);
    if (outcome == OpenOutcome::Opened || outcome == OpenOutcome::Created) {
        std::lock_guard<std::mutex> guard(openLock);
        OpenDatabases()[db_] = this;
    }
    return outcome;
}

// Brings a file of an older schema up to this program's in one transaction, unless another copy
// did so meanwhile; a failed step leaves the file as it was.
OpenOutcome SqliteDatabase::UpgradeSchema(const DatabaseSchema& schema) {
    int rc = Execute(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return Refuse(OpenOutcome::Unwritable, std::string("it cannot be upgraded (") + sqlite3_errmsg(db_) + ")");
    int64_t version = PragmaValue(db_, "user_version", rc);
    if (rc == SQLITE_OK && (version < 1 || version > schema.version ||
                            static_cast<std::size_t>(schema.version - 1) > schema.upgrade.size())) {
        Execute(db_, "ROLLBACK");
        return Refuse(OpenOutcome::Newer, "its version cannot be upgraded by this program; it was left as it is");
    }
    for (; rc == SQLITE_OK && version < schema.version; ++version) {
        for (const std::string& statement : schema.upgrade[static_cast<std::size_t>(version - 1)]) {
            if (rc == SQLITE_OK) rc = Execute(db_, statement);
        }
    }
    if (rc == SQLITE_OK) rc = Execute(db_, "PRAGMA user_version=" + std::to_string(schema.version));
    if (rc == SQLITE_OK) rc = Execute(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db_);
        Execute(db_, "ROLLBACK");
        return Refuse(IsDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Unwritable,
                      "it cannot be upgraded (" + why + "); it was left as it is");
    }
    return OpenOutcome::Opened;
}

// Makes the tables of a new file in one transaction, unless another copy of the program made
// them meanwhile.
OpenOutcome SqliteDatabase::CreateSchema(const DatabaseSchema& schema) {
    // IMMEDIATE takes the write lock at once. The two numbers read next cannot change before the
    // commit, and a second copy that waited here finds the finished tables.
    int rc = Execute(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return Refuse(OpenOutcome::Unwritable, std::string("it cannot be set up (") + sqlite3_errmsg(db_) + ")");
    const int64_t application = PragmaValue(db_, "application_id", rc);
    const int64_t version = PragmaValue(db_, "user_version", rc);
    if (application == schema.applicationId && version == schema.version) {
        Execute(db_, "COMMIT");
        return OpenOutcome::Opened;
    }
    if (version != 0 || application != 0) {
        Execute(db_, "ROLLBACK");
        return Refuse(OpenOutcome::Foreign, "it belongs to another program; it was left as it is");
    }
    for (const std::string& statement : schema.create) {
        // After the first failure the remaining steps are skipped, and rc keeps the code of that
        // failure.
        if (rc == SQLITE_OK) rc = Execute(db_, statement);
    }
    // PRAGMA takes no bound parameters; both numbers are the program's own constants.
    if (rc == SQLITE_OK) rc = Execute(db_, "PRAGMA application_id=" + std::to_string(schema.applicationId));
    // Both numbers are stored in the database file and are part of the transaction, so an
    // interrupted setup leaves neither marks nor tables.
    if (rc == SQLITE_OK) rc = Execute(db_, "PRAGMA user_version=" + std::to_string(schema.version));
    if (rc == SQLITE_OK) rc = Execute(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        // Copied before the ROLLBACK, which would replace the connection's last error.
        const std::string why = sqlite3_errmsg(db_);
        Execute(db_, "ROLLBACK");
        return Refuse(OpenOutcome::Unwritable, "it cannot be set up (" + why + ")");
    }
    return OpenOutcome::Created;
}

std::unique_ptr<SqlStatement> SqliteDatabase::Prepare(const std::string& sql) {
    return std::make_unique<SqliteStatement>(db_, sql);
}

std::string SqliteDatabase::KeepRows(const std::string&, const std::string&, const std::string& column,
                                     const RowFilter* filter) {
    // The function reads the filter as it stands at each call: the same filter asked again needs
    // nothing, and setting it again would make every statement using it be prepared again.
    if (db_ != nullptr && filter != kept_) {
        sqlite3_create_function_v2(db_, FilterFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   const_cast<RowFilter*>(filter), filter != nullptr ? Kept : nullptr, nullptr, nullptr,
                                   nullptr);
        kept_ = filter;
    }
    return filter != nullptr ? std::string(FilterFunction) + "(" + Quoted(column) + ")" : "";
}

std::string DataFilePath(const std::string& name) { return UserFilePath("XDG_DATA_HOME", ".local/share", name); }

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
    prepared_ = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr);
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::Bind(int n, int64_t value) {
    sqlite3_bind_int64(statement_, n, value);
    return *this;
}

Statement& Statement::Bind(int n, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text. SqlRecordSource::Bind needs this, as its values
    // are destroyed before the statement is stepped.
    sqlite3_bind_text(statement_, n, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

int Statement::Step() {
    const int rc = statement_ != nullptr ? sqlite3_step(statement_) : prepared_;
    if (IsDamage(rc)) SqliteDatabase::Damaged(db_);
    return rc;
}

void Statement::Reset() {
    if (statement_ != nullptr) sqlite3_reset(statement_);
}

// Valid only after a Step that returned SQLITE_ROW. Result columns count from 0, while the
// parameters of Bind count from 1.
int64_t Statement::Integer(int column) { return sqlite3_column_int64(statement_, column); }

std::string Statement::Text(int column) {
    // The text is asked for before its length, so that the byte count belongs to the UTF-8 form.
    // NULL becomes an empty string.
    const unsigned char* text = sqlite3_column_text(statement_, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                         static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                           : std::string();
}

int Execute(sqlite3* db, const std::string& sql) {
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (IsDamage(rc)) SqliteDatabase::Damaged(db);
    return rc;
}

}  // namespace fw
