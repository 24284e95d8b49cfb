/*
 * Checks the table of shares a new matcher holds and how its options treat a query already
 * prepared. The rows are fixed by construction, while Configure sets one option at a time and
 * clears QUERY only if the case option really changes.
 */
#include "framework/util/fuzzy_matcher.h"

#include <gtest/gtest.h>

#include <numeric>

TEST(FuzzyMatcher, ConstructionFillsTheBaseValuesOnly) {
    fw::FuzzyMatcher m;
    // Every cell, so that values moved within a row (its sum unchanged) are caught too.
    const uint8_t expected[10][10] = {
        {100},
        {65, 35},
        {50, 30, 20},
        {40, 30, 20, 10},
        {34, 27, 20, 13, 6},
        {29, 24, 19, 14, 9, 5},
        {25, 21, 17, 14, 11, 8, 4},
        {20, 18, 15, 14, 11, 10, 7, 5, 0, 0},
        {20, 17, 15, 13, 11, 9, 7, 5, 3},
        {19, 17, 15, 13, 11, 9, 7, 5, 3, 1},
    };
    for (int row = 0; row < 10; ++row) {
        // Cells left out of the expected rows are 0, so row 1 wants 100 followed by nine zeros.
        EXPECT_EQ(std::accumulate(m.BASEVALUE[row], m.BASEVALUE[row] + 10, 0), 100) << row + 1;
        for (int i = 0; i < 10; ++i) EXPECT_EQ(m.BASEVALUE[row][i], expected[row][i]) << row + 1 << "/" << i + 1;
    }
    EXPECT_EQ(m.NOCASE, 0);
    EXPECT_EQ(m.QUERY, nullptr);
}

TEST(FuzzyMatcher, ConfigureDropsThePreparedQueryOnlyWhenNoCaseChanges) {
    fw::FuzzyMatcher m;
    int query = 0;
    m.Setup();
    m.QUERY = &query;
    // Any non-zero value is stored as 1, here 5 and further down 3.
    m.Configure(fw::MatchOptionNoCase, 5);
    EXPECT_EQ(m.NOCASE, 1);
    EXPECT_EQ(m.QUERY, nullptr);
    m.QUERY = &query;
    // The option is on already, so the query survives.
    m.Configure(fw::MatchOptionNoCase, 1);
    EXPECT_EQ(m.QUERY, &query);
    m.Configure(fw::MatchOptionWordOnly, 3);
    EXPECT_EQ(m.WORDONLY, 1);
    m.Configure(fw::MatchOptionWordOnly, 0);
    EXPECT_EQ(m.WORDONLY, 0);
    // An option number that changes neither setting.
    m.Configure(3, 1);
    EXPECT_EQ(m.NOCASE, 1);
    EXPECT_EQ(m.WORDONLY, 0);
    EXPECT_EQ(m.QUERY, &query);
}
