#include "framework/util/fuzzy_matcher.h"

namespace fw {
namespace {

// Row n: the base values of the words of a query of n words; every row sums to 100.
constexpr uint8_t BaseValues[10][10] = {
    {100},
    {65, 35},
    {50, 30, 20},
    {40, 30, 20, 10},
    {34, 27, 20, 13, 6},
    {29, 24, 19, 14, 9, 5},
    {25, 21, 17, 14, 11, 8, 4},
    {20, 18, 15, 14, 11, 10, 7, 5},
    {20, 17, 15, 13, 11, 9, 7, 5, 3},
    {19, 17, 15, 13, 11, 9, 7, 5, 3, 1},
};

}  // namespace

FuzzyMatcher::FuzzyMatcher() {
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) BASEVALUE[row][column] = BaseValues[row][column];
    }
}

void FuzzyMatcher::Setup() {
    NOCASE = 0;
    WORDONLY = 0;
}

void FuzzyMatcher::Configure(uint8_t option, uint8_t value) {
    uint8_t on = value != 0 ? 1 : 0;
    if (option == MatchOptionNoCase) {
        if (on != NOCASE) {
            NOCASE = on;
            QUERY = nullptr;  // a query prepared under the old setting is not used again
        }
    } else if (option == MatchOptionWordOnly) {
        WORDONLY = on;
    }
}

}  // namespace fw
