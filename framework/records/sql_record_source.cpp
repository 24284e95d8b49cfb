/*
 * Moves rows of one SQL table into and out of a record's fields, one row at a time. Fetch and
 * FetchNext read through Load, which also notes the row's key_ and version_; InsertCurrent and
 * UpdateCurrent send the fields back through Bind and Write. A key_ of 0 means that the record
 * holds no stored row. No lock is kept while a row is edited: update and delete name the version
 * they expect, and when they touch no row, the row is fetched again to show what another copy made
 * of it.
 */
#include "framework/records/sql_record_source.h"

#include <utility>

#include "runtime/errorstate.h"
#include "runtime/files.h"
#include "runtime/process.h"

namespace fw {

namespace {
// Messages of the built-in table this source tells its outcomes by.
constexpr uint16_t MsgInsertError = 4;
constexpr uint16_t MsgChangedElsewhere = 7;
constexpr uint16_t MsgChangedElsewhereRecall = 8;
constexpr uint16_t MsgChangedOrDeleted = 9;
constexpr uint16_t MsgConfirmDelete = 11;
constexpr uint16_t MsgNotDeleted = 13;
constexpr uint16_t MsgUpdateFailed = 28;

// The 17th snapshot lets one go, and its handle then matches nothing.
constexpr std::size_t KeptSnapshots = 16;
constexpr int ConflictRetries = 3;
constexpr rt::ButtonSet YesNoCancel = rt::ButtonCode::ButtonYes | rt::ButtonCode::ButtonNo |
                                      rt::ButtonCode::ButtonCancel;

std::string Joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
    return text;
}
}  // namespace

// The SQL is built here from table_ and database_, so both must be declared before the statements
// in the class: members are initialised in the order of their declaration.
SqlRecordSource::SqlRecordSource(SqlConnection& database, RecordTable table, rt::RecordRef record, ErrorManager* errors)
    : database_(database),
      table_(std::move(table)),
      record_(record),
      errors_(errors),
      fetch_(Select() + " WHERE " + Quoted(table_.key) + " = " + database_.Placeholder(1)),
      older_(Neighbour(true)),
      newer_(Neighbour(false)),
      insert_(Insert()),
      update_(Update()),
      delete_("DELETE FROM " + Quoted(table_.name) + " WHERE " + Quoted(table_.key) + " = " + database_.Placeholder(1) +
              " AND " + Quoted(table_.version) + " = " + database_.Placeholder(2)) {
    // Column n is field n of the record: lists of two lengths are the program's mistake, which
    // ends it here rather than read a row into the wrong fields.
    if (record_.layout) {
        if (const std::string why = ColumnMismatch(table_, *record_.layout); !why.empty()) {
            rt::HALT(rt::ProgramMistakeExit, why);
        }
    }
    file_.name = table_.name;
    file_.driver = this;
    PRIMARYFILE = this;
    // Points into this object, which must therefore stay at its address while it is in use.
    DATAFILE = &file_;
}

std::vector<std::string> SqlRecordSource::Values() const {
    std::vector<std::string> values;
    for (std::size_t n = 1; n <= table_.columns.size(); ++n)
        values.push_back(rt::WHAT(record_, static_cast<int>(n)).Text());
    return values;
}

void SqlRecordSource::Bind(SqlStatement& statement) const {
    const std::vector<std::string> values = Values();
    for (std::size_t n = 0; n < values.size(); ++n) {
        const rt::Binding field = rt::WHAT(record_, static_cast<int>(n + 1));
        // Text and decimals are bound as text, since the conversion to a whole number would lose a
        // decimal's fraction.
        const bool whole = field.type != rt::Binding::Type::Text && field.type != rt::Binding::Type::Decimal;
        if (whole) {
            statement.Bind(static_cast<int>(n + 1), static_cast<int64_t>(rt::TextToInteger(values[n])));
        } else {
            statement.Bind(static_cast<int>(n + 1), values[n]);
        }
    }
}

std::string SqlRecordSource::Select() const {
    // Load counts on this order: the key is column 0, the version column 1, and field 1 of the
    // record column 2.
    std::vector<std::string> names{Quoted(table_.key), Quoted(table_.version)};
    for (const std::string& column : table_.columns) names.push_back(Quoted(column));
    return "SELECT " + Joined(names, ", ") + " FROM " + Quoted(table_.name);
}

