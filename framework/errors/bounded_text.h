// A text of at most N bytes: longer values are cut at the capacity without notice (before a
// UTF-8 character that would cross it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/text_cut.h"

namespace fw {

template <std::size_t N>
class BoundedText {
public:
    static constexpr std::size_t Capacity = N;

    BoundedText() = default;
    // Constructed, not assigned: once the assignment is inlined into a constructor from a literal,
    // GCC 12 warns of a copy that could overlap itself (-Wrestrict), which it cannot.
    BoundedText(std::string_view text) : text_(text.substr(0, N)) {}
    BoundedText& operator=(std::string_view text) {
        text_.assign(text.substr(0, rt::CharacterBoundary(text, N)));
        return *this;
    }

    const std::string& str() const { return text_; }
    operator std::string_view() const { return text_; }
    bool empty() const { return text_.empty(); }
    bool operator==(std::string_view other) const { return text_ == other; }

private:
    std::string text_;
};

// The text without its trailing blanks.
inline std::string_view TrimRight(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace fw
