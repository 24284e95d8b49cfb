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
    rows->SetFilter("name", [](const std::string& name) { return name.back() == '7'; });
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

}  // namespace