void SqlRecordSource::Load(SqlStatement& row) {
    // Compared before key_ is overwritten, since a version seen on one row says nothing about
    // another.
    if (row.Integer(0) != key_) seenVersion_ = 0;  // what the user saw was another row's
    key_ = row.Integer(0);
    version_ = row.Integer(1);
    for (std::size_t n = 0; n < table_.columns.size(); ++n)
        rt::WHAT(record_, static_cast<int>(n + 1)).SetText(row.Text(static_cast<int>(n + 2)));
}

// Call it while the statement's Run still lives: the error is read from the statement, which the
// end of the Run resets.
uint8_t SqlRecordSource::Tell(uint16_t message, const SqlStatement& failed) {
    rt::SetFileError(rt::ErrFileSystem, failed.ErrorCode(), failed.ErrorText());
    Say(message);
    return RecordFailed;
}

void SqlRecordSource::Say(uint16_t message) {
    if (errors_ != nullptr) errors_->RaiseAbout(message, table_.name);
}

// Orders toward the current key and takes the first row. With keys 3, 5 and 9 and key_ at 5, older
// asks for keys below 5, highest first, and gets 3; newer gets 9. From key_ 0, newer starts at the
// lowest key above 0.
std::string SqlRecordSource::Neighbour(bool older) const {
    return Select() + " WHERE " + Quoted(table_.key) + (older ? " < " : " > ") + database_.Placeholder(1) +
           (condition_.empty() ? "" : " AND " + condition_) + " ORDER BY " + Quoted(table_.key) +
           (older ? " DESC" : " ASC") + " LIMIT 1";
}

// The condition may hold no parameters of its own, as FetchNext binds just the key. The new
// statements are prepared at their next run; Fetch by key is not narrowed.
void SqlRecordSource::KeepTo(const std::string& condition) {
    condition_ = condition;
    older_ = PreparedStatement(Neighbour(true));
    newer_ = PreparedStatement(Neighbour(false));
}

std::string SqlRecordSource::Insert() const {
    std::vector<std::string> names, places;
    for (std::size_t n = 0; n < table_.columns.size(); ++n) {
        names.push_back(Quoted(table_.columns[n]));
        places.push_back(database_.Placeholder(static_cast<int>(n + 1)));
    }
    names.push_back(Quoted(table_.version));
    // A stored row starts at version 1, which leaves 0 to mean that no version is known.
    places.push_back("1");
    return "INSERT INTO " + Quoted(table_.name) + " (" + Joined(names, ", ") + ") VALUES (" + Joined(places, ", ") +
           ") RETURNING " + Quoted(table_.key);
}

// With three columns, parameters 1 to 3 are the fields, 4 the key and 5 the version read. If two
// copies read version 7, the first to write makes it 8, and the second then matches no row, which
// its count of changes shows.
std::string SqlRecordSource::Update() const {
    std::vector<std::string> sets;
    for (std::size_t n = 0; n < table_.columns.size(); ++n)
        sets.push_back(Quoted(table_.columns[n]) + " = " + database_.Placeholder(static_cast<int>(n + 1)));
    sets.push_back(Quoted(table_.version) + " = " + Quoted(table_.version) + " + 1");
    const int fields = static_cast<int>(table_.columns.size());
    return "UPDATE " + Quoted(table_.name) + " SET " + Joined(sets, ", ") + " WHERE " + Quoted(table_.key) + " = " +
           database_.Placeholder(fields + 1) + " AND " + Quoted(table_.version) + " = " +
           database_.Placeholder(fields + 2);
}

// Runs a statement up to four times, once and then ConflictRetries more, with the same bindings,
// which Reset leaves in place. A conflict that persists comes back as Busy, so callers need not
// handle Conflict.
StepResult SqlRecordSource::Write(SqlStatement& statement) {
    StepResult result = statement.Step();
    for (int again = 0; result == StepResult::Conflict && again < ConflictRetries; ++again) {
        statement.Reset();
        result = statement.Step();
    }
    return result == StepResult::Conflict ? StepResult::Busy : result;
}

