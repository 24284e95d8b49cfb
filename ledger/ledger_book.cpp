#include "ledger/ledger_book.h"

#include "framework/util/user_files.h"
#include "runtime/settings.h"

namespace ledger {

const std::vector<rt::FieldDesc>& Entry::Layout() {
    static const std::vector<rt::FieldDesc> layout = [] {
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

const fw::DatabaseSchema& Schema() {
    static const fw::DatabaseSchema schema{
        .applicationId = 0x42574C31,  // "BWL1"
        .version = 1,
        .create =
            {
                "CREATE TABLE entries (id INTEGER PRIMARY KEY, version INTEGER NOT NULL, day TEXT NOT NULL, "
                "method INTEGER NOT NULL, quantity INTEGER NOT NULL, fee TEXT NOT NULL, note TEXT NOT NULL)",
                // The list's row count, kept by the table itself so that it is read at once.
                "CREATE TABLE entries_count (n INTEGER NOT NULL)",
                "INSERT INTO entries_count VALUES (0)",
                "CREATE TRIGGER entries_added AFTER INSERT ON entries BEGIN UPDATE entries_count SET n = n + 1; END",
                "CREATE TRIGGER entries_removed AFTER DELETE ON entries BEGIN UPDATE entries_count SET n = n - 1; END",
            },
    };
    return schema;
}

fw::RecordTable Table() {
    return {.name = "entries", .columns = {"day", "method", "quantity", "fee", "note"}, .counter = "entries_count"};
}

const std::vector<std::string>& ListColumns() {
    static const std::vector<std::string> columns{"day", "method", "quantity", "fee", "note"};
    return columns;
}

std::string DatabasePath() { return fw::DataFilePath("ledger.sqlite3"); }

std::string SettingsPath() {
    const std::string calculator = rt::DefaultIniFile();
    return calculator.substr(0, calculator.rfind('/') + 1) + "ledger.ini";
}

std::string LogPath() { return fw::StateFilePath("ledger.log"); }

}  // namespace ledger
