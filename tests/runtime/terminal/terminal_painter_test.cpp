// The painter puts each character of a text in the cells it takes, clipped to its rectangle,
// whatever the characters are: line drawing, a tab, a wide or combining character, text cut by the
// clip on either side.
#include <gtest/gtest.h>

#include <curses.h>
#include <unistd.h>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>

#include "runtime/terminal/painter.h"
#include "runtime/terminal/terminal.h"
#include "runtime/terminal/text_cells.h"

namespace {

using rt::terminal::Cells;
using rt::terminal::Painter;

constexpr int Columns = 20, Rows = 3;

// Row `y` as it reads on the terminal, a cell at a time (a wide character reads in each of its
// two cells).
std::string RowText(int y) {
    std::string row;
    for (int x = 0; x < Columns; ++x) {
        cchar_t cell{};
        wchar_t text[CCHARW_MAX + 1] = {};
        attr_t attributes = 0;
        short pair = 0;
        if (mvin_wch(y, x, &cell) != OK || getcchar(&cell, text, &attributes, &pair, nullptr) != OK) continue;
        char bytes[MB_LEN_MAX];
        std::mbstate_t state{};
        for (const wchar_t* c = text; *c; ++c) {
            const std::size_t n = std::wcrtomb(bytes, *c, &state);
            if (n != static_cast<std::size_t>(-1)) row.append(bytes, n);
        }
    }
    return row;
}

class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
        ASSERT_EQ(pipe(pipe_), 0);
        in_ = fdopen(pipe_[0], "r");
        out_ = std::fopen("/dev/null", "w");
        terminal_ = std::make_unique<rt::terminal::Terminal>(in_, out_, "xterm-256color");
        ASSERT_TRUE(terminal_->Open());
        resizeterm(Rows, Columns);
    }
    void TearDown() override {
        terminal_.reset();
        if (in_) std::fclose(in_);
        if (out_) std::fclose(out_);
        if (pipe_[1] >= 0) close(pipe_[1]);
    }

private:
    int pipe_[2] = {-1, -1};
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    std::unique_ptr<rt::terminal::Terminal> terminal_;
};

TEST_F(PainterTest, EachCharacterLandsOnItsOwnCellInsideTheClip) {
    struct Case {
        const char* what;
        Cells clip;
        int x;
        std::string text;
        std::string row;  // the row as it reads after the text is drawn on a blank one
    };
    const Case cases[] = {
        {"plain and line drawing", {0, 0, Columns, Rows}, 2, "ab\u2500\u2502c", "  ab\u2500\u2502c             "},
        {"cut by the clip on both sides", {3, 0, 3, Rows}, 1, "abcdef", "   cde              "},
        {"the clip's last column", {0, 0, Columns, Rows}, 18, "xyz", "                  xy"},
        // A control character, or one that cannot be shown, is seen in its own cell, and only there.
        {"a tab", {0, 0, Columns, Rows}, 2, "a\tb", "  a\u2409b" + std::string(15, ' ')},
        {"an escape sequence",
         {0, 0, Columns, Rows},
         2,
         "a\x1b]0;x\x07"
         "b",
         "  a\u241b]0;x\u2407b" + std::string(10, ' ')},
        {"a delete, a C1 control, a stray byte",
         {0, 0, Columns, Rows},
         2,
         "a\x7f\u0085\x80"
         "b",
         "  a\u2421\ufffd\ufffdb" + std::string(13, ' ')},
        {"a character cut short at the text's end",
         {0, 0, Columns, Rows},
         2,
         "ab\xe2\x94",
         "  ab\ufffd" + std::string(15, ' ')},
        // A wide character takes two cells (curses reads it back in each), and what follows it the
        // cell after them; one the clip cuts leaves blanks in the cells it would have had inside.
        {"a wide character, then text",
         {0, 0, Columns, Rows},
         2,
         "\u6f22x|",
         "  \u6f22\u6f22x|" + std::string(14, ' ')},
        {"a full-width letter among text",
         {0, 0, Columns, Rows},
         0,
         "a\uff21b|",
         "a\uff21\uff21b|" + std::string(15, ' ')},
        {"a wide character cut by the clip's right edge", {0, 0, 5, Rows}, 3, "a\u6f22", "   a" + std::string(16, ' ')},
        {"a wide character cut by the clip's left edge",
         {3, 0, 5, Rows},
         2,
         "\u6f22ab",
         "    ab" + std::string(14, ' ')},
        {"a combining accent on the character before it",
         {0, 0, Columns, Rows},
         2,
         "e\u0301x|",
         "  e\u0301x|" + std::string(15, ' ')},
    };
    for (const Case& c : cases) {
        erase();
        Painter(Cells{0, 0, Columns, Rows}).Within(c.clip).Text(c.x, 1, c.text);
        EXPECT_EQ(RowText(1), c.row) << c.what;
        EXPECT_EQ(RowText(0), std::string(Columns, ' ')) << c.what << ": nothing above the row";
        EXPECT_EQ(RowText(2), std::string(Columns, ' ')) << c.what << ": nothing below the row";
    }
}

