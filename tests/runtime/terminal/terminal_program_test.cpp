// The program as a user goes through it in a terminal: keys typed, frames read back.
#include <curses.h>

#include <clocale>

#include "app/Brindleworth001/window_controls.h"

#include "typed_terminal.h"

namespace {

using namespace keys;

// The text of the entry shown on the row of `label`, brackets stripped.
std::string EntryBeside(const Frame& f, const std::string& label) {
    const int row = f.RowOf(label);
    if (row < 0) return "<no " + label + ">";
    const std::string& r = f.rows[static_cast<std::size_t>(row)];
    const std::size_t open = r.find('[', r.find(label)), close = r.find(']', open);
    if (open == std::string::npos || close == std::string::npos) return "<no entry>";
    std::string text = r.substr(open + 1, close - open - 1);
    return text.substr(text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
}

}  // namespace

TEST_F(TerminalTest, TheStoryWithTheKeyboard) {
    screen
        ->Then("",
               [](const Frame& f) {
                   EXPECT_TRUE(f.Has("Caption")) << f.All();
                   EXPECT_TRUE(f.Has("( ) 1")) << f.All();
                   EXPECT_TRUE(f.Has("< Ok >") && f.Has("[ Cancel ]")) << f.All();
                   EXPECT_TRUE(f.Has("Method:")) << f.All();
               })
        .Then(Down + Down + Down, [](const Frame& f) { EXPECT_FALSE(f.Has("(*)")) << f.All(); })
        .Then("o", [](const Frame& f) { EXPECT_TRUE(f.Has("(*) 3")) << f.All(); })  // the letter alone: Ok
        .Then("3" + Tab,
              [](const Frame& f) {
                  EXPECT_TRUE(f.Has("Data Entry Window")) << f.All();
                  EXPECT_TRUE(f.Has("[Tab3]")) << f.All();  // the method's tab, chosen
                  EXPECT_EQ(EntryBeside(f, "Supv Nose Length:"), "0") << f.All();
                  EXPECT_EQ(EntryBeside(f, "Fee:"), "0.00") << f.All();
                  EXPECT_EQ(f.RowOf("Fee:"), f.RowOf("Supv Nose Length:")) << f.All();  // the fee beside the entry
                  EXPECT_FALSE(f.Has("Sq Ft:")) << f.All();  // another tab's controls are not shown
              })
        .Then(" ",
              [](const Frame& f) {  // Tab skipped the fee: Space presses Done
                  EXPECT_EQ(EntryBeside(f, "Supv Nose Length:"), "3") << f.All();
                  EXPECT_EQ(EntryBeside(f, "Fee:"), "336.00") << f.All();
              })
        .Then("o",
              [](const Frame& f) {
                  EXPECT_TRUE(f.Has("(*) 3")) << f.All();  // back on the main window, the method still chosen
                  EXPECT_FALSE(f.Has("Data Entry Window")) << f.All();
              })
        .Then(BackTab + Left, [](const Frame& f) { EXPECT_EQ(EntryBeside(f, "Supv Nose Length:"), "0") << f.All(); })
        .Then(Escape, [](const Frame& f) { EXPECT_TRUE(f.Has("[Tab2]")) << f.All(); })  // the arrow picked a tab
        .Then(Alt('c'), [](const Frame& f) { EXPECT_FALSE(f.Has("Data Entry Window")) << f.All(); });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(screen->Done());
    EXPECT_EQ(lastResponse, 2);
}

TEST_F(TerminalTest, ARefusedEntryShowsWhyUnderItAndKeepsTheFocus) {
    screen->Then(Down + "o")
        .Then("1x" + Tab, [](const Frame& f) { EXPECT_TRUE(f.Has("Sq Ft:")) << f.All(); })
        .Then("8" + Tab,
              [](const Frame& f) {
                  const int row = f.RowOf("Sq Ft:");
                  EXPECT_EQ(f.RowOf("! 1x is not a number"), row + 2) << f.All();  // below the sheet's frame
                  EXPECT_EQ(EntryBeside(f, "Fee:"), "0.00") << f.All();
              })
        .Then(Escape,
              [](const Frame& f) {
                  EXPECT_FALSE(f.Has("is not a number")) << f.All();    // accepted: the reason is gone
                  EXPECT_EQ(EntryBeside(f, "Sq Ft:"), "8") << f.All();  // typing replaced the refused text
                  EXPECT_EQ(EntryBeside(f, "Fee:"), "2.00") << f.All();
              })
        .Then(Escape);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(screen->Done());
}

// A refusal never runs over a border: under an entry on a sheet it lies below the sheet's frame,
// wrapped at words inside the window where one line would not fit, and it is read whole.
TEST_F(TerminalTest, ARefusalLiesInsideTheWindowAndOverNoBorder) {
    screen->Then(Down + "o")
        .Then("12,5" + Tab)
        .Then(Escape,
              [](const Frame& f) {
                  const int row = f.RowOf("Sq Ft:");
                  ASSERT_GE(row, 0) << f.All();
                  const std::size_t windowBorder = f.rows[static_cast<std::size_t>(row)].rfind('|');
                  const std::string& sheetBottom = f.rows[static_cast<std::size_t>(row + 1)];
                  EXPECT_EQ(sheetBottom.find_first_not_of(" |+-"), std::string::npos) << f.All();
                  const int first = f.RowOf("! 12,5");
                  ASSERT_GT(first, row + 1) << f.All();
                  const std::size_t at = f.rows[static_cast<std::size_t>(first)].find("! 12,5");
                  std::string reason;
                  for (int r = first; r < static_cast<int>(f.rows.size()); ++r) {
                      const std::string& line = f.rows[static_cast<std::size_t>(r)];
                      std::string part = line.substr(at, windowBorder - at);
                      part.erase(part.find_last_not_of(' ') + 1);
                      if (r > first && part.rfind("  ", 0) != 0) break;  // continued lines are indented
                      EXPECT_EQ(line[windowBorder], '|') << "row " << r << "\n" << f.All();
                      reason += (reason.empty() ? "" : " ") + part.substr(part.find_first_not_of(' '));
                  }
                  EXPECT_EQ(reason, "! 12,5: commas go only between groups of three digits") << f.All();
              })
        .Then(Escape);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(screen->Done());
}

// In the C locale every byte typed reaches the entry: a run that forms UTF-8 as its character,
// any other byte as the Latin-1 character of its value. The entry's refusal repeats what it got.
TEST_F(TerminalTest, UnderTheCLocaleEveryByteTypedReachesTheEntry) {
    std::setlocale(LC_ALL, "C");
    struct Typed {
        std::string bytes, got;
    };
    // In octal where a digit follows, which a hex escape would swallow.
    const std::vector<Typed> rows = {
        {"1\303\2512\303\2513", "1\u00E92\u00E93"},  // UTF-8 é between digits
        {"\3517", "\u00E97"},                        // Latin-1 é
        {"\xF0\x9F\x98\x80", "\U0001F600"},          // four bytes
        {"\xC3(", "\u00C3("},                        // a lead byte, then no continuation
        {"\xC0\xAF", "\u00C0\u00AF"},                // an overlong form is no character
        {"x\xE2\x82", "x\u00E2\u0082"},              // a sequence cut short by the Tab
    };
    auto refusal = [] { return rt::TargetWindow()->controls[app001::data_controls::Sqft - 1].refusal; };
    TypedTerminal& typing = screen->Then(Down + "o");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        typing.Then(rows[i].bytes + Tab, [&, i](const Frame&) {
            if (i > 0) {
                EXPECT_EQ(refusal(), rows[i - 1].got + " is not a number");
            }
        });
    }
    typing.Then(Escape, [&](const Frame& f) {
        EXPECT_EQ(refusal(), rows.back().got + " is not a number");
        EXPECT_TRUE(f.Has("! x?? is not a number")) << f.All();  // beyond ASCII drawn as "?"
    });
    typing.Then(Escape);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(screen->Done());
}

