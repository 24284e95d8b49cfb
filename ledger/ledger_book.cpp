#include "ledger/ledger_book.h"

#include "framework/records/database_move.h"
#include "framework/records/server_engine.h"
#include "framework/util/user_files.h"
#include "runtime/settings.h"

namespace ledger {

const std::vector<rt::FieldDesc>& Entry::Layout() {
    static const std::vector<rt::FieldDesc> layout = [] {
        // Offsets are measured on a live object because offsetof is guaranteed only for
        // standard-layout types.
        Entry shape;
        auto offset = [&shape](const void* member) {
            return static_cast<std::size_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(&shape));
        };
        return std::vector<rt::FieldDesc>{{rt::Binding::Type::Text, offset(&shape.DATE)},
                                          {rt::Binding::Type::Long, offset(&shape.METHOD)},
                                          {rt::Binding::Type::Long, offset(&shape.QUANTITY)},
                                          {rt::Binding::Type::Decimal, offset(&shape.FEE)},
                                          {rt::Binding::Type::Text, offset(&shape.NOTE)}};
    }();
    return layout;
}

namespace {
constexpr const char* CreateEntries =
    "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, version INTEGER NOT NULL, day TEXT NOT NULL, "
    "method INTEGER NOT NULL, quantity INTEGER NOT NULL, fee TEXT NOT NULL, note TEXT NOT NULL)";
// The list's row count, kept by the table itself so that it is read at once.
constexpr const char* CountAdded =
    "CREATE TRIGGER entries_added AFTER INSERT ON entries BEGIN UPDATE entries_count SET n = n + 1; END";
constexpr const char* CountRemoved =
    "CREATE TRIGGER entries_removed AFTER DELETE ON entries BEGIN UPDATE entries_count SET n = n - 1; END";
}  // namespace

const fw::DatabaseSchema& Schema() {
    static const fw::DatabaseSchema schema{
        .applicationId = 0x42574C31,  // "BWL1"
        .version = 2,
        .create =
            {
                CreateEntries,
                "CREATE TABLE entries_count (n INTEGER NOT NULL)",
                "INSERT INTO entries_count VALUES (0)",
                CountAdded,
                CountRemoved,
            },
        .upgrade =
            {
                // 1 to 2: keys are never given again. The rows move, keys and versions as they
                // are, to a table that numbers by AUTOINCREMENT; the drop takes the triggers
                // along without running them, so the count stays.
                {
                    "ALTER TABLE entries RENAME TO entries_1",
                    CreateEntries,
                    "INSERT INTO entries (id, version, day, method, quantity, fee, note) "
                    "SELECT id, version, day, method, quantity, fee, note FROM entries_1",
                    "DROP TABLE entries_1",
                    CountAdded,
                    CountRemoved,
                },
            },
    };
    return schema;
}

// The same table on a server: keys from an identity column, which never gives a key again, and the
// count kept by one trigger function.
const fw::DatabaseSchema& ServerSchema() {
    static const fw::DatabaseSchema schema = [] {
        fw::DatabaseSchema made{
            .applicationId = Schema().applicationId,
            .version = 1,
            .create =
                {
                    "CREATE TABLE entries (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, version bigint NOT "
                    "NULL, day text NOT NULL, method integer NOT NULL, quantity integer NOT NULL, fee text NOT NULL, "
                    "note text NOT NULL)",
                    "CREATE TABLE entries_count (n bigint NOT NULL)",
                    "INSERT INTO entries_count VALUES (0)",
                    "CREATE FUNCTION entries_counted() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN UPDATE "
                    "entries_count SET n = n + CASE TG_OP WHEN 'INSERT' THEN 1 ELSE -1 END; RETURN NULL; END$$",
                    "CREATE TRIGGER entries_counted AFTER INSERT OR DELETE ON entries FOR EACH ROW EXECUTE FUNCTION "
                    "entries_counted()",
                },
        };
        // Every copy's list hears of each commit that changes the entries (ServerWatch).
        for (std::string& statement : fw::NotifyingTrigger("entries")) made.create.push_back(std::move(statement));
        return made;
    }();
    return schema;
}

fw::RecordTable Table() {
    return {.name = "entries", .columns = {"day", "method", "quantity", "fee", "note"}, .counter = "entries_count"};
}

const std::vector<std::string>& ListColumns() {
    static const std::vector<std::string> columns{"day", "method", "quantity", "fee", "note"};
    return columns;
}

namespace {

constexpr const char* FormerFolder = "brindleworth";  // the calculator's, which the ledger shared
enum Place : std::size_t { DatabasePlace, SettingsPlace, LogPlace };
std::vector<std::string> places;  // this run's, once MoveToOwnFolders chose them

}  // namespace

void MoveToOwnFolders() {
    const std::string calculator = rt::DefaultIniFile();
    places = fw::MoveWithDatabase({
        {fw::UserFilePath("XDG_DATA_HOME", ".local/share", FormerFolder, "ledger.sqlite3"),
         fw::DataFilePath("ledger.sqlite3")},
        {calculator.substr(0, calculator.rfind('/') + 1) + "ledger.ini",
         fw::ConfigFilePath(fw::ProgramFolder() + ".ini")},
        {fw::UserFilePath("XDG_STATE_HOME", ".local/state", FormerFolder, "ledger.log"),
         fw::StateFilePath(fw::ProgramFolder() + ".log")},
    });
}

std::string DatabasePath() { return places.at(DatabasePlace); }
std::string SettingsPath() { return places.at(SettingsPlace); }
std::string LogPath() { return places.at(LogPlace); }

}  // namespace ledger
