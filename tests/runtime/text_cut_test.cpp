// Cuts to a byte limit that never split a UTF-8 character.
#include "runtime/text_cut.h"

#include <gtest/gtest.h>

TEST(TextCut, CutsBeforeACharacterThatWouldCrossTheLimit) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::size_t length;
    };
    const Case cases[] = {
        {"abc", 5, 3},
        {"a\xC3\xBC", 2, 1},  // "aü": the two-byte letter does not fit
        {"a\xC3\xBC", 3, 3},
        {"\xE2\x82\xAC\xE2\x82\xAC", 4, 3},  // "€€"
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, 3},
        {"\xF0\x9F\x98\x80x", 3, 0},  // a four-byte character
        {"\xF0\x9F\x98\x80x", 4, 4},
        {"\xFF\xFE\xFD", 2, 2},       // not UTF-8: bytes as they are
        {"a\x80\x80\x80\x80", 3, 3},  // stray continuation bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::CharacterBoundary(c.text, c.limit), c.length) << c.text << " / " << c.limit;
    }
    EXPECT_EQ(rt::CutText("x\xC3\xBCy", 2), "x");
}