TEST_F(TerminalTest, AMovedWindowComesBackThereAndOneOutsideIsShownInside) {
    int column = -1;
    screen->Then("", [&](const Frame& f) { column = f.ColumnOf("Caption"); })
        .Then(F7 + Right + Right + Enter)
        .Then(Escape, [&](const Frame& f) { EXPECT_EQ(f.ColumnOf("Caption"), column + 2) << f.All(); });
    RunProgram();
    const std::string saved = SettingsFile();
    EXPECT_NE(saved.find("XPos=" + std::to_string((column - 3 + 2) * 4)), std::string::npos) << saved;

    screen->Then("", [&](const Frame& f) { EXPECT_EQ(f.ColumnOf("Caption"), column + 2) << f.All(); }).Then(Escape);
    RunProgram();
    EXPECT_TRUE(screen->Done());

    // Far outside the terminal (as a large desktop may leave it): shown at the terminal's edge.
    WriteSettings("[Main]\nMaximize=No\nMinimize=No\nXPos=4000\nYPos=3000\n");
    screen
        ->Then("",
               [&](const Frame& f) {
                   EXPECT_TRUE(f.Has("Caption")) << f.All();
                   EXPECT_NE(f.rows.back().find_last_not_of(' '), std::string::npos)
                       << f.All();  // the bottom edge shows
               })
        .Then(Escape);
    RunProgram();
    EXPECT_TRUE(screen->Done());
    EXPECT_NE(SettingsFile().find("XPos=4000"), std::string::npos) << SettingsFile();  // not moved: kept
}

