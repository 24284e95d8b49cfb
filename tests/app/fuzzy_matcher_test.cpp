/*
 * Checks the matcher's fresh state, where each row of base values sums to 100, and how setting
 * options affects a prepared query held by pointer.
 */
#include "framework/util/fuzzy_matcher.h"

#include <gtest/gtest.h>

#include <numeric>

TEST(FuzzyMatcher, ConstructionFillsTheBaseValuesOnly) {
    fw::FuzzyMatcher m;
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(std::accumulate(m.BASEVALUE[row], m.BASEVALUE[row] + 10, 0), 100) << row + 1;
    }
    const uint8_t row8[10] = {20, 18, 15, 14, 11, 10, 7, 5, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m.BASEVALUE[7][i], row8[i]);
    EXPECT_EQ(m.NOCASE, 0);
    EXPECT_EQ(m.QUERY, nullptr);
}

TEST(FuzzyMatcher, ConfigureDropsThePreparedQueryOnlyWhenNoCaseChanges) {
    fw::FuzzyMatcher m;
    int query = 0;
    m.Setup();
    m.QUERY = &query;
    // The flag goes from 0 to 1 here, which drops the query; the 5 is stored as 1.
    m.Configure(fw::MatchOptionNoCase, 5);
    EXPECT_EQ(m.NOCASE, 1);
    EXPECT_EQ(m.QUERY, nullptr);
    m.QUERY = &query;
    m.Configure(fw::MatchOptionNoCase, 1);
    EXPECT_EQ(m.QUERY, &query);
    m.Configure(fw::MatchOptionWordOnly, 3);
    EXPECT_EQ(m.WORDONLY, 1);
    m.Configure(fw::MatchOptionWordOnly, 0);
    EXPECT_EQ(m.WORDONLY, 0);
    // Option number 3 changes neither flag, so the query stays too.
    m.Configure(3, 1);
    EXPECT_EQ(m.NOCASE, 1);
    EXPECT_EQ(m.WORDONLY, 0);
    EXPECT_EQ(m.QUERY, &query);
}
