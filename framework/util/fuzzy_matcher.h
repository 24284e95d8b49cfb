// The process-wide state and options of approximate text matching: the matcher is constructed,
// set up and given its options once; Score then weighs a query against a text by those options.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

inline constexpr uint8_t MatchOptionNoCase = 1;
inline constexpr uint8_t MatchOptionWordOnly = 2;

class FuzzyMatcher {
public:
    uint8_t BASEVALUE[10][10] = {};  // row n-1: the shares of 100 points of a query of n words
    void* DOC = nullptr;
    uint8_t NOCASE = 0;
    void* QUERY = nullptr;  // the prepared query; dropped when NOCASE changes
    uint16_t QWORDPOS[10] = {};
    uint8_t RES = 0;
    uint16_t RESULTINDEX[10][20] = {};
    uint8_t RET = 0;
    uint8_t RETURNINDEX[10][256] = {};
    uint8_t RETURNINDEXDONE[10] = {};
    uint8_t WORDCNT = 0;
    uint8_t WORDONLY = 0;
    char WORDS[10][256] = {};

    FuzzyMatcher();  // fills BASEVALUE and changes nothing else
    void Setup();
    void Configure(uint8_t option, uint8_t value);  // an unknown option is ignored
    void Teardown() {}
    // The points (0 to 100) of the query's words found in the text, each word by its place in
    // the query (BASEVALUE); only its first ten words count. Changes nothing.
    uint8_t Score(std::string_view query, std::string_view text) const;

    // A query taken apart once, for scoring many texts: its first ten words, folded as NOCASE was
    // when it was prepared.
    struct Query {
        std::string text;  // as given
        std::vector<std::string> words;
        uint8_t noCase = 0;
        std::array<char, 256> fold{};  // each byte as the texts are folded
    };
    Query Prepare(std::string_view query) const;
    // As Score of the query's text; one prepared under another NOCASE is taken apart again.
    uint8_t Score(const Query& query, std::string_view text) const;
};

}  // namespace fw