// Closed maximized (on the desktop, say): shown filling the terminal. A move restores it, and the
// next save keeps where it was moved to.
TEST_F(TerminalTest, AWindowClosedMaximizedFillsTheTerminalUntilMoved) {
    WriteSettings("[Main]\nMaximize=Yes\nMinimize=No\n");
    int column = -1, row = -1;
    screen
        ->Then("",
               [](const Frame& f) {
                   EXPECT_EQ(f.RowOf("Caption"), 0) << f.All();
                   EXPECT_NE(f.rows.front()[0], ' ') << f.All();  // the frame's corners at the terminal's
                   EXPECT_NE(f.rows.back()[0], ' ') << f.All();
                   EXPECT_NE(f.rows.back().back(), ' ') << f.All();
               })
        .Then(F7 + Right)
        .Then(Escape)  // ends the move
        .Then(Escape,
              [&](const Frame& f) {  // restored by the move: at its own size
                  column = f.ColumnOf("Caption");
                  row = f.RowOf("Caption");
                  EXPECT_GT(row, 0) << f.All();
                  EXPECT_EQ(f.rows.back().find_first_not_of(' '), std::string::npos) << f.All();
              });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(screen->Done());
    const std::string saved = SettingsFile();
    EXPECT_NE(saved.find("Maximize=No"), std::string::npos) << saved;
    EXPECT_NE(saved.find("XPos="), std::string::npos) << saved;
    EXPECT_NE(saved.find("YPos="), std::string::npos) << saved;

    // The next start shows it where the move left it.
    screen
        ->Then("",
               [&](const Frame& f) {
                   EXPECT_EQ(f.ColumnOf("Caption"), column) << f.All();
                   EXPECT_EQ(f.RowOf("Caption"), row) << f.All();
               })
        .Then(Escape);
    RunProgram();
    EXPECT_TRUE(screen->Done());
}

TEST_F(TerminalTest, BelowTheSmallestSizeItSaysSoUntilTheTerminalGrows) {
    // A key after each change of size wakes the screen, as the terminal's own resize report would.
    screen->Then("z", [](const Frame&) { resizeterm(20, 70); })
        .Then(Alt('c'),
              [](const Frame& f) {
                  EXPECT_TRUE(f.Has("The terminal is too small: 70x20.")) << f.All();
                  EXPECT_FALSE(f.Has("Caption")) << f.All();
              })
        .Then("z", [](const Frame&) { resizeterm(30, 100); })
        .Then("", [](const Frame& f) { EXPECT_TRUE(f.Has("Caption")) << f.All(); })  // Alt+C was not taken
        .Then(Alt('c'));
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(screen->Done());
}

