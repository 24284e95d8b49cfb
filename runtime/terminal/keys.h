// The keys the terminal screen acts on, in its own codes. What curses reads is mapped here, once:
// its key codes, the control characters, and the escape sequences a TERM's description lacks, so
// that every action has a key each supported terminal can send.
#pragma once

#include <cwchar>
#include <string>

namespace rt::terminal {

enum class Key {
    Other,      // nothing the screen acts on
    Character,  // `character` typed; Alt with it an accelerator
    Control,    // a control character without a meaning of its own (`character` is its code)
    Tab,
    BackTab,  // Shift+Tab
    Enter,
    Escape,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Move,         // moves the window with the arrow keys: F7, or Ctrl+T where F7 does not reach
    CloseWindow,  // Ctrl+W: as the close box
    CloseAll,     // Ctrl+Q: every window, innermost first
};

struct KeyPress {
    Key key = Key::Other;
    int character = 0;  // the code point of a Character, the code of a Control
    bool alt = false;   // Escape came just before it
};

inline constexpr int EscapeCharacter = 27;
constexpr int CtrlKey(char letter) { return letter & 0x1F; }  // the code the terminal sends for Ctrl+letter

// Reads one key from curses, as get_wch gives it (OK, KEY_CODE_YES or ERR). In a single-byte
// locale, curses drops a byte that the locale leaves undefined, and the rest of its burst with it:
// there the bytes are read one by one, and a run of them that forms UTF-8 (what terminals send,
// whatever LANG says) is that character; every other byte is the character it is in the locale,
// or the Latin-1 one of its value. So every byte typed reaches the entry, which reads it or
// refuses it.
int GetKey(wint_t& key);
// One key as curses reads it: a character, or (function) one of its key codes.
KeyPress FromCurses(int code, bool function);
// Escape and the characters that came at once after it: none is Escape itself; a sequence the
// TERM's description lacks is its key (Shift+Tab as "[Z" or, on the linux console, a Tab; F7 as
// "[18~"; the arrows and the like); a character alone is Alt with it; another sequence is Other.
KeyPress FromEscape(const std::u32string& after);
// What the mouse did, as the terminal reports it in its SGR form ("[<button;column;row" then "M",
// or "m" for a release); only the first button counts.
struct MouseReport {
    enum class Kind { None, Press, Drag, Release } kind = Kind::None;
    int x = 0, y = 0;  // the cell, from 0
};
MouseReport FromMouseReport(const std::u32string& after);  // Kind::None for anything else
// Whether the characters after an Escape make a whole key yet; a reader takes more until they do.
bool EscapeComplete(const std::u32string& after);

// A Character key whose letter (any case) is `lowerLetter`.
bool IsLetter(const KeyPress& key, char lowerLetter);

}  // namespace rt::terminal
