// Text in the terminal's cells: a UTF-8 text's characters and the cells they take, one for most,
// two for a wide one (CJK, most emoji), none for one that combines with the character before it.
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

// The code point of the UTF-8 sequence of n bytes at `at`; -1 for one cut short, malformed or
// longer than needed.
long CodePoint(const char* at, std::size_t n);
// How the character of n bytes at `at` is drawn: the cells it takes (2 for a wide one, 0 for a
// combining one, 1 for any other), and whether curses draws it as it is; a control or a byte that
// cannot be shown is not, and something else stands in for it in its one cell. Outside a UTF-8
// locale every character beyond ASCII takes one cell and stands in by another.
struct CharacterLook {
    int cells = 1;
    bool asIs = false;
};
CharacterLook Look(const char* at, std::size_t n);
int CharacterCells(const char* at, std::size_t n);  // Look(at, n).cells

int CellCount(const std::string& text);
// The leading characters that fill at most `cells` cells; the trailing ones, likewise. A wide
// character that would pass the limit is left out.
std::string FirstCells(const std::string& text, int cells);
std::string LastCells(const std::string& text, int cells);
// By characters, as a text cursor moves: their count, the first `count`, the last `count`.
int CharacterCount(const std::string& text);
std::string FirstCharacters(const std::string& text, int count);
std::string LastCharacters(const std::string& text, int count);
std::string Utf8(int codePoint);
// The lines of a text within `width` cells: its own line breaks, then words wrapped; a word wider
// than `width` is broken.
std::vector<std::string> Wrapped(const std::string& text, int width);

}  // namespace rt::terminal
