// Text in the terminal's cells: one cell per character of a UTF-8 text.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace rt::terminal {

// The length of the UTF-8 sequence that starts with `lead`; a stray byte counts as one.
std::size_t SequenceLength(unsigned char lead);
// Calls each(at, length) with the bytes of each character in turn.
template <class Each>
void ForCells(const std::string& text, Each each) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        each(i, n);
        i += n;
    }
}

int CellCount(const std::string& text);
std::string FirstCells(const std::string& text, int cells);
std::string LastCells(const std::string& text, int cells);
std::string Utf8(int codePoint);
// The lines of a text within `width` cells: its own line breaks, then words wrapped; a word wider
// than `width` is broken.
std::vector<std::string> Wrapped(const std::string& text, int width);

}  // namespace rt::terminal
