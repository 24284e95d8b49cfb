// A list control showing a table's rows a page at a time (PagedRows): it answers the list's
// questions (the row count, the columns, each cell), and keeps the row the user selected, the one
// Change and Delete act on, within the rows as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/records/paged_rows.h"
#include "runtime/window.h"

namespace fw {

class RecordList {
public:
    // The text a cell shows for a stored value, by the list's column (from 0).
    using Cell = std::string (*)(std::size_t column, const std::string& value);

    // The rows of `table` in its list control `control`, showing the columns `shown` (empty: the
    // table's own), each cell as `cell` makes it (null: the stored value).
    RecordList(SqlConnection& database, const RecordTable& table, int control, std::vector<std::string> shown = {},
               Cell cell = nullptr);

    void Attach(rt::Window* window);  // the list answers the window's control, on its first row
    void Detach();                    // before the window or the list goes

    PagedRows& Rows() { return rows_; }
    int32_t SelectedRow() const;                                  // from 1; 0 for none
    int64_t SelectedKey() { return rows_.KeyAt(SelectedRow()); }  // 0 for none
    // Shows the rows as they are now, with `row` selected (kept within them).
    void MoveTo(int32_t row);
    void Reshow();  // the table may have changed: its rows read again, the same row selected

private:
    static std::string Answer(void* object, int32_t row, int16_t column);

    PagedRows rows_;
    int control_;
    std::size_t columns_;
    Cell cell_;
    rt::Window* window_ = nullptr;
};

}  // namespace fw
