// A table's rows as a list shows them, newest (highest key) first: counted once, read a page at a
// time around the rows asked for, optionally only those a filter keeps. A page is read by key from
// the nearest row whose key is known (the first, the last, or an edge of the page shown), so that
// moving by a page or to either end costs the same anywhere in the list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/records/sql_engine.h"
#include "framework/records/sql_record_source.h"

namespace fw {

class PagedRows {
public:
    using Filter = RowFilter;

    // The rows of `table` with the columns `shown`, `pageSize` rows read at a time (by default those
    // of a tall window and a quarter more).
    PagedRows(SqlConnection& database, RecordTable table, std::vector<std::string> shown, int32_t pageSize = 48);
    ~PagedRows();
    PagedRows(const PagedRows&) = delete;
    PagedRows& operator=(const PagedRows&) = delete;

    // Keeps only the rows whose `column` the filter keeps; an empty filter keeps every row.
    void SetFilter(const std::string& column, Filter filter);
    void Reread();  // the table may have changed: count and pages are read again when asked
    // The filter's condition on a row of the table, for other statements on the same connection
    // while this list lives; "" without a filter.
    std::string Condition() const;

    int32_t Count();                                   // the rows kept
    const std::vector<std::string>* Row(int32_t row);  // row 1 is the newest; null beyond the rows
    int64_t KeyAt(int32_t row);                        // 0 beyond the rows
    int64_t VersionAt(int32_t row);                    // the version the list shows; 0 beyond the rows
    // The row the key is shown on; 0 when not shown. Counted from the end of the list nearer to the
    // row last shown.
    int32_t RowOfKey(int64_t key);

private:
    std::string Where(const std::string& also) const;  // " WHERE " the filter's condition AND `also`
    bool ReadPage(int32_t first);
    // Reads `rows` rows into the page, from the row of `key` (0: the list's end) `skip` rows on,
    // newer to older (`down`) or older to newer.
    void ReadFrom(int64_t key, bool down, int32_t skip, int32_t rows);
    // The rows kept that meet `also` (parameter 1: the key).
    int32_t CountKept(const std::string& also, int64_t key);
    void Keep();  // the filter's condition from the rows as they now stand

    SqlConnection& database_;
    RecordTable table_;
    std::vector<std::string> shown_;
    int32_t pageSize_;
    std::string filterColumn_;
    Filter filter_;
    std::string condition_;  // the filter's, as the connection keeps its rows
    int32_t count_ = -1;     // -1: not counted since the last change
    int32_t pageFirst_ = 0;
    int32_t shownNear_ = 0;  // the first row of the page last read, kept across Reread
    std::vector<int64_t> pageKeys_;
    std::vector<int64_t> pageVersions_;
    std::vector<std::vector<std::string>> pageRows_;
};

}  // namespace fw
