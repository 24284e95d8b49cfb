#!/usr/bin/env python3
"""The built program in a terminal: each case starts it in its own tmux server, types with
send-keys, reads the pane with capture-pane and keeps each window's capture as an artifact."""

import argparse
import configparser
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

WAIT = 10.0  # seconds for the pane to show what a step expects


class Failure(Exception):
    pass


class Session:
    """One tmux server on its own socket, running one shell command in a 100x30 pane."""

    def __init__(self, case, work, command, env, columns=100, rows=30, run=1, preamble=""):
        self.socket = "brw-%s-%d-%d" % (case, os.getpid(), run)  # a server of its own for each run
        self.case = case
        self.work = work
        self.captures = 0
        script = os.path.join(work, "pane.sh")
        with open(script, "w") as f:
            f.write("#!/bin/sh\n")
            for k, v in env.items():
                f.write("export %s=%s\n" % (k, shlex.quote(v)))
            f.write("unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM\n")
            f.write("cd %s\n" % shlex.quote(work))
            f.write("trap : INT QUIT\n")  # as an interactive shell: Ctrl+C and Ctrl+\\ are the program's alone
            f.write(preamble + "\n")
            f.write("stty -a > stty-before.txt\n")
            f.write(command + "\n")
            f.write("echo $? > code.txt\n")
            f.write("stty -a > stty-after.txt\n")
            f.write("echo SHELL-READY; read line; echo \"GOT:$line\"; sleep 30\n")
        os.chmod(script, 0o755)
        self.tmux("new-session", "-d", "-x", str(columns), "-y", str(rows), "-s", "main", script)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              check=True, capture_output=True, text=True).stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)

    def send(self, *keys):
        for k in keys:
            self.tmux("send-keys", "-t", "main", k)
            time.sleep(0.05)

    def pane(self, escapes=False):
        args = ["capture-pane", "-p", "-t", "main"] + (["-e"] if escapes else [])
        return self.tmux(*args)

    def wait(self, text, gone=False):
        """Waits until the pane shows `text` (or no longer shows it); returns the pane."""
        deadline = time.time() + WAIT
        previous = None
        while True:
            p = self.pane()
            # Found, and drawn whole: the same on two looks in a row.
            if (text in p) != gone and p == previous:
                return p
            previous = p
            if time.time() > deadline:
                raise Failure("%s %r within %.0fs; the pane:\n%s" % ("still shows" if gone else "never showed",
                                                                       text, WAIT, p))
            time.sleep(0.05)

    def keep(self, name, directory):
        """Keeps the pane as it is now as an artifact."""
        os.makedirs(directory, exist_ok=True)
        with open(os.path.join(directory, "%s-%s.txt" % (self.case, name)), "w") as f:
            f.write(self.pane())

    def code(self):
        """The program's exit code once it has ended."""
        self.wait("SHELL-READY")
        with open(os.path.join(self.work, "code.txt")) as f:
            return int(f.read().strip())

    def modes(self):
        """What the pane's terminal has on that a program may leave behind."""
        return self.tmux("display", "-p", "-t", "main", "alternate screen #{alternate_on}, cursor shown #{cursor_flag}, "
                         "mouse #{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}#{mouse_sgr_flag}, "
                         "keypad #{keypad_flag}#{keypad_cursor_flag}").strip()

    def pid(self):
        """The program's process id, where the case starts it through "pid"."""
        with open(os.path.join(self.work, "pid.txt")) as f:
            return int(f.read().strip())

    def stty(self):
        with open(os.path.join(self.work, "stty-before.txt")) as f1, open(os.path.join(self.work, "stty-after.txt")) as f2:
            return f1.read(), f2.read()


def row_of(pane, text):
    for i, line in enumerate(pane.splitlines()):
        if text in line:
            return i
    return -1


def entry_beside(pane, label):
    """The text of the entry on the row of `label`, after it."""
    for line in pane.splitlines():
        at = line.find(label)
        if at >= 0:
            m = re.search(r"\[\s*([^\]]*?)\s*\]", line[at:])
            return m.group(1) if m else None
    return None


def drawn_with(line, on, off):
    """Each character of a captured line (with escapes), and whether it is drawn with the
    rendition `on` (ended by `off`, or a reset)."""
    cells, set_ = [], False
    for m in re.finditer(r"\x1b\[([0-9;]*)m|\x1b[^\[]|([^\x1b])", line):
        if m.group(2) is not None:
            cells.append((m.group(2), set_))
            continue
        for code in (m.group(1) or "").split(";"):
            if code in ("", "0", off):
                set_ = False
            elif code == on:
                set_ = True
    return cells


def reversed_text(line):
    """The characters of a captured line (with escapes) that are drawn in reverse."""
    return "".join(ch for ch, reverse in drawn_with(line, "7", "27") if reverse)


def reversed_on(s, text):
    """What is drawn in reverse on the pane's row showing `text`."""
    p = s.pane()
    row = row_of(p, text)
    return reversed_text(s.pane(escapes=True).splitlines()[row]) if row >= 0 else None