// When no row comes, the record, key_ and version_ stay as they were. Load must finish before
// `read` goes, as that resets the statement.
bool SqlRecordSource::Fetch(int64_t key) {
    if (!database_.IsOpen()) return false;
    PreparedStatement::Run read = fetch_.Start(database_);
    read->Bind(1, key);
    if (read->Step() != StepResult::Row) return false;
    Load(*read);
    return true;
}

bool SqlRecordSource::FetchNext(Direction direction) {
    if (!database_.IsOpen()) return false;
    PreparedStatement::Run read = (direction == Direction::Older ? older_ : newer_).Start(database_);
    // Load moves key_ to the row found, so repeated calls walk the table.
    read->Bind(1, key_);
    if (read->Step() != StepResult::Row) return false;
    Load(*read);
    return true;
}

// With key_ at 0, update and delete fail at once, and PrepareForEdit succeeds without reading.
uint8_t SqlRecordSource::AbandonNewRecord() {
    // A new record reaches the table only through InsertCurrent: there is nothing to take back.
    key_ = 0;
    version_ = 0;
    return 0;
}

DeleteOutcome SqlRecordSource::DeleteCurrent(uint8_t ask) {
    if (!database_.IsOpen() || key_ == 0) return DeleteFailed;
    // The confirmed key is remembered until the delete has run, so that trying again after
    // DeleteBusy does not ask twice.
    if (ask != 0 && confirmedDelete_ != key_) {
        if (errors_ != nullptr && errors_->Raise(MsgConfirmDelete) != Severity::SeverityNone)
            return DeleteOutcome::DeleteDeclined;
        confirmedDelete_ = key_;
    }
    int64_t changes;
    {
        PreparedStatement::Run remove = delete_.Start(database_);
        // The version the user saw goes before the one last read: if that was 4 and the row is now
        // at 5, nothing is deleted, even when version_ is 5 already.
        remove->Bind(1, key_).Bind(2, seenVersion_ != 0 ? seenVersion_ : version_);
        const StepResult result = Write(*remove);
        if (result == StepResult::Busy) return DeleteBusy;
        if (result != StepResult::Done) {
            Tell(MsgNotDeleted, *remove);
            return DeleteFailed;
        }
        changes = remove->Changes();
    }
    confirmedDelete_ = 0;
    // Cleared so that, if the row is fetched again below, the next delete goes by the version_
    // loaded with it.
    seenVersion_ = 0;
    if (changes == 0) {
        // Gone already: what the user asked for holds, and the user is told who did it. Changed
        // meanwhile: shown as it now stands, and the user confirms again before it goes.
        if (!Fetch(key_)) {
            key_ = 0;
            version_ = 0;
            rt::SetFileError(rt::ErrFileSystem, "", "deleted by another station");
            Say(MsgChangedOrDeleted);
            return DeleteOutcome::Deleted;
        }
        Say(MsgChangedElsewhere);
        return DeleteOutcome::DeleteRowChanged;
    }
    key_ = 0;
    version_ = 0;
    return DeleteOutcome::Deleted;
}

uint8_t SqlRecordSource::PrepareForEdit() {
    // A stored row is read afresh, so that the form starts from the row as it now stands.
    if (key_ == 0) return 0;
    return Fetch(key_) ? 0 : RecordFailed;
}

uint8_t SqlRecordSource::InsertCurrent() {
    if (!database_.IsOpen()) return RecordFailed;
    // Each pass has a Run of its own, which ends before the user is asked, so the statement is
    // reset while the question stands.
    for (;;) {
        {
            PreparedStatement::Run insert = insert_.Start(database_);
            Bind(*insert);
            const StepResult result = Write(*insert);
            if (result == StepResult::Row) {
                key_ = insert->Integer(0);  // the key the insert made, which it returns
                break;
            }
            if (result != StepResult::Busy) return Tell(MsgInsertError, *insert);
        }
        // Locked by another copy: the user says whether to try again once it may have let go.
        if (errors_ == nullptr ||
            errors_->Prompt(MsgUpdateError, YesNoCancel, rt::ButtonCode::ButtonCancel) != rt::ButtonCode::ButtonYes)
            return RecordRetryable;
    }
    // The version that Insert writes into the row.
    version_ = 1;
    return 0;
}

