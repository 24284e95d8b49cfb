#include "framework/records/paged_rows.h"

#include <algorithm>
#include <utility>

namespace fw {

namespace {
constexpr const char* FilterFunction = "brw_kept";

std::string Quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

// The SQL function of the filter: 1 for a value the list keeps.
void Kept(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* filter = static_cast<const PagedRows::Filter*>(sqlite3_user_data(context));
    const unsigned char* text = sqlite3_value_text(values[0]);
    const std::string value = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    sqlite3_result_int(context, (*filter)(value) ? 1 : 0);
}
}  // namespace

PagedRows::PagedRows(SqliteDatabase& database, RecordTable table, std::vector<std::string> shown, int32_t pageSize)
    : database_(database), table_(std::move(table)), shown_(std::move(shown)), pageSize_(pageSize > 0 ? pageSize : 1) {}

PagedRows::~PagedRows() {
    if (filter_ && database_.IsOpen())
        sqlite3_create_function_v2(database_.Handle(), FilterFunction, 1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
}

void PagedRows::SetFilter(const std::string& column, Filter filter) {
    filterColumn_ = column;
    filter_ = std::move(filter);
    if (database_.IsOpen()) {
        sqlite3_create_function_v2(database_.Handle(), FilterFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   filter_ ? &filter_ : nullptr, filter_ ? Kept : nullptr, nullptr, nullptr, nullptr);
    }
    Reread();
}

void PagedRows::Reread() {
    count_ = -1;
    pageKeys_.clear();
    pageVersions_.clear();
    pageRows_.clear();
}

std::string PagedRows::Condition() const {
    return filter_ ? std::string(FilterFunction) + "(" + Quoted(filterColumn_) + ")" : "";
}

std::string PagedRows::Where() const { return filter_ ? " WHERE " + Condition() : ""; }

int32_t PagedRows::Count() {
    if (count_ >= 0) return count_;
    count_ = 0;
    if (!database_.IsOpen()) return 0;
    // Counting every row takes time in proportion to them; a counter the triggers keep does not.
    const bool counted = !filter_ && !table_.counter.empty();
    Statement count(database_.Handle(), counted ? "SELECT n FROM " + Quoted(table_.counter)
                                                : "SELECT count(*) FROM " + Quoted(table_.name) + Where());
    if (count.Step() == SQLITE_ROW) count_ = static_cast<int32_t>(count.Integer(0));
    return count_;
}

bool PagedRows::ReadPage(int32_t first) {
    pageKeys_.clear();
    pageVersions_.clear();
    pageRows_.clear();
    pageFirst_ = first;
    if (!database_.IsOpen()) return false;
    std::string columns = Quoted(table_.key) + ", " + Quoted(table_.version);
    for (const std::string& column : shown_) columns += ", " + Quoted(column);
    Statement read(database_.Handle(), "SELECT " + columns + " FROM " + Quoted(table_.name) + Where() + " ORDER BY " +
                                           Quoted(table_.key) + " DESC LIMIT ?1 OFFSET ?2");
    read.Bind(1, static_cast<int64_t>(pageSize_)).Bind(2, static_cast<int64_t>(first - 1));
    while (read.Step() == SQLITE_ROW) {
        pageKeys_.push_back(read.Integer(0));
        pageVersions_.push_back(read.Integer(1));
        std::vector<std::string> cells;
        for (std::size_t n = 0; n < shown_.size(); ++n) cells.push_back(read.Text(static_cast<int>(n + 2)));
        pageRows_.push_back(std::move(cells));
    }
    return !pageRows_.empty();
}

const std::vector<std::string>* PagedRows::Row(int32_t row) {
    if (row < 1 || row > Count()) return nullptr;
    const bool onPage = row >= pageFirst_ && row < pageFirst_ + static_cast<int32_t>(pageRows_.size());
    // The page is read so that the row asked for lies in its middle: lists scroll both ways.
    if (!onPage && !ReadPage(std::max(1, row - pageSize_ / 2))) return nullptr;
    const std::size_t at = static_cast<std::size_t>(row - pageFirst_);
    return at < pageRows_.size() ? &pageRows_[at] : nullptr;
}

int64_t PagedRows::KeyAt(int32_t row) {
    if (Row(row) == nullptr) return 0;
    return pageKeys_[static_cast<std::size_t>(row - pageFirst_)];
}

int64_t PagedRows::VersionAt(int32_t row) {
    if (Row(row) == nullptr) return 0;
    return pageVersions_[static_cast<std::size_t>(row - pageFirst_)];
}

int32_t PagedRows::RowOfKey(int64_t key) {
    if (!database_.IsOpen() || key == 0) return 0;
    const std::string where = Where();
    Statement newer(database_.Handle(), "SELECT count(*) FROM " + Quoted(table_.name) +
                                            (where.empty() ? " WHERE " : where + " AND ") + Quoted(table_.key) +
                                            " >= ?1");
    newer.Bind(1, key);
    if (newer.Step() != SQLITE_ROW) return 0;
    const int32_t row = static_cast<int32_t>(newer.Integer(0));
    return KeyAt(row) == key ? row : 0;
}

}  // namespace fw
