#include <gtest/gtest.h>

#include "framework/records/paged_rows.h"
#include "people_table.h"

namespace {

// 100 people, "p1" aged 1 to "p100" aged 100, added in that order; pages of 8 rows.
struct Paged : ::testing::Test {
    people::Folder folder;
    std::unique_ptr<people::Copy> copy;
    std::unique_ptr<fw::PagedRows> rows;
    void SetUp() override {
        copy = std::make_unique<people::Copy>(folder.File(), nullptr);
        fw::Execute(copy->database.Handle(), "BEGIN");
        for (int n = 1; n <= 100; ++n) copy->Add("p" + std::to_string(n), n);
        fw::Execute(copy->database.Handle(), "COMMIT");
        rows = std::make_unique<fw::PagedRows>(copy->database, people::Table(), std::vector<std::string>{"name", "age"},
                                               8);
    }
    std::string NameAt(int32_t row) {
        const std::vector<std::string>* cells = rows->Row(row);
        return cells != nullptr ? (*cells)[0] : "(none)";
    }
};

TEST_F(Paged, RowsComeNewestFirstFromAnyPageAndBackAgain) {
    EXPECT_EQ(rows->Count(), 100);
    // Forwards, backwards and jumping: each row is the one at its place, across page edges.
    for (int32_t row : {1, 2, 8, 9, 57, 100, 99, 50, 1}) EXPECT_EQ(NameAt(row), "p" + std::to_string(101 - row)) << row;
    for (int32_t row : {0, -1, 101}) EXPECT_EQ(NameAt(row), "(none)") << row;
    EXPECT_EQ(rows->RowOfKey(rows->KeyAt(42)), 42);
    EXPECT_EQ(rows->RowOfKey(0), 0);
    EXPECT_EQ(rows->RowOfKey(1000), 0);

    // A row added is seen once the rows are read again.
    copy->Add("p101", 101);
    EXPECT_EQ(rows->Count(), 100);
    rows->Reread();
    EXPECT_EQ(rows->Count(), 101);
    EXPECT_EQ(NameAt(1), "p101");
}

TEST_F(Paged, AFilterKeepsItsRowsInOrderAndGoesWithoutOne) {
    rows->SetFilter("name", [](std::string_view name) { return name.back() == '7'; });
    EXPECT_EQ(rows->Count(), 10);
    EXPECT_EQ(NameAt(1), "p97");
    EXPECT_EQ(NameAt(10), "p7");
    EXPECT_EQ(NameAt(11), "(none)");
    const int64_t p17 = rows->KeyAt(9);
    EXPECT_EQ(rows->RowOfKey(p17), 9);
    EXPECT_EQ(rows->RowOfKey(rows->KeyAt(1) - 1), 0);  // p96: not kept
    rows->SetFilter("", nullptr);
    EXPECT_EQ(rows->Count(), 100);
    EXPECT_EQ(rows->RowOfKey(p17), 84);
}

// The keys a plain query lists, newest first: what every row of the list must show.
std::vector<int64_t> KeysInOrder(sqlite3* db, const std::string& where) {
    std::vector<int64_t> keys;
    fw::Statement all(db, "SELECT id FROM people " + where + " ORDER BY id DESC");
    while (all.Step() == SQLITE_ROW) keys.push_back(all.Integer(0));
    return keys;
}

TEST_F(Paged, EveryRowIsItsOwnFromAnyRowBeforeWithGapsInTheKeysAndAFilter) {
    fw::Execute(copy->database.Handle(), "DELETE FROM people WHERE age % 7 = 0 OR age BETWEEN 40 AND 52");
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered" : "every row");
        if (filtered)
            rows->SetFilter("name", [](std::string_view name) { return name.find('3') == std::string_view::npos; });
        const std::vector<int64_t> keys = KeysInOrder(copy->database.Handle(),
                                                      filtered ? "WHERE instr(name, '3') = 0" : "");
        const auto count = static_cast<int32_t>(keys.size());
        ASSERT_EQ(rows->Count(), count);
        // Pages down and up, both ends, jumps, and moves of a row across a page's edge.
        for (const int32_t from : {1, count, count / 2, 9, count - 8}) {
            for (const int32_t to :
                 {1, 2, count, count - 1, count / 2, from + 7, from + 8, from - 8, from - 9, from + 20}) {
                if (to < 1 || to > count) continue;
                rows->Reread();
                ASSERT_EQ(rows->KeyAt(from), keys[static_cast<std::size_t>(from - 1)]) << from;
                EXPECT_EQ(rows->KeyAt(to), keys[static_cast<std::size_t>(to - 1)]) << from << " to " << to;
            }
        }
        // Each key is found on its row, whichever end of the list was shown last.
        for (const int32_t shown : {1, count}) {
            for (int32_t row = 1; row <= count; ++row) {
                rows->KeyAt(shown);
                rows->Reread();
                EXPECT_EQ(rows->RowOfKey(keys[static_cast<std::size_t>(row - 1)]), row) << shown;
            }
        }
    }
}

TEST_F(Paged, TheEndOfAFilteredListIsReadWithoutPassingTheRowsBeforeIt) {
    // The filter is asked once for each row a statement passes: counting asks it for all 100; a
    // page read at either end, or a page down from the one shown, passes only the rows it shows.
    int asked = 0;
    rows->SetFilter("name", [&asked](std::string_view) { return ++asked > 0; });
    EXPECT_EQ(rows->Count(), 100);
    const auto askedFor = [&](int32_t row) {
        asked = 0;
        rows->Row(row);
        return asked;
    };
    // A page is 8 rows; a read starts at most a page from a row whose key is known.
    for (const int32_t row : {1, 100, 92, 84, 1, 12, 20}) EXPECT_LE(askedFor(row), 16) << row;  // End, Page Up, ...
    EXPECT_EQ(NameAt(100), "p1");
}

}  // namespace
