#include "runtime/terminal/text_cells.h"

#include <algorithm>

namespace rt::terminal {
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

int CellCount(const std::string& text) {
    int count = 0;
    ForCells(text, [&](std::size_t, std::size_t) { ++count; });
    return count;
}

std::string FirstCells(const std::string& text, int cells) {
    std::string out;
    int count = 0;
    ForCells(text, [&](std::size_t at, std::size_t n) {
        if (count++ < cells) out.append(text, at, n);
    });
    return out;
}

std::string LastCells(const std::string& text, int cells) {
    int skip = std::max(0, CellCount(text) - cells);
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
        while (at <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', at);
            if (end == std::string::npos) end = paragraph.size();
            std::string word = paragraph.substr(at, end - at);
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
    flush();
    return lines;
}

}  // namespace rt::terminal
