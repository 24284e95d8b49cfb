// A record table's fit to its record, in a file of its own: a program checks its tables when it
// starts, and one with no database of its own then links nothing of SQLite.
#include <string>
#include <vector>

#include "framework/records/sql_record_source.h"

namespace fw {

std::string ColumnMismatch(const RecordTable& table, const std::vector<rt::FieldDesc>& fields) {
    const std::size_t columns = table.columns.size(), count = fields.size();
    if (columns == count) return "";
    return "record table " + table.name + ": " + std::to_string(columns) + " columns for " + std::to_string(count) +
           " fields of its record: " +
           (columns < count ? "field " + std::to_string(columns + 1) + " has no column"
                            : "column " + table.columns[count] + " has no field");
}

}  // namespace fw
