/*
 * Scores from 0 to 100 how well a text matches a query of blank-separated words. Prepare splits
 * the query and folds its words through a 256-entry character table; Score folds the text through
 * the same table and adds, for each word found, a weight that depends on the word's place and the
 * number of words. The case setting is fixed in a prepared query, while the whole-word setting is
 * read at scoring.
 */
#include "framework/util/fuzzy_matcher.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace fw {
namespace {

// Equals the number of rows in BaseValues, so Score's row index stays in range; words after the
// tenth are ignored.
constexpr std::size_t MaxQueryWords = 10;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Bytes from 0x80 up count as word characters, so a UTF-8 letter of several bytes does not end a
// word.
bool IsWordChar(char c) { return static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c)); }

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size() && words.size() < MaxQueryWords) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && !IsBlank(text[at])) ++at;
        // Trailing blanks would otherwise add an empty word, which Occurs finds in any text when
        // wordOnly is off.
        if (at > start) words.push_back(text.substr(start, at - start));
    }
    return words;
}

// The word (folded) occurs in the text folded by `fold`; with wordOnly, only as a whole word.
bool Occurs(std::string_view text, const std::string& word, const std::array<char, 256>& fold, bool wordOnly) {
    auto folded = [&fold](char c) { return fold[static_cast<unsigned char>(c)]; };
    // Compared as a sum, since the unsigned difference of the sizes would wrap for a word longer
    // than the text.
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        std::size_t n = 0;
        while (n < word.size() && folded(text[at + n]) == word[n]) ++n;
        if (n < word.size()) continue;
        if (!wordOnly) return true;
        // A hit inside a longer word does not end the search: "cat" in "concat cat" is passed over
        // at 3 and accepted at 7.
        const bool startsWord = at == 0 || !IsWordChar(folded(text[at - 1]));
        const std::size_t end = at + word.size();
        if (startsWord && (end == text.size() || !IsWordChar(folded(text[end])))) return true;
    }
    return false;
}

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

uint8_t FuzzyMatcher::Score(std::string_view query, std::string_view text) const { return Score(Prepare(query), text); }

FuzzyMatcher::Query FuzzyMatcher::Prepare(std::string_view query) const {
    Query prepared;
    prepared.text = query;
    prepared.noCase = NOCASE;
    for (int c = 0; c < 256; ++c)
        prepared.fold[static_cast<std::size_t>(c)] = static_cast<char>(NOCASE != 0 ? std::tolower(c) : c);
    for (const std::string_view word : Words(query)) {
        std::string folded;
        for (const char c : word) folded += prepared.fold[static_cast<unsigned char>(c)];
        prepared.words.push_back(std::move(folded));
    }
    return prepared;
}

uint8_t FuzzyMatcher::Score(const Query& query, std::string_view text) const {
    // Words folded under the other case setting would not fit this one, so the query is prepared
    // again from its text.
    if (query.noCase != NOCASE) return Score(Prepare(query.text), text);
    const std::size_t count = query.words.size();
    if (count == 0) return 0;
    unsigned points = 0;
    for (std::size_t n = 0; n < count; ++n) {
        // With three words of which the first and third occur, this adds 50 and 20, giving 70.
        if (Occurs(text, query.words[n], query.fold, WORDONLY != 0)) points += BASEVALUE[count - 1][n];
    }
    return static_cast<uint8_t>(std::min(points, 100u));
}

}  // namespace fw
