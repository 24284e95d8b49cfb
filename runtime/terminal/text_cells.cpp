/*
 * Measures, cuts, encodes and wraps UTF-8 text, counting either terminal cells or characters. The
 * measuring and cutting functions walk the text through ForCells, which passes them the offset and
 * byte length of each piece, so counts and cuts fall on the same boundaries. Widths come from
 * Look, which decodes longer pieces with CodePoint. Wrapped builds on the cell functions to break
 * text into lines. No state is kept between calls.
 */
#include "runtime/terminal/text_cells.h"

#include <algorithm>
#include <cwchar>

namespace rt::terminal {
// A continuation byte, 0x80 to 0xBF, also gives 1, so a stray one is stepped over alone; CodePoint
// then answers -1 for it.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

long CodePoint(const char* at, std::size_t n) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(at[i]); };
    if (n == 1) return byte(0) < 0x80 ? byte(0) : -1;
    if (n > 4 || SequenceLength(byte(0)) != n) return -1;  // cut short at the text's end
    // The shift leaves the lead byte's payload bits: 0x1f for two bytes, 0x0f for three, 0x07 for
    // four. E2 82 AC starts as 0x02 and ends as 0x20AC.
    char32_t c = byte(0) & (0x7f >> n);
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return -1;
        c = (c << 6) | (byte(i) & 0x3f);
    }
    constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};  // below it, a longer form than needed
    return c >= Least[n] ? static_cast<long>(c) : -1;
}

CharacterLook Look(const char* at, std::size_t n) {
    if (n == 1) return {1, at[0] >= 0x20 && at[0] < 0x7f};
    const long c = CodePoint(at, n);
    if (c <= 0x9f) return {};  // malformed, or a C1 control
    // wcwidth follows the process's LC_CTYPE locale, and gives -1 for what it holds unprintable.
    const int width = wcwidth(static_cast<wchar_t>(c));
    return width >= 0 && width <= 2 ? CharacterLook{width, true} : CharacterLook{};
}

int CharacterCells(const char* at, std::size_t n) { return Look(at, n).cells; }

int CellCount(const std::string& text) {
    int count = 0;
    ForCells(text, [&](std::size_t at, std::size_t n) { count += CharacterCells(text.data() + at, n); });
    return count;
}

std::string FirstCells(const std::string& text, int cells) {
    std::string out;
    int count = 0;
    bool full = false;
    ForCells(text, [&](std::size_t at, std::size_t n) {
        const int width = CharacterCells(text.data() + at, n);
        // Once one character does not fit, all later ones are dropped too, so the result stays a
        // prefix: with 2 cells, "a", a wide character and "b" give just "a".
        full = full || count + width > cells;
        if (full) return;
        out.append(text, at, n);
        count += width;
    });
    return out;
}

std::string LastCells(const std::string& text, int cells) {
    int skip = std::max(0, CellCount(text) - cells);
    std::string out;
    bool dropped = false;
    ForCells(text, [&](std::size_t at, std::size_t n) {
        const int width = CharacterCells(text.data() + at, n);
        // A combining character goes with the one before it.
        dropped = skip > 0 || (width == 0 && dropped);
        if (dropped) {
            // A wide character across the cut goes whole: skip falls from 1 to -1, and the result
            // is a cell narrower than asked.
            skip -= width;
        } else {
            out.append(text, at, n);
        }
    });
    return out;
}

int CharacterCount(const std::string& text) {
    int count = 0;
    ForCells(text, [&](std::size_t, std::size_t) { ++count; });
    return count;
}

std::string FirstCharacters(const std::string& text, int count) {
    std::string out;
    int taken = 0;
    ForCells(text, [&](std::size_t at, std::size_t n) {
        if (taken++ < count) out.append(text, at, n);
    });
    return out;
}

std::string LastCharacters(const std::string& text, int count) {
    // Counts as FirstCharacters does, so the first k characters and the last length - k join up to
    // the whole text.
    int skip = std::max(0, CharacterCount(text) - count);
    std::string out;
    ForCells(text, [&](std::size_t at, std::size_t n) {
        if (skip-- <= 0) out.append(text, at, n);
    });
    return out;
}

std::string Utf8(int c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::vector<std::string> Wrapped(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string paragraph;
    auto flush = [&] {
        std::string line;
        std::size_t at = 0;
        // The <= lets an empty paragraph through once, which keeps blank lines as empty entries.
        while (at <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', at);
            if (end == std::string::npos) end = paragraph.size();
            std::string word = paragraph.substr(at, end - at);
            // The 1 is the joining space: at width 5, "ab cd" fits as 2 + 1 + 2, and "ef" starts a
            // new line.
            if (!line.empty() && CellCount(line) + 1 + CellCount(word) > width) {
                lines.push_back(line);
                line.clear();
            }
            // A word wider than a line (a path, a long number) is broken across lines, never cut.
            while (line.empty() && width > 0 && CellCount(word) > width) {
                lines.push_back(FirstCells(word, width));
                word = word.substr(lines.back().size());
            }
            line += (line.empty() ? "" : " ") + word;
            at = end + 1;
        }
        lines.push_back(line);
        paragraph.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') {
            flush();
        } else {
            paragraph += text[i];
        }
    }
    // Ends the last paragraph, which has no newline after it; even empty text yields one line.
    flush();
    return lines;
}

}  // namespace rt::terminal
