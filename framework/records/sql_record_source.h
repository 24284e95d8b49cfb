// A record source on one table of a SQL database, on any engine: the record form's primary record, its
// snapshots, and the position of a row by its key. Every write checks the row's version, so that
// a change made by another copy of the program since the row was read is never written over.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/errors/error_manager.h"
#include "framework/records/sql_engine.h"
#include "framework/window/record_interfaces.h"
#include "runtime/records.h"
#include "runtime/values.h"

namespace fw {

// A table as the record source sees it. Field n of the record is column n; the key is one the
// database numbers itself and never gives again (SQLite's AUTOINCREMENT, an identity column), so that a key once given
// is never given again (a form still holding a deleted row's key can never reach a newer row by it), and the version an
// INTEGER that every write raises by one.
struct RecordTable {
    std::string name;
    std::vector<std::string> columns;
    std::string key = "id";
    std::string version = "version";
    std::string counter;  // a one-row table whose n the table's triggers keep at its row count; "": none
};

// Why the table's columns do not fit the record's fields, column n holding field n: the first
// field without a column, or the first column without a field; "" when they fit.
std::string ColumnMismatch(const RecordTable& table, const std::vector<rt::FieldDesc>& fields);

// Results of the record operations beyond those the controller names.
inline constexpr uint8_t RecordRetryable = 1;  // busy or locked: the user may try again
inline constexpr uint8_t RecordFailed = 2;     // told to the user; trying again would not help
inline constexpr UpdateOutcome UpdateFailed = static_cast<UpdateOutcome>(RecordFailed);
inline constexpr DeleteOutcome DeleteBusy = static_cast<DeleteOutcome>(5);    // busy or locked: may be tried again
inline constexpr DeleteOutcome DeleteFailed = static_cast<DeleteOutcome>(6);  // told to the user

enum class Direction { Older, Newer };

class SqlRecordSource final : public RelationAccessor, public FileAccessor, private rt::RecordDriver {
public:
    // The record is the program's record group that the form's controls show; errors are told
    // through the manager (which may be null: nothing is told).
    SqlRecordSource(SqlConnection& database, RecordTable table, rt::RecordRef record, ErrorManager* errors);
    SqlRecordSource(const SqlRecordSource&) = delete;
    SqlRecordSource& operator=(const SqlRecordSource&) = delete;

    uint8_t AbandonNewRecord() override;
    DeleteOutcome DeleteCurrent(uint8_t ask) override;
    uint8_t PrepareForEdit() override;
    uint8_t InsertCurrent() override;
    UpdateOutcome UpdateCurrent(uint8_t recall) override;

    uint8_t MatchesSnapshot(uint16_t& handle) override;
    uint8_t SetUpNewRecord() override;
    void EndSnapshot(uint16_t& handle, uint8_t flag) override;  // the buffer keeps what it holds
    uint16_t TakeSnapshot() override;
    uint8_t EnsureUsable(uint8_t usage) override;

    bool Fetch(int64_t key);  // the row into the buffer; false (buffer kept) when gone
    // The version of the current row that the user saw (in a list) before the form read it
    // afresh: a delete goes through only while the row is still at that version.
    void Saw(int64_t version) { seenVersion_ = version; }
    bool FetchNext(Direction direction);  // the row beside the current one by key; false at an end
    // FetchNext goes only to rows that meet the SQL condition ("": every row), as a list with a
    // filter shows them (PagedRows::Condition).
    void KeepTo(const std::string& condition);
    int64_t CurrentKey() const { return key_; }  // 0: the buffer holds no stored row

private:
    std::string Position(const rt::RecordFile& file) override;
    void Reget(rt::RecordFile& file, const std::string& position) override;

    std::vector<std::string> Values() const;  // the buffer's fields as text
    void Load(SqlStatement& row);             // key, version and fields from a row read by Select
    std::string Select() const;               // the columns read by Load
    std::string Neighbour(bool older) const;  // the row beside key parameter 1 that meets the condition
    std::string Insert() const;
    std::string Update() const;  // fields 1..n; key n+1, version n+2
    // The message with the engine's error that stopped the statement; RecordFailed.
    uint8_t Tell(uint16_t message, const SqlStatement& failed);
    void Say(uint16_t message);                // raises the message with the table as its file
    void Bind(SqlStatement& statement) const;  // the fields as parameters 1..n
    // The write's first step. Each write is a transaction of its own: one that conflicts with
    // another transaction is run again a few times, and then counts as busy, for the user to ask.
    StepResult Write(SqlStatement& statement);

    SqlConnection& database_;
    RecordTable table_;
    rt::RecordRef record_;
    ErrorManager* errors_;
    std::string condition_;
    rt::RecordFile file_;
    int64_t key_ = 0;
    int64_t version_ = 0;
    int64_t seenVersion_ = 0;      // 0: the user saw the version in the buffer
    int64_t confirmedDelete_ = 0;  // the row whose delete the user confirmed and that is not gone yet
    // The statements, made from the table's names once and prepared at their first run.
    PreparedStatement fetch_, older_, newer_, insert_, update_, delete_;
    // A stored value its field cannot hold exactly (another program wrote it): what the row holds
    // and what the field was given for it. While the field still holds that, a write gives the row
    // its own value back, so that a save of other fields never replaces it.
    struct Unheld {
        std::string stored, given;
    };
    std::map<std::size_t, Unheld> unheld_;  // by field, from 1
    std::map<uint16_t, std::vector<std::string>> snapshots_;
    uint16_t lastSnapshot_ = 0;
};

}  // namespace fw
