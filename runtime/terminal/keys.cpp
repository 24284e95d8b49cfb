/*
 * Turns raw terminal input into the KeyPress and MouseReport values the screen acts on. GetKey
 * reads one key, and its result says whether FromCurses is to take the value as a curses key code
 * or as a character. When that gives Escape, the characters after it are gathered until
 * EscapeComplete accepts them, and FromMouseReport or FromEscape then reads them; an Alt key goes
 * back through FromCurses. Apart from a locale object made once, nothing is kept between calls.
 */
#include "runtime/terminal/keys.h"

#include <curses.h>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cwchar>

#include "runtime/screen.h"

namespace rt::terminal {
namespace {

constexpr int MoveShortcut = CtrlKey('T');

KeyPress Plain(Key key) { return KeyPress{key, 0, false}; }

// The character that `byte` is in the locale; a byte the locale leaves undefined (every byte above
// 127 in the C locale) as the Latin-1 character of its value.
wint_t FromByte(int byte) {
    const wint_t c = btowc(byte);
    return c != WEOF ? c : static_cast<wint_t>(byte);
}

}  // namespace

KeyPress FromCurses(int code, bool function) {
    if (function) {
        switch (code) {
            case KEY_BTAB: return Plain(Key::BackTab);
            case KEY_ENTER: return Plain(Key::Enter);
            case KEY_BACKSPACE: return Plain(Key::Backspace);
            case KEY_DC: return Plain(Key::Delete);
            case KEY_LEFT: return Plain(Key::Left);
            case KEY_RIGHT: return Plain(Key::Right);
            case KEY_UP: return Plain(Key::Up);
            case KEY_DOWN: return Plain(Key::Down);
            case KEY_HOME: return Plain(Key::Home);
            case KEY_END: return Plain(Key::End);
            case KEY_PPAGE: return Plain(Key::PageUp);
            case KEY_NPAGE: return Plain(Key::PageDown);
            default: break;
        }
        if (code == KEY_F(7)) return Plain(Key::Move);
        // A key the TERM's description adds under a code of its own (linux: "kcbt2", Shift+Tab as "\e[Z").
        return Plain(code == key_defined("\x1b[Z") ? Key::BackTab : Key::Other);
    }
    switch (code) {
        case '\t': return Plain(Key::Tab);
        case '\n':
        case '\r': return Plain(Key::Enter);
        case EscapeCharacter: return Plain(Key::Escape);
        // Most terminals send DEL for Backspace, and then 8 is Ctrl+H; the terminal's erase
        // character tells which.
        case 8: return erasechar() == 8 ? Plain(Key::Backspace) : KeyPress{Key::Control, code, false};
        case 127: return Plain(Key::Backspace);
        case MoveShortcut: return Plain(Key::Move);
        // These are case labels, so a shortcut letter whose control code is already taken, such as
        // I (9, Tab) or M (13, Enter), does not compile.
        case CtrlKey(input::CloseWindowShortcut): return Plain(Key::CloseWindow);
        case CtrlKey(input::CloseAllShortcut): return Plain(Key::CloseAll);
        default: break;
    }
    // Tested after the switch, so only control codes without a key of their own above get here.
    if (code < 32) return KeyPress{Key::Control, code, false};
    return KeyPress{Key::Character, code, false};
}

KeyPress FromEscape(const std::u32string& after) {
    // A second Escape counts as Escape itself, not as Alt with it.
    if (after.empty() || after == U"\x1b") return Plain(Key::Escape);
    if (after == U"\t" || after == U"[Z") return Plain(Key::BackTab);
    if (after == U"[18~") return Plain(Key::Move);
    if (after == U"[3~") return Plain(Key::Delete);
    if (after == U"[5~") return Plain(Key::PageUp);
    if (after == U"[6~") return Plain(Key::PageDown);
    // Terminals send an arrow as "[A" or, in application mode, as "OA"; both are taken whichever
    // mode is on.
    if (after.size() == 2 && (after[0] == U'[' || after[0] == U'O')) {
        switch (after[1]) {
            case U'A': return Plain(Key::Up);
            case U'B': return Plain(Key::Down);
            case U'C': return Plain(Key::Right);
            case U'D': return Plain(Key::Left);
            case U'H': return Plain(Key::Home);
            case U'F': return Plain(Key::End);
            case U'M': return Plain(Key::Enter);
            default: return Plain(Key::Other);
        }
    }
    if (after.size() != 1) return Plain(Key::Other);
    // Alt+x comes as Escape and "x": Character 120 with `alt` set. A Tab does not get this far, as
    // it was taken for BackTab above.
    KeyPress key = FromCurses(static_cast<int>(after[0]), false);
    key.alt = true;
    return key;
}

MouseReport FromMouseReport(const std::u32string& after) {
    MouseReport report;
    if (after.size() < 4 || after.compare(0, 2, U"[<") != 0 || (after.back() != U'M' && after.back() != U'm'))
        return report;
    long numbers[3] = {};
    std::size_t count = 0;
    bool digits = false;
    for (std::size_t i = 2; i + 1 < after.size(); ++i) {
        const char32_t ch = after[i];
        // A separator needs a digit before it and a third one is refused, so `count` stays a valid
        // index into `numbers`.
        if (ch == U';' && digits && count < 2) {
            ++count;
            digits = false;
        } else if (ch >= U'0' && ch <= U'9' && numbers[count] < 100000) {  // more digits: not a cell
            // The limit is tested before multiplying, so a number reaches 999999 at most and
            // cannot overflow.
            numbers[count] = numbers[count] * 10 + static_cast<long>(ch - U'0');
            digits = true;
        } else {
            return report;  // not a report: dropped
        }
    }
    // The first button: 0, with 32 added while it moves held down; wheels and others do nothing.
    const long button = numbers[0];
    if (count != 2 || !digits || numbers[1] < 1 || numbers[2] < 1 || (button != 0 && button != 32)) return report;
    // The terminal counts cells from 1: "[<0;12;5M" is a press at x 11, y 4.
    report.x = static_cast<int>(numbers[1] - 1);
    report.y = static_cast<int>(numbers[2] - 1);
    report.kind = after.back() == U'm' ? MouseReport::Kind::Release
                  : button == 32       ? MouseReport::Kind::Drag
                                       : MouseReport::Kind::Press;
    return report;
}

bool EscapeComplete(const std::u32string& after) {
    if (after.empty()) return false;
    // A lone "O" or "[" is not whole yet; if nothing follows it, FromEscape reads it as Alt with
    // that character.
    if (after[0] == U'O') return after.size() >= 2;
    // "[" then parameters; a final character from '@' to '~' ends it.
    if (after[0] == U'[') return after.size() >= 2 && after.back() >= U'@' && after.back() <= U'~';
    return true;
}

bool IsLetter(const KeyPress& key, char lowerLetter) {
    // The range test comes before tolower, which is defined only for unsigned char values and EOF.
    return key.key == Key::Character && lowerLetter != 0 && key.character < 128 &&
           std::tolower(key.character) == static_cast<unsigned char>(lowerLetter);
}

int GetKey(wint_t& key) {
    if (MB_CUR_MAX > 1) return get_wch(&key);
    const int first = getch();
    if (first == ERR) return ERR;
    if (first >= KEY_MIN) {
        key = static_cast<wint_t>(first);
        return KEY_CODE_YES;
    }
    // Set before any decoding, so that each later return of OK already has a value for the first
    // byte.
    key = FromByte(first);
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (first < 0x80 || btowc(first) != WEOF || !utf8) return OK;
    const locale_t before = uselocale(utf8);
    std::mbstate_t state{};
    char byte = static_cast<char>(first);
    wchar_t c = 0;
    std::size_t r = std::mbrtowc(&c, &byte, 1, &state);
    int taken[4] = {}, n = 0;
    // -2 means the bytes so far are a valid but unfinished character. In the C locale, 0xC3 gives
    // -2 and 0xA9 then completes U+00E9. Three more bytes are the most UTF-8 needs.
    while (r == static_cast<std::size_t>(-2) && n < 3) {
        const int next = getch();
        if (next == ERR) break;
        // Kept for pushing back if the run fails: ungetch is last in, first out, so they are
        // returned in reverse to be read again in order.
        taken[n++] = next;
        byte = static_cast<char>(next);
        r = next >= KEY_MIN ? static_cast<std::size_t>(-1) : std::mbrtowc(&c, &byte, 1, &state);
    }
    uselocale(before);
    if (r != static_cast<std::size_t>(-1) && r != static_cast<std::size_t>(-2)) {
        key = static_cast<wint_t>(c);
        return OK;
    }
    while (n > 0) ungetch(taken[--n]);  // not UTF-8 after all: each byte on its own
    return OK;
}

}  // namespace rt::terminal
