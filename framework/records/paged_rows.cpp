#include "framework/records/paged_rows.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace fw {

PagedRows::PagedRows(SqlConnection& database, RecordTable table, std::vector<std::string> shown, int32_t pageSize)
    : database_(database), table_(std::move(table)), shown_(std::move(shown)), pageSize_(pageSize > 0 ? pageSize : 1) {}

PagedRows::~PagedRows() {
    if (filter_ && database_.IsOpen()) database_.KeepRows(table_.name, table_.key, filterColumn_, nullptr);
}

void PagedRows::Keep() {
    if (!database_.IsOpen()) return;
    condition_ = database_.KeepRows(table_.name, table_.key, filterColumn_, filter_ ? &filter_ : nullptr);
}

void PagedRows::SetFilter(const std::string& column, Filter filter) {
    filterColumn_ = column;
    filter_ = std::move(filter);
    shownNear_ = 0;
    if (!filter_) Keep();
    Reread();
}

void PagedRows::Reread() {
    if (filter_) Keep();
    count_ = -1;
    pageFirst_ = 0;
    pageKeys_.clear();
    pageVersions_.clear();
    pageRows_.clear();
}

std::string PagedRows::Condition() const { return filter_ ? condition_ : ""; }

std::string PagedRows::Where(const std::string& also) const {
    std::string condition = Condition();
    if (!also.empty()) condition += (condition.empty() ? "" : " AND ") + also;
    return condition.empty() ? "" : " WHERE " + condition;
}

int32_t PagedRows::Count() {
    if (count_ >= 0) return count_;
    count_ = 0;
    if (!database_.IsOpen()) return 0;
    // Counting every row takes time in proportion to them; a counter the triggers keep does not.
    const bool counted = !filter_ && !table_.counter.empty();
    const std::unique_ptr<SqlStatement> count = database_.Prepare(counted ? "SELECT n FROM " + Quoted(table_.counter)
                                                                          : "SELECT count(*) FROM " +
                                                                                Quoted(table_.name) + Where(""));
    // Rows are numbered as int32_t: those beyond its range are not listed.
    if (count->Step() == StepResult::Row)
        count_ = static_cast<int32_t>(std::clamp<int64_t>(count->Integer(0), 0, std::numeric_limits<int32_t>::max()));
    return count_;
}

bool PagedRows::ReadPage(int32_t first) {
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(Count(), int64_t{first} + pageSize_ - 1));
    // From the known row nearest to the page: a read by key skips only the rows between, where a
    // read by position would pass every row before it.
    struct Start {
        int64_t key;  // 0: an end of the list
        bool down;
        int32_t skip;
    };
    Start nearest{0, true, first - 1};
    auto consider = [&nearest](Start start) {
        if (start.skip < nearest.skip) nearest = start;
    };
    consider({0, false, Count() - last});
    if (!pageKeys_.empty()) {
        const int32_t edges[] = {pageFirst_, pageFirst_ + static_cast<int32_t>(pageKeys_.size()) - 1};
        for (const int32_t edge : edges) {
            const int64_t key = pageKeys_[static_cast<std::size_t>(edge - pageFirst_)];
            if (first >= edge) consider({key, true, first - edge});
            if (last <= edge) consider({key, false, edge - last});
        }
    }
    ReadFrom(nearest.key, nearest.down, nearest.skip, last - first + 1);
    pageFirst_ = first;
    shownNear_ = first;
    return !pageRows_.empty();
}