// The mouse as an xterm reports it (SGR: "ESC [ < button ; column ; row M", "m" on release; 32
// added to the button while it moves held down).
enum class Hand { Press, Drag, Release };
static std::string Mouse(int column, int row, Hand hand) {
    return std::string("\x1b[<") + (hand == Hand::Drag ? "32;" : "0;") + std::to_string(column + 1) + ";" +
           std::to_string(row + 1) + (hand == Hand::Release ? "m" : "M");
}

TEST_F(TerminalTest, TheMouseChoosesPressesAndDragsTheWindowByItsTitle) {
    // A press and its release come apart, as a hand makes them.
    screen->Then("", [&](const Frame& f) {
        const int column = f.ColumnOf("Caption"), row = f.RowOf("Caption");
        const int radioColumn = f.ColumnOf("( ) 2"), radioRow = f.RowOf("( ) 2");
        const int closeColumn = f.ColumnOf("[x]") + 1;
        // The title bar dragged: the window follows each step before the release.
        screen->Then(Mouse(column, row, Hand::Press))
            .Then(Mouse(column + 3, row, Hand::Drag))
            .Then(Mouse(column + 5, row + 1, Hand::Drag),
                  [=](const Frame& following) {
                      EXPECT_EQ(following.ColumnOf("Caption"), column + 3) << following.All();
                      EXPECT_EQ(following.RowOf("Caption"), row) << following.All();
                  })
            .Then(Mouse(column + 5, row + 1, Hand::Release),
                  [=](const Frame& moved) {
                      EXPECT_EQ(moved.ColumnOf("Caption"), column + 5) << moved.All();
                      EXPECT_EQ(moved.RowOf("Caption"), row + 1) << moved.All();
                  })
            // A radio acts on its release over it: not on the press, nor when dragged away.
            .Then(Mouse(radioColumn + 5, radioRow + 1, Hand::Press))
            .Then(Mouse(radioColumn + 5, radioRow + 4, Hand::Release),
                  [](const Frame& pressed) { EXPECT_FALSE(pressed.Has("(*) 2")) << pressed.All(); })
            .Then(Mouse(radioColumn + 5, radioRow + 1, Hand::Press),
                  [](const Frame& away) { EXPECT_FALSE(away.Has("(*) 2")) << away.All(); })
            .Then(Mouse(radioColumn + 5, radioRow + 1, Hand::Release))
            .Then(Mouse(closeColumn + 5, row + 1, Hand::Press),
                  [](const Frame& chosen) { EXPECT_TRUE(chosen.Has("(*) 2")) << chosen.All(); })
            .Then(Mouse(closeColumn + 5, row + 1, Hand::Release),
                  [](const Frame& still) { EXPECT_TRUE(still.Has("Caption")) << still.All(); });
    });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(screen->Done());
    EXPECT_EQ(lastResponse, 2);  // the close box, as Cancel
}

TEST_F(TerminalTest, TheMouseWorksPastColumn223) {
    // Cancel on a terminal wide enough that the window stands past the old reports' last column.
    resizeterm(30, 400);
    WriteSettings("[Main]\nMaximize=No\nMinimize=No\nXPos=1000\nYPos=16\n");
    screen->Then("", [&](const Frame& f) {
        const int column = f.ColumnOf("[ Cancel ]"), row = f.RowOf("[ Cancel ]");
        EXPECT_GT(column, 223) << f.All();
        screen->Then(Mouse(column + 2, row, Hand::Press)).Then(Mouse(column + 2, row, Hand::Release));
    });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(screen->Done());
    EXPECT_EQ(lastResponse, 2);  // Cancel
}

// The terminal goes away while the data window waits (a dropped connection): nothing more will
// come, so each waiting window is closed in turn and the program ends with its own code.
TEST_F(TerminalTest, ATerminalThatHangsUpClosesEachWindowAndEndsTheProgram) {
    screen->Then(Down + Down + Down).Then("o").Then("", [this](const Frame& f) {
        EXPECT_TRUE(f.Has("Data Entry Window")) << f.All();
        HangUp();
    });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(screen->Done());
    EXPECT_EQ(lastResponse, 2);
}
