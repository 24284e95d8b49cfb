#include "framework/program/record_list.h"

#include <algorithm>
#include <utility>

#include "runtime/values.h"

namespace fw {

RecordList::RecordList(SqlConnection& database, const RecordTable& table, int control, std::vector<std::string> shown,
                       Cell cell)
    : rows_(database, table, shown.empty() ? table.columns : shown),
      control_(control),
      columns_(shown.empty() ? table.columns.size() : shown.size()),
      cell_(cell) {}

void RecordList::Attach(rt::Window* window) {
    window_ = window;
    rt::SetPropV(window_, rt::PropListObject, this, control_);
    rt::SetPropV(window_, rt::PropListQuery, reinterpret_cast<void*>(&Answer), control_);
    MoveTo(1);
}

void RecordList::Detach() {
    rt::SetPropV(window_, rt::PropListQuery, nullptr, control_);
    rt::SetPropV(window_, rt::PropListObject, nullptr, control_);
}

int32_t RecordList::SelectedRow() const {
    return static_cast<int32_t>(rt::TextToInteger(rt::GetPropS(window_, rt::PropListSelected, control_)));
}

void RecordList::MoveTo(int32_t row) {
    const int32_t count = rows_.Count();
    rt::SetPropS(window_, rt::PropListRows, std::to_string(count), control_);
    rt::SetPropS(window_, rt::PropListSelected, std::to_string(count == 0 ? 0 : std::clamp(row, 1, count)), control_);
}

void RecordList::Reshow() {
    rows_.Reread();
    MoveTo(SelectedRow());
}

// The list's query callback: row -1 asks the count, -2 the columns, -3 whether the rows may have
// changed since it last asked (always: the pages are read afresh when the table changes); any
// other row, its cell in `column` (from 1).
std::string RecordList::Answer(void* object, int32_t row, int16_t column) {
    auto& list = *static_cast<RecordList*>(object);
    switch (row) {
        case -1: return std::to_string(list.rows_.Count());
        case -2: return std::to_string(list.columns_);
        case -3: return "1";
        default: break;
    }
    const std::vector<std::string>* cells = list.rows_.Row(row);
    if (cells == nullptr || column < 1) return "";
    const std::size_t at = static_cast<std::size_t>(column - 1);
    if (at >= cells->size()) return "";
    return list.cell_ ? list.cell_(at, (*cells)[at]) : (*cells)[at];
}

}  // namespace fw