def cursor(s):
    """The terminal's cursor: column, row and whether it is shown."""
    x, y, shown = s.tmux("display", "-p", "-t", "main", "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
    return int(x), int(y), shown == "1"


def under_window(p, caption):
    """The row number just below the bottom border of the window with this caption (its shadow),
    and the window's left column; None where there is none."""
    rows = p.splitlines()
    top = row_of(p, caption)
    left = max(rows[top].rfind("\u250c", 0, rows[top].find(caption)), rows[top].rfind("+", 0, rows[top].find(caption)))
    for i in range(top + 1, len(rows) - 1):
        if left >= 0 and rows[i][left:left + 1] in ("\u2514", "+"):
            return i + 1, left
    return None


def shadowed(s, p):
    """Over the main window the data window casts a shadow: what lies under it (the main window's
    bottom border) is kept, dimmed, from two columns in."""
    row, left = under_window(p, "Data Entry Window")
    right = max(p.splitlines()[row - 1].rfind("\u2518"), p.splitlines()[row - 1].rfind("+"))
    escapes = s.tmux("capture-pane", "-p", "-e", "-N", "-t", "main").splitlines()  # with trailing blanks
    # Its row below and its two columns on the right (over the terminal's background), dimmed.
    below = drawn_with(escapes[row], "2", "22")[left + 2:right + 3]
    beside = drawn_with(escapes[row - 2], "2", "22")[right + 1:right + 3]
    kept = "".join(ch for ch, _ in below)
    check(re.search(r"[\u2500-]{3,}", kept) is not None, "the shadow did not keep what lies under it: %r" % kept, p)
    check(all(dim for _, dim in below), "the shadow's row is not dimmed: %r" % below, p)
    check(len(beside) == 2 and all(dim for _, dim in beside), "the shadow's columns are not dimmed: %r" % beside, p)


def check(condition, message, pane=""):
    if not condition:
        raise Failure(message + ("\nthe pane:\n" + pane if pane else ""))


GIVEN_BACK = "alternate screen 0, cursor shown 1, mouse 0000, keypad 00"


def ends_well(s, code=0):
    """The program ended with `code` and left the terminal as the shell had it."""
    got = s.code()
    check(got == code, "the program's exit code is %d, not %d" % (got, code), s.pane())
    given_back(s)


def given_back(s):
    # The size may differ (a resized pane); every setting is as before.
    before, after = (re.sub(r"rows \d+; columns \d+;", "", t) for t in s.stty())
    check(before == after, "the terminal's settings changed:\n%s\n---\n%s" % (before, after))
    check(s.modes() == GIVEN_BACK, "the terminal is left with " + s.modes(), s.pane())
    # The shell takes typed lines again, echoed as before.
    s.send("hello", "Enter")
    s.wait("GOT:hello")


def saved_placements(a):
    """The settings file holds both windows' placements, whole."""
    path = os.path.join(a.env["XDG_CONFIG_HOME"], "brindleworth", "brindleworth.ini")
    check(os.path.exists(path), "no settings file was written")
    parser = configparser.ConfigParser(interpolation=None)
    parser.read(path)
    for window in ("Main", "DataWindow"):
        check(parser.has_section(window) and parser.has_option(window, "XPos") and parser.has_option(window, "Maximize"),
              "no placement of %s saved:\n%s" % (window, open(path).read()))


# ---- The cases ------------------------------------------------------------------------------------

def case_story(s, a):
    p = s.wait("Caption")
    check("( ) 1" in p and "< Ok >" in p and "[ Cancel ]" in p and "Method:" in p, "the main window is not whole", p)
    check("\u250c" in p, "no line drawing in a UTF-8 locale", p)
    rows = [row_of(p, "( ) %d" % n) for n in (1, 2, 3, 4)]
    check(rows == list(range(rows[0], rows[0] + 4)), "the radios are not on consecutive rows: %r" % rows, p)
    s.keep("main-window", a.captures)
    s.send("Down", "Down", "Down")
    s.wait("(*) 3")
    s.send("Enter")  # Ok is the main window's default button, as the man page says
    p = s.wait("Data Entry Window")
    check("[Tab3]" in p and "Supv Nose Length:" in p, "the method's tab is not shown", p)
    check(entry_beside(p, "Fee:") == "0.00", "no fee of 0.00", p)
    shadowed(s, p)
    s.keep("data-entry-window", a.captures)
    s.send("3", "Tab")
    p = s.wait("336.00")
    check(entry_beside(p, "Supv Nose Length:") == "3" and entry_beside(p, "Fee:") == "336.00",
          "the fee does not follow the quantity", p)
    check(row_of(p, "Fee:") == row_of(p, "Supv Nose Length:"), "the fee is not beside the entry", p)
    s.keep("data-entry-fee", a.captures)
    s.send("M-o")  # Done
    p = s.wait("Data Entry Window", gone=True)
    check("(*) 3" in p, "the method is no longer chosen", p)
    s.send("M-c")  # Cancel
    ends_well(s)


def case_refusal(s, a):
    s.wait("Caption")
    s.send("Down", "o")
    s.wait("Sq Ft:")
    s.send("1", "x", "Tab")
    p = s.wait("is not a number")
    # The entry lies on a sheet: its reason comes below the sheet's frame, over no border.
    check(row_of(p, "! 1x is not a number") == row_of(p, "Sq Ft:") + 2, "the reason is not under the sheet", p)
    check(entry_beside(p, "Fee:") == "0.00", "a refused entry changed the fee", p)
    s.keep("refused-entry", a.captures)
    accept_eight_and_end(s, "8", "Tab")


def close_both(s):
    """Escape closes the data window, then the main window; the program ends well."""
    s.send("Escape")
    s.wait("Data Entry Window", gone=True)
    s.send("Escape")
    ends_well(s)


def accept_eight_and_end(s, *keys):
    """After a refusal in the Sq Ft entry: `keys` make it 8, accepted, with its fee; both windows
    are then closed and the program ends well."""
    s.send(*keys)
    p = s.wait("is not a number", gone=True)
    check(entry_beside(p, "Fee:") == "2.00", "the accepted entry does not give its fee", p)
    close_both(s)


def case_history(s, a):
    p = s.wait("Errors History")
    check("Message" in p and "Category" in p, "the list has no headers", p)
    # The newest message stands whole above the list; the list holds both, one under the other.
    check(row_of(p, "The record was changed by another station") == row_of(p, "Message") - 1,
          "the message is not above the history", p)
    first = row_of(p, "The file could not be opened")
    check(first == row_of(p, "Message") + 1 and "The record was changed by another station" in p.splitlines()[first + 1],
          "the history rows are not one under the other", p)
    check("< Ok >" in p and "[ Help ]" in p and "Button" not in p, "not exactly the requested buttons", p)
    s.keep("message-dialog", a.captures)
    s.send("Enter")
    ends_well(s)


def case_long_history(s, a):
    """The history's Message column cuts a long message; once the list has the focus its selected
    row is shown whole, wrapped over the rows after it, and cut again when the focus moves on."""
    p = s.wait("Errors History")
    check(p.count("(last words)") == 1, "the list does not cut the message", p)
    s.send("Tab", "Tab")  # past Help to the list
    p = s.wait("disk (last words)  QOX")  # the row's cells one after the other
    check(row_of(p, "The file could not be opened") == row_of(p, "Message") + 1,
          "the row before the selected one is covered", p)
    s.keep("message-dialog-long-row", a.captures)
    s.send("Tab")
    s.wait("(last words)  QOX", gone=True)
    s.send("Enter")
    ends_well(s)


def caption_column(p):
    return p.splitlines()[max(0, row_of(p, "Caption"))].find("Caption")


def wait_caption_at(s, column):
    """Waits until the window's caption stands at `column`; the pane as last read."""
    deadline = time.time() + WAIT
    p = s.pane()
    while time.time() < deadline and caption_column(p) != column:
        time.sleep(0.05)
        p = s.pane()
    return p


def case_placement(s, a):
    p = s.wait("Caption")
    column = p.splitlines()[row_of(p, "Caption")].find("Caption")
    s.send("F7", "Right", "Right", "Right", "Down", "Enter")
    wait_caption_at(s, column + 3)
    s.keep("moved", a.captures)
    s.send("Escape")
    check(s.code() == 0, "the first run did not end with 0", s.pane())
    s.close()
    # The same settings file brings the window back where it was moved to.
    s2 = Session(s.case, s.work, a.command, a.env, run=2)
    try:
        p = s2.wait("Caption")
        r = row_of(p, "Caption")
        check(p.splitlines()[r].find("Caption") == column + 3, "the window did not come back where it was moved", p)
        s2.keep("restored", a.captures)
        s2.send("Escape")
        ends_well(s2)
    finally:
        s2.close()


def case_keys(s, a):
    # Shift+Tab and the move key as a terminal of this TERM sends them: Ctrl+T where there is no F7.
    column = caption_column(s.wait("Caption"))
    s.send("C-t", "Right", "Right", "Right", "Enter")
    p = wait_caption_at(s, column + 3)
    check(caption_column(p) == column + 3, "Ctrl+T did not move the window", p)
    s.keep("moved", a.captures)
    # From the method group Shift+Tab goes back round to Cancel, which Space presses.
    s.send("BTab", "Space")
    ends_well(s)
    # A terminal of this TERM has no alternate screen: the windows are cleared from its one screen.
    p = s.pane()
    check("Caption" not in p and "Cancel" not in p, "the window is left on the screen", p)


def case_centred(s, a):
    """At 80x24 the main window and its shadow stand in the middle: as many empty rows above as
    below, and as many empty columns to the left as to the right, give or take one."""
    p = s.wait("Caption")
    # Read with trailing blanks: the shadow's dimmed blanks are drawn cells too.
    cells = [drawn_with(line, "2", "22") for line in s.tmux("capture-pane", "-p", "-e", "-N", "-t", "main").splitlines()]
    drawn = [[i for i, (ch, dim) in enumerate(row) if ch != " " or dim] for row in cells[:24]]
    used = [i for i, row in enumerate(drawn) if row]
    left, right = min(row[0] for row in drawn if row), 79 - max(row[-1] for row in drawn if row)
    above, below = used[0], 23 - used[-1]
    check(abs(above - below) <= 1 and abs(left - right) <= 1,
          "not centred: %d rows above, %d below, %d columns left, %d right" % (above, below, left, right), p)
    bottom = max(i for i, line in enumerate(p.splitlines()) if "\u2514" in line)
    check(bottom == used[-1] - 1, "the shadow is not below the window", p)
    s.keep("centred", a.captures)
    s.send("Escape")
    ends_well(s)


def case_resize(s, a):
    s.wait("Caption")
    s.tmux("resize-window", "-t", "main", "-x", "70", "-y", "20")
    p = s.wait("too small")
    check("70x20" in p, "the size is not told", p)
    s.keep("too-small", a.captures)
    s.tmux("resize-window", "-t", "main", "-x", "90", "-y", "26")
    p = s.wait("Caption")
    check("[ Cancel ]" in p and "too small" not in p, "not redrawn at 90x26", p)
    s.keep("resized", a.captures)
    s.send("Escape")
    ends_well(s)


def case_focus(s, a):
    """The focus is seen, and the cursor stays at it for screen readers: a radio is marked with
    its label, an entry reached shows its text selected (typing replaces it), the cursor is shown
    in an entry and hidden at the start of a button or radio."""
    s.wait("Caption")
    s.send("Down", "Down")
    p = s.wait("(*) 2")
    check(reversed_on(s, "(*) 2").strip() == "(*) 2", "the focus mark does not cover the radio's label", p)
    line = p.splitlines()[row_of(p, "(*) 2")]
    check(cursor(s) == (line.find("(*) 2"), row_of(p, "(*) 2"), False), "the cursor is not at the focused radio %r"
          % (cursor(s),), p)
    s.send("Tab")
    time.sleep(0.3)
    p = s.pane()
    at = p.splitlines()[row_of(p, "< Ok >")].find("< Ok >")
    check(cursor(s) == (at, row_of(p, "< Ok >"), False), "the cursor is not at the start of Ok %r" % (cursor(s),), p)
    s.send("BTab", "Up", "o")
    p = s.wait("Data Entry Window")
    check(reversed_on(s, "Sq Ft:").strip() == "0", "the entry's text is not shown selected when reached", p)
    row = row_of(p, "Sq Ft:")
    s.send("7")
    p = s.wait("7]")
    check(reversed_on(s, "Sq Ft:").strip() == "", "the text stays selected after typing", p)
    end = p.splitlines()[row].find("7]") + 1
    check(cursor(s) == (end, row, True), "the cursor is not shown after the typed text %r" % (cursor(s),), p)
    s.send("Tab")
    p = s.wait("1.75")
    done = p.splitlines()[row_of(p, "[ Done ]")].find("[ Done ]")
    check(cursor(s) == (done, row_of(p, "[ Done ]"), False), "the cursor is not at the start of Done", p)
    s.send("BTab")
    time.sleep(0.3)
    check(reversed_on(s, "Sq Ft:").strip() == "7", "the entry's text is not selected when reached again", s.pane())
    s.keep("entry-selected", a.captures)
    s.send("BSpace")
    p = s.wait("7]", gone=True)
    check(entry_beside(p, "Sq Ft:") == "", "one Backspace did not wipe the selected text", p)
    close_both(s)


def mouse(s, column, row, hand):
    """The pointer as the terminal reports it in SGR form: press, drag (button held) or release."""
    report = "\x1b[<%d;%d;%d%s" % (32 if hand == "drag" else 0, column + 1, row + 1, "m" if hand == "release" else "M")
    s.tmux("send-keys", "-t", "main", "-H", *["%02x" % ord(ch) for ch in report])
    time.sleep(0.1)


def case_mouse(s, a):
    """SGR reports with button-motion tracking: the window follows a drag of its title bar, and
    a button acts on its release over it."""
    p = s.wait("Caption")
    flags = s.tmux("display", "-p", "-t", "main", "#{mouse_sgr_flag} #{mouse_button_flag}").split()
    check(flags == ["1", "1"], "the SGR and button-motion reports are not on: %r" % flags, p)
    column, row = caption_column(p), row_of(p, "Caption")
    mouse(s, column, row, "press")
    mouse(s, column + 4, row, "drag")
    p = wait_caption_at(s, column + 4)
    check(caption_column(p) == column + 4, "the window does not follow the drag", p)
    mouse(s, column + 6, row, "release")
    p = wait_caption_at(s, column + 6)
    check(caption_column(p) == column + 6, "the window did not end where the drag was released", p)
    cancel = p.splitlines()[row_of(p, "[ Cancel ]")].find("[ Cancel ]") + 2
    mouse(s, cancel, row_of(p, "[ Cancel ]"), "press")
    check("Caption" in s.pane(), "Cancel acted on the press")
    mouse(s, cancel, row_of(p, "[ Cancel ]"), "release")
    ends_well(s)


def case_narrow(s, a):
    """The windows need 67x21, not a fixed 80x24: at 79x24 the program is used; the "too small"
    message wraps to a narrow terminal and reads whole."""
    p = s.wait("Caption")
    check("too small" not in p and "[ Cancel ]" in p, "the main window is not shown at 79x24", p)
    s.send("Down", "Down", "Down", "o")
    s.wait("Data Entry Window")
    s.send("3", "Tab")
    p = s.wait("336.00")
    check(entry_beside(p, "Fee:") == "336.00", "the data window is not usable at 79x24", p)
    s.keep("data-window-79x24", a.captures)
    s.tmux("resize-window", "-t", "main", "-x", "40", "-y", "10")
    p = s.wait("too small")
    text = " ".join(line.strip() for line in p.splitlines() if line.strip())
    check("The terminal is too small: 40x10. brindleworth needs at least 67x21; make the terminal larger." == text,
          "the message is not whole at 40x10", p)
    check(all(len(line.rstrip()) <= 40 for line in p.splitlines()), "the message runs past 40 columns", p)
    s.keep("too-small-40x10", a.captures)
    s.tmux("resize-window", "-t", "main", "-x", "67", "-y", "21")
    p = s.wait("too small", gone=True)
    check("Data Entry Window" in p and entry_beside(p, "Fee:") == "336.00", "not redrawn at 67x21", p)
    close_both(s)


def ended_by(s, a, number, send):
    """A quit signal with both windows up: placements saved, the terminal given back, and the
    program ends by that signal (the shell sees 128 + its number)."""
    s.wait("Caption")
    s.send("Down", "o")
    s.wait("Data Entry Window")
    send()
    ends_well(s, 128 + number)
    saved_placements(a)
    s.keep("after-signal", a.captures)


def case_sigterm(s, a):
    ended_by(s, a, signal.SIGTERM, lambda: os.kill(s.pid(), signal.SIGTERM))


def case_sighup(s, a):
    """A hang-up told by a signal while the terminal stays (an SSH drop, as `kill -HUP` sends it)."""
    ended_by(s, a, signal.SIGHUP, lambda: os.kill(s.pid(), signal.SIGHUP))


def case_shortcuts(s, a):
    """Ctrl+W closes the window as Escape does; Ctrl+Q closes both as their close boxes would
    (placements saved), with the focus in the entry, and the terminal comes back as it was."""
    s.wait("Caption")
    s.send("Down", "o")
    s.wait("Data Entry Window")
    s.send("C-w")
    p = s.wait("Data Entry Window", gone=True)
    check("Caption" in p, "the main window closed as well", p)
    s.send("o")
    s.wait("Data Entry Window")
    s.send("4", "C-q")
    ends_well(s)
    saved_placements(a)


def case_sigint(s, a):
    ended_by(s, a, signal.SIGINT, lambda: s.send("C-c"))  # the terminal's SIGINT


def case_sigquit(s, a):
    """Ctrl+\\ gives the terminal back, then takes its usual course: the program ends by SIGQUIT."""
    s.wait("Caption")
    s.send("C-\\")
    ends_well(s, 128 + signal.SIGQUIT)
    s.keep("after-quit", a.captures)


def cpu_seconds(pid):
    """The process's user and system time so far, or None once it has ended (or is a zombie)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except FileNotFoundError:
        return None
    if fields[0] in "ZX":
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def case_hangup(s, a):
    """The pane closed under the program (its terminal hangs up): with SIGHUP ignored (`trap ''
    HUP`, nohup) the hung-up input closes the windows; with SIGHUP as it comes, the signal does.
    Either way the program ends within a second, idle, with both placements saved."""
    s.close()
    code = os.path.join(s.work, "code.txt")
    for run, preamble in enumerate(("trap '' HUP", ""), 2):
        shutil.rmtree(a.env["XDG_CONFIG_HOME"], ignore_errors=True)
        for old in (code, os.path.join(s.work, "pid.txt")):
            if os.path.exists(old):
                os.remove(old)
        h = Session(s.case, s.work, a.command, a.env, run=run, preamble=preamble)
        try:
            h.wait("Caption")
            h.send("Down", "o")
            h.wait("Data Entry Window")
            h.keep("before-hangup-%d" % run, a.captures)
            pid = h.pid()
            start = cpu_seconds(pid)
            h.close()  # the tmux server goes, and with it the pane's terminal
            closed = time.monotonic()
            used = 0.0
            while (now := cpu_seconds(pid)) is not None and time.monotonic() - closed < 3:
                used = now - start
                time.sleep(0.02)
            took = time.monotonic() - closed
            check(now is None, "%r: still running %.1fs after the hang-up, %.2fs of CPU" % (preamble, took, used))
            check(took < 1.0, "%r: ended %.2fs after the hang-up" % (preamble, took))
            check(used < 0.3, "%r: %.2fs of CPU after the hang-up" % (preamble, used))
            print("%r: ended %.3fs after the hang-up, %.3fs of CPU" % (preamble, took, used))
            saved_placements(a)
            if preamble:  # the shell, which ignores the hang-up too, tells how the program ended
                deadline = time.monotonic() + WAIT
                while not os.path.exists(code) and time.monotonic() < deadline:
                    time.sleep(0.05)
                with open(code) as f:
                    check(f.read().strip() == "0", "the program ended by its hung-up input did not end with 0")
        finally:
            h.close()


def case_suspend(s, a):
    """Ctrl+Z under a shell with job control: the terminal is given back with the mouse reports
    off; on continuing (fg) they are on again and the window is drawn again."""
    s.close()
    command = "set -m; %s; echo STOPPED; read line; fg" % shlex.quote(a.program)
    u = Session(s.case, s.work, command, a.env, run=2)
    try:
        u.wait("Caption")
        u.send("C-z")
        p = u.wait("STOPPED")
        check(u.modes() == GIVEN_BACK, "stopped, the terminal is left with " + u.modes(), p)
        u.keep("stopped", a.captures)
        u.send("Enter")
        p = u.wait("Caption")
        flags = u.tmux("display", "-p", "-t", "main", "#{mouse_sgr_flag} #{mouse_button_flag}").split()
        check(flags == ["1", "1"], "continued, the mouse reports are not on again: %r" % flags, p)
        check("[ Cancel ]" in p, "the window is not drawn whole again", p)
        u.keep("continued", a.captures)
        u.send("Escape")
        ends_well(u)
    finally:
        u.close()


def case_early_signals(s, a):
    """A quit signal at any moment of the start, from before the program's first line to its first
    window: every run ends by that signal, with the terminal as it was and no file half-written.
    The program runs on the pane's terminal while the pane's own shell waits."""
    tty = s.tmux("display", "-p", "-t", "main", "#{pane_tty}").strip()
    fd = os.open(tty, os.O_RDWR | os.O_NOCTTY)
    env = dict(a.env)
    for v in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(v, None)
    folder = os.path.join(a.env["XDG_CONFIG_HOME"], "brindleworth")
    try:
        before = termios.tcgetattr(fd)
        failures = []
        for i in range(45):
            number = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)[i % 3]
            delay = (i // 3) * 0.006  # 0 to 84 ms: the start, then the first window up
            p = subprocess.Popen([a.program], stdin=fd, stdout=fd, stderr=subprocess.PIPE, env=env, cwd=s.work)
            time.sleep(delay)
            p.send_signal(number)
            try:
                _, err = p.communicate(timeout=WAIT)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
                raise Failure("%s after %d ms: the program did not end" % (number.name, delay * 1000))
            what = "%s after %d ms" % (number.name, delay * 1000)
            if p.returncode != -number:
                failures.append("%s: ended with %d, not by the signal; %r" % (what, p.returncode, err.decode()))
            if termios.tcgetattr(fd) != before:
                failures.append(what + ": the terminal's settings changed")
                termios.tcsetattr(fd, termios.TCSANOW, before)
            if s.modes() != GIVEN_BACK:
                failures.append(what + ": the terminal is left with " + s.modes())
            stray = [n for n in (os.listdir(folder) if os.path.isdir(folder) else [])
                     if n not in ("brindleworth.ini", "brindleworth.ini.lock")]
            if stray:
                failures.append("%s: stray files %r" % (what, stray))
            if os.path.exists(os.path.join(folder, "brindleworth.ini")):
                try:
                    configparser.ConfigParser(interpolation=None).read(os.path.join(folder, "brindleworth.ini"))
                except configparser.Error as e:
                    failures.append("%s: the settings file is broken: %s" % (what, e))
        check(not failures, "\n".join(failures), s.pane())
    finally:
        os.close(fd)


def crashed(s, a, shown):
    p = s.wait("SHELL-READY")
    check(s.code() != 0, "a crashed program ended with 0", p)
    check(shown not in p, "the program's screen is still up after the crash", p)
    given_back(s)
    s.keep("after-crash", a.captures)


def case_too_small_start(s, a):
    """A first start in a terminal too small for the window, then Ctrl+C: the window was never
    drawn, so no placement is saved for it and the next start places it afresh."""
    s.wait("too small")
    s.send("C-c")
    ends_well(s, 128 + signal.SIGINT)
    path = os.path.join(a.env["XDG_CONFIG_HOME"], "brindleworth", "brindleworth.ini")
    settings = open(path).read() if os.path.exists(path) else ""
    check("XPos" not in settings and "YPos" not in settings, "a placement was saved:\n" + settings)


def case_crash(s, a):
    """A crash (SIGSEGV) still gives the terminal back: the program ends by the signal, the shell works."""
    s.wait("Caption")
    s.send("Down", "o")
    s.wait("Data Entry Window")
    os.kill(s.pid(), signal.SIGSEGV)
    crashed(s, a, "Data Entry Window")


def case_overflow(s, a):
    """A stack overflow, which leaves the crash handler no stack of its own, gives it back too."""
    s.wait("Press a key to overflow")
    s.send("Enter")
    crashed(s, a, "Press a key to overflow")


def case_halt(s, a):
    s.wait("Press a key to end")
    s.send("Enter")
    p = s.wait("SHELL-READY")
    check("a fatal message, printed after the terminal is given back" in p, "the fatal text is not on the shell's screen", p)
    check(s.code() == 4, "the fatal exit code is not 4", p)
    before, after = s.stty()
    check(before == after, "the terminal's settings changed:\n%s\n---\n%s" % (before, after))
    s.keep("after-halt", a.captures)


def case_ascii(s, a):
    p = s.wait("Caption")
    check("+-" in p and "\u250c" not in p and "\u2500" not in p, "not ASCII outside a UTF-8 locale", p)
    s.keep("ascii", a.captures)
    s.send("Down", "o")
    p = s.wait("Data Entry Window")
    check("\u2500" not in p, "not ASCII outside a UTF-8 locale", p)
    shadowed(s, p)
    s.keep("ascii-data-window", a.captures)
    close_both(s)


def case_no_colour(s, a):
    s.wait("Caption")
    s.send("Down", "o")
    shadowed(s, s.wait("Data Entry Window"))  # the shadow adds no colour either
    p = s.pane(escapes=True)
    # Colour settings in the pane's rendition changes; 39 and 49 (the terminal's own colours) are none.
    colours = [m for m in re.findall(r"\x1b\[([0-9;]*)m", p)
               if any(x.isdigit() and (30 <= int(x) <= 38 or 40 <= int(x) <= 48 or 90 <= int(x) <= 107)
                      for x in m.split(";"))]
    check(not colours, "colours under NO_COLOR: %r" % colours[:5], p)
    check("\x1b[7m" in p or ";7m" in p or "\x1b[1m" in p, "no attributes at all", p)
    close_both(s)


def case_choice(s, a):
    """Without a terminal: the one-line messages; with a display platform: the Qt screen, loaded, and
    no curses."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["XDG_CONFIG_HOME"] = a.env["XDG_CONFIG_HOME"]
    for args, says in (([], ("no display", "no terminal")), (["--screen=terminal"], ("no terminal",))):
        r = subprocess.run([a.program] + args, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=20)
        lines = r.stderr.splitlines()
        check(r.returncode == 2 and len(lines) == 1 and all(w in lines[0] for w in says),
              "%s: code %d, stderr %r" % (args, r.returncode, r.stderr))
    env["QT_QPA_PLATFORM"] = "offscreen"
    p = subprocess.Popen([a.program], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    try:
        deadline = time.time() + WAIT
        loaded = False
        while time.time() < deadline and not loaded and p.poll() is None:
            with open("/proc/%d/maps" % p.pid) as f:
                maps = f.read()
            loaded = "libQt6Widgets" in maps
            time.sleep(0.05)
        check(loaded, "the desktop screen did not load with a display platform set")
        check("libncurses" not in maps, "curses is loaded on the desktop")
    finally:
        p.kill()
        p.wait()
    # The terminal start loads no Qt (the pane's program, checked while its window is up).
    s.wait("Caption")
    with open(os.path.join(s.work, "pid.txt")) as f:
        pid = int(f.read().strip())
    with open("/proc/%d/maps" % pid) as f:
        check("libQt6" not in f.read(), "Qt is loaded in the terminal")
    s.send("Escape")
    ends_well(s)


def case_unusable_terminals(s, a):
    """Terminals the windows cannot be drawn on, among them every one without cursor addressing:
    one line that says so, exit code 2, nothing drawn, the terminal as it was."""
    s.close()
    terminfo = os.path.join(s.work, "terminfo")
    with open(os.path.join(s.work, "nocup.src"), "w") as f:
        f.write("brw-nocup|screen without cursor addressing,\n\tcup@, use=screen,\n")
    subprocess.run(["tic", "-o", terminfo, os.path.join(s.work, "nocup.src")], check=True, capture_output=True)
    program = shlex.quote(a.program)
    for run, term in enumerate(("TERM=dumb", "TERM=brw-nocup", "TERM=no-such-terminal", "-u TERM"), 2):
        u = Session(s.case, s.work, "env %s TERMINFO=%s %s" % (term, shlex.quote(terminfo), program), a.env, run=run)
        try:
            got = u.code()
            lines = [line for line in u.pane().splitlines() if line.strip()]
            check(got == 2, "%s: exit code %d, not 2" % (term, got), u.pane())
            check(len(lines) == 2 and "cannot drive this terminal" in lines[0] and lines[1] == "SHELL-READY",
                  "%s: not the one line" % term, u.pane())
            given_back(u)
        finally:
            u.close()


def case_c_locale_typing(s, a):
    """Under LANG=C every byte typed reaches the entry: UTF-8 as its character, any other byte as
    one of its own, each shown as "?" where the locale shows nothing beyond ASCII; the entry then
    refuses the text, and a number after it is read as before."""
    s.wait("Caption")
    s.send("Down", "o")
    s.wait("Sq Ft:")
    s.tmux("send-keys", "-t", "main", "-l", "1\u00e92\u00e93")
    p = s.wait("1?2?3")
    check(entry_beside(p, "Sq Ft:") == "1?2?3", "not every typed character reached the entry", p)
    s.send("Tab")
    p = s.wait("is not a number")
    check("! 1?2?3 is not a number" in p, "the refusal does not show the text typed", p)
    s.keep("refused", a.captures)
    s.tmux("send-keys", "-t", "main", "-H", "e9", "37", "e2", "82", "ac")  # Latin-1 é, 7, a UTF-8 euro sign
    p = s.wait("[          ?7?]")
    check(entry_beside(p, "Sq Ft:") == "?7?", "a byte that is not UTF-8 did not reach the entry", p)
    accept_eight_and_end(s, "BSpace", "BSpace", "BSpace", "8", "Tab")


def case_escdelay(s, a):
    """ESCDELAY, as curses programs take it, waited once: Escape and a letter 300 ms apart are Alt
    with the letter where it is 1000 ms, and 600 ms apart Escape, then the letter, where it is 500;
    with it unset or not a number, ours (25 ms): Escape, then the letter."""
    s.close()
    for run, (delay, gap) in enumerate((("1000", 0.3), ("500", 0.6), (None, 0.3), ("soon", 0.3)), 2):
        env = dict(a.env)
        if delay is not None:
            env["ESCDELAY"] = delay
        e = Session(s.case, s.work, a.command, env, run=run)
        try:
            e.wait("Caption")
            e.send("Down")
            e.wait("(*) 1")
            e.send("Escape")
            time.sleep(gap)
            e.send("o")
            if delay == "1000":
                e.wait("Data Entry Window")  # Alt+O: OK
                e.keep("alt-letter", a.captures)
                e.send("Escape")
                e.wait("Data Entry Window", gone=True)
                e.send("Escape")
                ends_well(e)
            else:
                check(e.code() == 0, "%r: Escape did not close the main window" % delay, e.pane())
                e.send("Enter")
                e.wait("GOT:o")  # the letter came after: the shell's
        finally:
            e.close()


CASES = {
    "story": (case_story, "program", {}),
    "refusal": (case_refusal, "program", {}),
    "history": (case_history, "probe", {}),
    "history_80x24": (case_history, "probe", {}),
    "long_history": (case_long_history, "probe long", {}),  # the dialog is wider than the terminal
    "halt": (case_halt, "probe halt", {}),
    "overflow": (case_overflow, "probe overflow", {}),
    "placement": (case_placement, "program", {}),
    "resize": (case_resize, "program", {}),
    "centred_80x24": (case_centred, "program", {}),
    "focus": (case_focus, "program", {}),
    "mouse": (case_mouse, "program", {}),
    "narrow_79x24": (case_narrow, "program", {}),
    "too_small_start": (case_too_small_start, "program", {}),
    "keys_vt100": (case_keys, "program", {"TERM": "vt100"}),
    "keys_linux": (case_keys, "program", {"TERM": "linux"}),
    "sigterm": (case_sigterm, "pid", {}),
    "sighup": (case_sighup, "pid", {}),
    "sigint": (case_sigint, "program", {}),
    "sigquit": (case_sigquit, "program", {}),
    "suspend": (case_suspend, "program", {}),
    "hangup": (case_hangup, "pid", {}),
    "early_signals": (case_early_signals, "idle", {}),
    "unusable_terminals": (case_unusable_terminals, "program", {}),
    "c_locale_typing": (case_c_locale_typing, "program", {"LANG": "C", "LC_ALL": "C"}),
    "escdelay": (case_escdelay, "program", {}),
    "shortcuts": (case_shortcuts, "program", {}),
    "crash": (case_crash, "pid", {}),
    "ascii": (case_ascii, "program", {"LANG": "C", "LC_ALL": "C"}),
    "no_colour": (case_no_colour, "program", {"NO_COLOR": "1"}),
    "choice": (case_choice, "pid", {}),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--captures", required=True)
    a = parser.parse_args()
    run, what, env = CASES[a.case]
    work = workplace(a, "brw-terminal-%s-" % a.case)
    if work is None:
        return 1
    a.env.update(env)
    if what.startswith("probe"):
        a.command = " ".join([shlex.quote(a.probe)] + what.split()[1:])
    elif what == "idle":
        a.command = "sleep 600"  # the pane's shell leaves the terminal to the case
    elif what == "pid":
        a.command = "sh -c 'echo $$ > pid.txt; exec %s'" % a.program.replace("'", "")
    else:
        a.command = shlex.quote(a.program)
    size = re.search(r"_(\d+)x(\d+)$", a.case)
    columns, rows = (int(size.group(1)), int(size.group(2))) if size else (60, 20) if a.case == "too_small_start" else (100, 30)
    return play(a.case, work, a, lambda s: run(s, a), columns, rows)


def workplace(a, prefix):
    """A fresh folder for one case, with the pane's environment in a.env pointing into it; None,
    after saying so, where there is no tmux."""
    if not shutil.which("tmux"):
        print("tmux is not installed (scripts/bootstrap installs it)")
        return None
    work = tempfile.mkdtemp(prefix=prefix)
    a.env = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": "screen", "XDG_CONFIG_HOME": os.path.join(work, "config")}
    return work


def play(case, work, a, run, columns=100, rows=30):
    """Runs one case in a session of its own, then removes its folder: the exit code of the test."""
    s = Session(case, work, a.command, a.env, columns, rows)
    try:
        run(s)
    except Failure as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