// How many cells a text takes and how it is cut to fit, counting a wide character as two cells
// and a combining one as none; the text cursor's moves count characters.
TEST_F(PainterTest, WideAndCombiningCharactersAreCountedByTheCellsTheyTake) {
    struct Case {
        std::string text;
        int cells, characters;
        std::string first3, last3;
    };
    const Case cases[] = {
        {"abcd", 4, 4, "abc", "bcd"},
        {"\u6f22\u5b57ab", 6, 4, "\u6f22", "ab"},
        {"a\u6f22\u5b57", 5, 3, "a\u6f22", "\u5b57"},
        {"e\u0301\u0301xyz", 4, 6, "e\u0301\u0301xy", "xyz"},
        {"\U0001F600!", 3, 2, "\U0001F600!", "\U0001F600!"},
        {"a\tb", 3, 3, "a\tb", "a\tb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::terminal::CellCount(c.text), c.cells) << c.text;
        EXPECT_EQ(rt::terminal::CharacterCount(c.text), c.characters) << c.text;
        EXPECT_EQ(rt::terminal::FirstCells(c.text, 3), c.first3) << c.text;
        EXPECT_EQ(rt::terminal::LastCells(c.text, 3), c.last3) << c.text;
        EXPECT_EQ(rt::terminal::FirstCharacters(c.text, 1) + rt::terminal::LastCharacters(c.text, c.characters - 1),
                  c.text);
    }
}

// A tab inside a clip leaves what lies beside the clip (a list's border) as it was.
TEST_F(PainterTest, AControlCharacterNeverReachesBeyondTheClip) {
    erase();
    mvaddstr(1, 6, "|");
    Painter(Cells{0, 0, Columns, Rows}).Within(Cells{0, 0, 6, Rows}).Text(2, 1, "a\tbcd");
    EXPECT_EQ(RowText(1), "  a\u2409bc|" + std::string(13, ' '));
}

// A fill blanks the cells of its rectangle inside the clip, in its attributes, and no others.
TEST_F(PainterTest, AFillBlanksItsRectangleInsideTheClipOnly) {
    for (int y = 0; y < Rows; ++y) mvaddstr(y, 0, std::string(Columns, 'x').c_str());
    Painter(Cells{0, 0, Columns, Rows}).Within(Cells{2, 1, 6, 5}).Fill(Cells{0, 0, 5, 3}, A_UNDERLINE);
    EXPECT_EQ(RowText(0), std::string(Columns, 'x'));
    EXPECT_EQ(RowText(1), "xx   " + std::string(Columns - 5, 'x'));
    EXPECT_EQ(RowText(2), "xx   " + std::string(Columns - 5, 'x'));
    for (int x = 0; x < Columns; ++x) {
        const bool blanked = x >= 2 && x < 5;
        EXPECT_EQ((mvinch(1, x) & A_UNDERLINE) != 0, blanked) << "column " << x;
    }
}

}  // namespace
