#include <gtest/gtest.h>

#include "framework/util/fuzzy_matcher.h"

namespace {

TEST(FuzzyScore, EachWordFoundAddsItsShareByItsPlaceInTheQuery) {
    struct Case {
        const char* query;
        const char* text;
        uint8_t noCase, wordOnly;
        int points;
    } cases[] = {
        {"kitchen", "Kitchen walls, second floor", 1, 0, 100},
        {"kitchen", "Kitchen walls, second floor", 0, 0, 0},  // case counts without NOCASE
        {"kitchen walls", "kitchen only", 1, 0, 65},          // first of two words: 65
        {"walls kitchen", "kitchen only", 1, 0, 35},
        {"wall", "kitchen walls", 1, 0, 100},  // a part of a word
        {"wall", "kitchen walls", 1, 1, 0},    // not with WORDONLY
        {"walls", "kitchen walls,", 1, 1, 100},
        {"a b c", "c a", 1, 1, 70},  // 50 + 20
        {"", "anything", 1, 0, 0},
        {"   ", "anything", 1, 0, 0},
        {"note", "", 1, 0, 0},
        {"ü", "Grüße", 1, 0, 100},  // bytes beyond ASCII are matched as they are
    };
    fw::FuzzyMatcher matcher;
    matcher.Setup();
    for (const Case& c : cases) {
        matcher.Configure(fw::MatchOptionNoCase, c.noCase);
        matcher.Configure(fw::MatchOptionWordOnly, c.wordOnly);
        EXPECT_EQ(matcher.Score(c.query, c.text), c.points) << c.query << " / " << c.text;
        // A query prepared once scores as its text does, also when prepared under the other case
        // rule than the one that holds when it scores.
        EXPECT_EQ(matcher.Score(matcher.Prepare(c.query), c.text), c.points) << c.query << " / " << c.text;
        matcher.Configure(fw::MatchOptionNoCase, c.noCase == 0 ? 1 : 0);
        const fw::FuzzyMatcher::Query other = matcher.Prepare(c.query);
        matcher.Configure(fw::MatchOptionNoCase, c.noCase);
        EXPECT_EQ(matcher.Score(other, c.text), c.points) << c.query << " / " << c.text;
    }
}

TEST(FuzzyScore, WordsBeyondTheTenthDoNotCount) {
    fw::FuzzyMatcher matcher;
    matcher.Setup();
    // The query has eleven words. The eleventh earns nothing, while the tenth earns the last share
    // of the ten-word row, 1.
    EXPECT_EQ(matcher.Score("a b c d e f g h i j k", "k"), 0);
    EXPECT_EQ(matcher.Score("a b c d e f g h i j k", "j"), 1);
}

}  // namespace