void PagedRows::ReadFrom(int64_t key, bool down, int32_t skip, int32_t rows) {
    pageKeys_.clear();
    pageVersions_.clear();
    pageRows_.clear();
    if (!database_.IsOpen() || rows <= 0) return;
    std::string columns = Quoted(table_.key) + ", " + Quoted(table_.version);
    for (const std::string& column : shown_) columns += ", " + Quoted(column);
    const std::string from = key == 0 ? "" : Quoted(table_.key) + (down ? " <= " : " >= ") + database_.Placeholder(3);
    const std::unique_ptr<SqlStatement> read = database_.Prepare(
        "SELECT " + columns + " FROM " + Quoted(table_.name) + Where(from) + " ORDER BY " + Quoted(table_.key) +
        (down ? " DESC" : " ASC") + " LIMIT " + database_.Placeholder(1) + " OFFSET " + database_.Placeholder(2));
    read->Bind(1, int64_t{rows}).Bind(2, int64_t{skip});
    if (key != 0) read->Bind(3, key);
    while (read->Step() == StepResult::Row) {
        pageKeys_.push_back(read->Integer(0));
        pageVersions_.push_back(read->Integer(1));
        std::vector<std::string> cells;
        for (std::size_t n = 0; n < shown_.size(); ++n) cells.push_back(read->Text(static_cast<int>(n + 2)));
        pageRows_.push_back(std::move(cells));
    }
    if (!down) {
        std::reverse(pageKeys_.begin(), pageKeys_.end());
        std::reverse(pageVersions_.begin(), pageVersions_.end());
        std::reverse(pageRows_.begin(), pageRows_.end());
    }
}

const std::vector<std::string>* PagedRows::Row(int32_t row) {
    if (row < 1 || row > Count()) return nullptr;
    const bool onPage = row >= pageFirst_ && row - pageFirst_ < static_cast<int32_t>(pageRows_.size());
    // Screens ask for their rows from the top. The page holds a quarter of its rows on the side
    // the list came from and the rest on the side it goes to, so that a screen's rows after the
    // one asked for lie on it too and the next moves the same way find theirs there.
    if (!onPage) {
        const bool up = !pageRows_.empty() && row < pageFirst_;
        const int32_t before = up ? pageSize_ - pageSize_ / 4 : pageSize_ / 4;
        if (!ReadPage(std::max(1, row - before))) return nullptr;
    }
    const std::size_t at = static_cast<std::size_t>(row - pageFirst_);
    return at < pageRows_.size() ? &pageRows_[at] : nullptr;
}

int64_t PagedRows::KeyAt(int32_t row) {
    // Row first brings the right page in; pageKeys_ runs parallel to pageRows_, so the same index
    // fits both.
    if (Row(row) == nullptr) return 0;
    return pageKeys_[static_cast<std::size_t>(row - pageFirst_)];
}

int64_t PagedRows::VersionAt(int32_t row) {
    if (Row(row) == nullptr) return 0;
    return pageVersions_[static_cast<std::size_t>(row - pageFirst_)];
}

int32_t PagedRows::CountKept(const std::string& also, int64_t key) {
    const std::unique_ptr<SqlStatement> count = database_.Prepare("SELECT count(*) FROM " + Quoted(table_.name) +
                                                                  Where(also));
    count->Bind(1, key);
    return count->Step() == StepResult::Row ? static_cast<int32_t>(count->Integer(0)) : -1;
}

int32_t PagedRows::RowOfKey(int64_t key) {
    if (!database_.IsOpen() || key == 0) return 0;
    const auto onPage = std::find(pageKeys_.begin(), pageKeys_.end(), key);
    if (onPage != pageKeys_.end()) return pageFirst_ + static_cast<int32_t>(onPage - pageKeys_.begin());
    // The rows newer than the key, or those older, whichever lie nearer to where the list was.
    const std::string byKey = Quoted(table_.key);
    const bool fromEnd = shownNear_ > Count() / 2;
    const std::string key1 = database_.Placeholder(1);
    const int32_t counted = fromEnd ? CountKept(byKey + " < " + key1, key) : CountKept(byKey + " >= " + key1, key);
    if (counted < 0) return 0;
    const int32_t row = fromEnd ? Count() - counted : counted;
    return KeyAt(row) == key ? row : 0;
}

}  // namespace fw