UpdateOutcome SqlRecordSource::UpdateCurrent(uint8_t recall) {
    if (!database_.IsOpen() || key_ == 0) return UpdateFailed;
    int64_t changes;
    {
        PreparedStatement::Run update = update_.Start(database_);
        Bind(*update);
        const int fields = static_cast<int>(table_.columns.size());
        update->Bind(fields + 1, key_).Bind(fields + 2, version_);
        const StepResult result = Write(*update);
        if (result == StepResult::Busy) return UpdateOutcome::UpdateRetryable;
        if (result != StepResult::Done) {
            Tell(MsgUpdateFailed, *update);
            return UpdateFailed;
        }
        changes = update->Changes();
    }
    if (changes == 1) {
        // Follows the + 1 in the SQL, so that a second save matches without another read.
        ++version_;
        return UpdateOutcome::Written;
    }
    // Another copy changed or deleted the row since it was read: it is shown as it now stands,
    // and the user's own values stay in the field history to be recalled.
    const int64_t key = key_;
    if (!Fetch(key)) {
        rt::SetFileError(rt::ErrFileSystem, "", "deleted by another station");
        Say(MsgChangedOrDeleted);
        return UpdateFailed;
    }
    // Fetch has loaded the new version_, so the next save is checked against the row now shown.
    Say(recall != 0 ? MsgChangedElsewhereRecall : MsgChangedElsewhere);
    return UpdateFailed;
}

// Gives 0 for an unknown or ended handle too, just as for a record that changed.
uint8_t SqlRecordSource::MatchesSnapshot(uint16_t& handle) {
    const auto saved = snapshots_.find(handle);
    return saved != snapshots_.end() && saved->second == Values() ? 1 : 0;
}

uint8_t SqlRecordSource::SetUpNewRecord() {
    seenVersion_ = 0;
    for (std::size_t n = 1; n <= table_.columns.size(); ++n) rt::WHAT(record_, static_cast<int>(n)).SetText("");
    key_ = 0;
    version_ = 0;
    return 0;
}

void SqlRecordSource::EndSnapshot(uint16_t& handle, uint8_t) {
    snapshots_.erase(handle);
    handle = 0;
}

uint16_t SqlRecordSource::TakeSnapshot() {
    // Passes over 0, which EndSnapshot leaves in an ended handle, and handles still kept, should
    // the counter come round. So few are kept that a free one is soon found.
    do {
        ++lastSnapshot_;
    } while (lastSnapshot_ == 0 || snapshots_.count(lastSnapshot_) != 0);
    snapshots_[lastSnapshot_] = Values();
    // The controller ends only some of its snapshots: the oldest beyond a few are let go.
    if (snapshots_.size() > KeptSnapshots) snapshots_.erase(snapshots_.begin());
    return lastSnapshot_;
}

// Here 0 means usable. On PostgreSQL, IsOpen() stays true when the connection is lost, so a server
// out of reach shows at the next statement instead.
uint8_t SqlRecordSource::EnsureUsable(uint8_t) { return database_.IsOpen() ? 0 : 1; }

std::string SqlRecordSource::Position(const rt::RecordFile&) {
    if (key_ == 0) {
        rt::SetErrorCode(rt::ErrRecordNotAvailable);
        return "";
    }
    rt::SetErrorCode(0);
    return table_.name + "#" + std::to_string(key_);
}

void SqlRecordSource::Reget(rt::RecordFile&, const std::string& position) {
    const std::string head = table_.name + "#";
    // Undoes Position: for a table named orders, "orders#42" gives 42, while another table's
    // position gives no digits and so ErrRecordNotFound.
    const std::string digits = position.compare(0, head.size(), head) == 0 ? position.substr(head.size()) : "";
    // Eighteen digits fit an int64_t whatever they are, so std::stoll cannot throw for range; the
    // digit check rules out signs and blanks.
    const bool number = !digits.empty() && digits.size() <= 18 &&
                        digits.find_first_not_of("0123456789") == std::string::npos;
    rt::SetErrorCode(number && Fetch(std::stoll(digits)) ? 0 : rt::ErrRecordNotFound);
}

}  // namespace fw
