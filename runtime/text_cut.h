// Cutting texts to a byte limit without splitting a UTF-8 character, so that a cut text is
// still read by programs that insist on valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// The longest length up to `limit` that does not end inside a UTF-8 character. Bytes that are
// not UTF-8 are taken one by one, as they are.
inline std::size_t CharacterBoundary(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    auto isContinuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    std::size_t lead = limit;
    while (lead > 0 && limit - lead < 3 && isContinuation(lead)) --lead;
    const auto first = static_cast<unsigned char>(text[lead]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    // Cut before the character only when it starts at `lead` and reaches past the limit.
    return lead < limit && first >= 0xC0 && lead + length > limit ? lead : limit;
}

// The text cut to at most `limit` bytes at a character boundary.
inline std::string CutText(std::string text, std::size_t limit) {
    text.resize(CharacterBoundary(text, limit));
    return text;
}

}  // namespace rt
