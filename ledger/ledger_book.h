// The ledger's database: one table of saved fees, the record a form shows of it, and the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/records/sql_record_source.h"
#include "framework/records/sqlite_database.h"
#include "runtime/values.h"

namespace ledger {

// One saved fee: the record buffer of the entry form, field n being column n of the table.
struct Entry {
    std::string DATE;  // the day it was entered, YYYY-MM-DD
    int32_t METHOD = 0;
    int32_t QUANTITY = 0;
    rt::Decimal FEE{4, 2};
    std::string NOTE;

    static const std::vector<rt::FieldDesc>& Layout();
    rt::RecordRef Ref() { return {this, &Layout(), sizeof(Entry)}; }
};

// The fields' places in Entry.
inline constexpr int32_t EntryMethodField = 2;
inline constexpr int32_t EntryQuantityField = 3;
inline constexpr int32_t EntryNoteField = 5;

const fw::DatabaseSchema& Schema();        // on the SQLite file
const fw::DatabaseSchema& ServerSchema();  // on a PostgreSQL server
fw::RecordTable Table();
// The browse list's columns, in the list's order.
const std::vector<std::string>& ListColumns();

// The ledger's files in its own folders, named by the program's name: moved there from beside the
// calculator's, where it kept them before, when it starts with no other copy running
// (fw::MoveWithDatabase); until then, for this run, where they are.
void MoveToOwnFolders();
std::string DatabasePath();  // $XDG_DATA_HOME/brindleworth-ledger/ledger.sqlite3
std::string SettingsPath();  // $XDG_CONFIG_HOME/brindleworth-ledger/brindleworth-ledger.ini
// Where the settings file names the ledger's database server: [Database] Server=CONNINFO.
inline constexpr const char* ServerSection = "Database";
inline constexpr const char* ServerEntry = "Server";
std::string LogPath();  // $XDG_STATE_HOME/brindleworth-ledger/brindleworth-ledger.log: the error log

}  // namespace ledger
