#!/usr/bin/env python3
"""The ledger in a terminal, in tmux as the calculator's family runs: a record inserted with
"add another", changed, a changed form closed with question 38, a search, and a delete confirmed;
and the row selected by a click and the keys being the one Delete removes; Ctrl+Q on a changed
entry; a ledger on a network file system; two copies on one ledger in two panes, with a third
process holding it busy; the delete question closed by Escape, by each quit signal and by the
terminal going away; a note with control characters in the list, and one with wide characters. The panes are kept as
artifacts."""

import argparse
import os
import signal
import sqlite3
import sys
import time
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_family import (Failure, Session, check, cpu_seconds, ends_well, entry_beside, mouse, play,  # noqa: E402
                             reversed_on, row_of, workplace)

FOLLOWS = 1.0  # seconds within which an open list shows the other copy's change
IDLE = 2.0  # seconds of idleness whose processor time is measured
IDLE_CPU = 0.05  # the most processor time either copy may take in them


def database(work):
    return os.path.join(work, "data", "brindleworth-ledger", "ledger.sqlite3")


def notes(work):
    db = sqlite3.connect(database(work))
    try:
        return [r[0] for r in db.execute("SELECT note FROM entries ORDER BY id DESC")]
    finally:
        db.close()


def wait_selected(s, text, message):
    """Waits until the row showing `text` is the one drawn selected (in reverse)."""
    deadline = time.time() + 10
    while text not in (reversed_on(s, text) or ""):
        check(time.time() < deadline, message, s.pane(escapes=True))
        time.sleep(0.05)


def follows(copy, text, gone=False):
    """The copy's pane shows (or stops showing) the text, untouched, within FOLLOWS seconds."""
    start = time.time()
    p = copy.wait(text, gone)
    took = time.time() - start
    # The pane is read every 0.05 s and must look the same twice: that much is the reading's.
    check(took <= FOLLOWS + 0.2, "the other copy's list took %.2f s to follow" % took, p)
    print("followed %r in %.2f s" % (text, took))
    return p


def both_idle(a, b):
    """Copies A and B, each in its pane, take no processor time to speak of while nothing changes."""
    copies = {"A": a.pid(), "B": b.pid()}
    before = {name: cpu_seconds(pid) for name, pid in copies.items()}
    time.sleep(IDLE)
    for name, pid in copies.items():
        used = cpu_seconds(pid) - before[name]
        print("copy %s idle for %.0f s took %.3f s of processor time" % (name, IDLE, used))
        check(used <= IDLE_CPU, "copy %s took %.3f s of processor time idle" % (name, used))


def second_copy(s, a, work):
    """Copy B in a pane of its own beside copy A's (s), both with their list up."""
    there = os.path.join(work, "b")
    os.makedirs(there)
    b = Session(s.case, there, a.command, a.env, run=2)
    try:
        s.wait("Fee Ledger")
        b.wait("Fee Ledger")
    except Failure:
        b.close()
        raise
    return b


def a_adds_and_b_follows(s, b):
    """A adds an entry; B's list shows it without a keystroke."""
    s.send("M-i")
    s.wait("Ledger Entry")
    s.send("2", "Tab", "Hall outlets", "Tab", "M-o")
    s.wait("Record Added")
    follows(b, "Hall outlets")
    s.send("M-n")
    s.wait("Ledger Entry", gone=True)


def case_two_copies(s, a, work):
    """Two copies in two panes: each list follows the other's insert, change and delete without a
    keystroke; a change meets the other's change and recalls its quantity with Ctrl+H; a delete
    finds the ledger held by a third process and asks until it lets go."""
    b = second_copy(s, a, work)
    try:
        a_adds_and_b_follows(s, b)
        # B changes its quantity; A changes the note meanwhile and B's OK meets it.
        b.send("M-c")
        b.wait("Ledger Entry")
        b.send("9", "Tab")
        s.send("M-c")
        s.wait("Ledger Entry")
        s.send("Tab", "customer paid, keep", "Tab", "M-o")
        s.wait("Ledger Entry", gone=True)
        b.send("M-o")
        p = b.wait("Record Was Not Updated")
        check("This record was changed by another station" in p, "the conflict is not told", p)
        b.keep("two-copies-conflict", a.captures)
        b.send("Enter")
        p = b.wait("customer paid, keep")
        check(entry_beside(p, "Quantity:") == "2", "the other copy's row is not shown", p)
        b.send("C-h")  # the quantity has the focus: the one typed comes back
        p = b.wait("2.25")
        check(entry_beside(p, "Quantity:") == "9", "Ctrl+H did not recall the quantity", p)
        b.keep("two-copies-recalled", a.captures)
        b.send("M-o")
        b.wait("Ledger Entry", gone=True)
        follows(s, "2.25")
        # A third process holds the ledger: A's delete asks until it lets go.
        lock = sqlite3.connect(database(work), isolation_level=None)
        lock.execute("BEGIN IMMEDIATE")
        s.send("M-d")
        s.wait("Confirm Delete")
        s.send("M-y")
        p = s.wait("Record Delete Error")
        s.keep("two-copies-busy", a.captures)
        check(notes(work) == ["customer paid, keep"], "the busy delete did something: %r" % notes(work), p)
        lock.execute("ROLLBACK")
        lock.close()
        s.send("M-y")
        s.wait("Record Delete Error", gone=True)
        check(notes(work) == [], "Yes did not delete once the lock was gone: %r" % notes(work))
        follows(b, "customer paid, keep", gone=True)
        # Idle, both watching the ledger, neither takes the processor.
        both_idle(s, b)
        s.send("Escape")
        b.send("Escape")
        ends_well(s)
        ends_well(b)
    finally:
        b.close()


def case_story(s, a, work):
    p = s.wait("Fee Ledger")
    check("Search notes:" in p and "[ Insert ]" in p and "[ New ]" in p and "Quantity" in p,
          "the browse window is not whole", p)
    s.keep("browse-empty", a.captures)
    # Insert, and another.
    s.send("M-i")
    p = s.wait("Ledger Entry")
    check("(*) Sq Ft" in p and entry_beside(p, "Fee:") == "0.00", "a new record is not set up", p)
    s.send("4", "Tab")
    p = s.wait("1.00")
    s.send("Kitchen wall", "Tab")
    s.keep("entry-filled", a.captures)
    s.send("M-o")
    p = s.wait("Record Added")
    check("< Yes >" in p and "[ No ]" in p and "This record has been added" in p, "question 3 is not shown whole", p)
    s.keep("record-added", a.captures)
    s.send("M-y")
    p = s.wait("Record Added", gone=True)
    check(entry_beside(p, "Note:") == "", "another record is not set up", p)
    s.send("2", "Tab", "Hall", "Tab", "M-o")
    s.wait("Record Added")
    s.send("M-n")
    p = s.wait("Ledger Entry", gone=True)
    wait_selected(s, "Hall", "the list is not on the new record")
    check(row_of(p, "Hall") < row_of(p, "Kitchen wall"), "the newest is not first", p)
    s.keep("browse-two", a.captures)
    # A changed form closed: question 38, answered No, leaves the record as it was.
    s.send("M-c")
    s.wait("Ledger Entry")
    s.send("Tab", "Hallway", "Escape")  # what was typed, not yet left, is read before the close asks
    p = s.wait("Save Record")
    check("Do you want to save the changes to this record?" in p, "question 38 is not shown", p)
    s.keep("save-record", a.captures)
    s.send("M-n")
    p = s.wait("Ledger Entry", gone=True)
    check(notes(work) == ["Hall", "Kitchen wall"], "No saved the change: %r" % notes(work), p)
    # The search narrows the list by note.
    s.send("M-s", "kitchen", "Tab")
    p = s.wait("Hall", gone=True)
    check("Kitchen wall" in p, "the search lost its match", p)
    s.keep("search", a.captures)
    # Delete the one shown: Escape on the question deletes nothing; then confirmed.
    s.send("M-d")
    p = s.wait("Confirm Delete")
    s.keep("confirm-delete", a.captures)
    s.send("Escape")
    p = s.wait("Confirm Delete", gone=True)
    check(notes(work) == ["Hall", "Kitchen wall"], "Escape on the question deleted: %r" % notes(work), p)
    s.send("M-d")
    s.wait("Confirm Delete")
    s.send("M-y")
    p = s.wait("Kitchen wall", gone=True)
    check(notes(work) == ["Hall"], "the delete did not go through: %r" % notes(work), p)
    s.send("M-s", "", "Tab")  # typing nothing into the whole entry empties it
    s.send("Escape")
    ends_well(s)
    # What it logged is in its own log, not in the folder it was started from.
    with open(os.path.join(work, "state", "brindleworth-ledger", "brindleworth-ledger.log")) as f:
        check("This record has been added" in f.read(), "the question is not in the ledger's log")
    check(not os.path.exists(os.path.join(work, "QOXError.Log")), "the ledger logged into its working folder")


def add_kitchen_wall(s):
    """One record, "Kitchen wall", added on a fresh ledger; the browse window is back."""
    s.wait("Fee Ledger")
    s.send("M-i")
    s.wait("Ledger Entry")
    s.send("4", "Tab", "Kitchen wall", "Tab", "M-o")
    s.wait("Record Added")
    s.send("M-n")
    s.wait("Ledger Entry", gone=True)


def case_ctrl_q(s, a, work):
    """Ctrl+Q on a changed entry asks "Save Record"; Yes saves it and ends the program."""
    add_kitchen_wall(s)
    s.send("M-c")
    s.wait("Ledger Entry")
    s.send("Tab", "Kitchen, kept", "C-q")
    p = s.wait("Save Record")
    s.keep("ctrl-q-save-record", a.captures)
    s.send("M-y")
    ends_well(s)
    check(notes(work) == ["Kitchen, kept"], "Ctrl+Q and Yes did not save: %r" % notes(work))


def case_network_file_system(s, a, work):
    """A ledger whose folder lies on a network file system (NFS, as statfs tells it) is refused,
    with why, and nothing is made there."""
    p = s.wait("File Access Error")
    # The refusal stands whole above the history, which lists it too.
    rows = [i for i, line in enumerate(p.splitlines()) if "File /" in line]
    check("Press OK to end this application" in p and row_of(p, "could not be opened") < row_of(p, "Message") < rows[-1],
          "the refusal is not shown whole and listed", p)
    s.keep("network-file-system", a.captures)
    s.send("Enter")
    ends_well(s, code=3)
    check(os.listdir(os.path.join(work, "data")) == [], "something was made on the network file system")
    # The message's whole text, as the history holds it, says why.
    with open(os.path.join(work, "state", "brindleworth-ledger", "brindleworth-ledger.log")) as f:
        logged = f.read()
    check("is on a network file system (NFS)" in logged and "keep it on a local disk" in logged,
          "the refusal does not say why: %r" % logged)


def case_delete(s, a, work):
    """Three records; the middle one selected by a click on another row and Up, then deleted."""
    s.wait("Fee Ledger")
    s.send("M-i")
    s.wait("Ledger Entry")
    for note, last in (("Alpha", False), ("Bravo", False), ("Charlie", True)):
        s.send("1", "Tab", note, "Tab", "M-o")
        s.wait("Record Added")
        s.send("M-n" if last else "M-y")
        s.wait("Record Added", gone=True)
    p = s.wait("Ledger Entry", gone=True)
    check(row_of(p, "Charlie") < row_of(p, "Bravo") < row_of(p, "Alpha"), "the newest is not first", p)
    mouse(s, p.splitlines()[row_of(p, "Alpha")].index("Alpha"), row_of(p, "Alpha"), "press")
    mouse(s, p.splitlines()[row_of(p, "Alpha")].index("Alpha"), row_of(p, "Alpha"), "release")
    wait_selected(s, "Alpha", "the row clicked is not selected")
    s.send("Up")
    wait_selected(s, "Bravo", "Up did not select the row above")
    check("Alpha" not in (reversed_on(s, "Alpha") or ""), "two rows are selected", s.pane(escapes=True))
    s.keep("selected", a.captures)
    s.send("M-d")
    s.wait("Confirm Delete")
    s.send("M-y")
    p = s.wait("Bravo", gone=True)
    check(notes(work) == ["Charlie", "Alpha"], "not the selected row was deleted: %r" % notes(work), p)
    wait_selected(s, "Alpha", "the list is not on the row after the one deleted")
    s.keep("deleted", a.captures)
    s.send("Enter")  # on a row: Change
    p = s.wait("Ledger Entry")
    check(entry_beside(p, "Note:") == "Alpha", "Enter did not change the selected row", p)
    s.send("Escape")
    s.wait("Ledger Entry", gone=True)
    s.send("Escape")
    ends_well(s)


def ask_to_delete(s):
    """One record added, and "Confirm Delete" open on it."""
    add_kitchen_wall(s)
    s.send("M-d")
    s.wait("Confirm Delete")


def case_quit(s, a, work, number):
    """A quit by signal while "Confirm Delete" is open answers No: the record stays, and the
    program ends by that signal."""
    ask_to_delete(s)
    os.kill(s.pid(), number)
    ends_well(s, 128 + number)
    check(notes(work) == ["Kitchen wall"], "the quit deleted the record: %r" % notes(work))


def case_hangup(s, a, work):
    """The terminal gone while "Confirm Delete" is open (its tmux server ended): the question
    answers No, the record stays, and the program ends."""
    ask_to_delete(s)
    pid = s.pid()
    s.close()
    deadline = time.time() + 10
    while time.time() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            break
        time.sleep(0.05)
    else:
        check(False, "the program did not end with its terminal")
    check(notes(work) == ["Kitchen wall"], "the hang-up deleted the record: %r" % notes(work))


def case_erase_is_ctrl_h(s, a, work):
    """Where the terminal's erase character is Ctrl+H, Ctrl+H is Backspace and erases, as typed."""
    s.wait("Fee Ledger")
    s.send("Escape")
    ends_well(s)
    there = os.path.join(work, "h")
    os.makedirs(there)
    h = Session(s.case, there, a.command, a.env, run=2, preamble="stty erase '^H'")
    try:
        h.wait("Fee Ledger")
        h.send("M-s", "abc")
        h.wait("abc")
        h.send("C-h")
        p = h.wait("abc", gone=True)
        check(entry_beside(p, "Search notes:") == "ab", "Ctrl+H did not erase as Backspace", p)
        h.send("Escape")
        ends_well(h)
    finally:
        h.close()


def case_unwritable_log(s, a, work):
    """A log that cannot be written is reported on stderr once the terminal is given back, not
    over the windows while they are shown."""
    s.wait("Fee Ledger")
    s.send("M-i")
    s.wait("Ledger Entry")
    s.send("4", "Tab", "Porch", "Tab", "M-o")
    p = s.wait("Record Added")
    # Written on the terminal, the report's words stand where the windows leave them.
    check(not any(w in p for w in ("Unable", "error log", "Not Found")), "the log's failure is written over the windows",
          p)
    s.send("M-n")
    s.wait("Ledger Entry", gone=True)
    s.send("Escape")
    p = s.wait("SHELL-READY")
    check("Unable to Open error log" in p, "the log's failure is not reported after the end", p)
    ends_well(s)


def case_too_small(s, a, work):
    """The note on a terminal too small names the program that runs, and the size it needs."""
    p = s.wait("too small")
    text = " ".join(line.strip() for line in p.splitlines() if line.strip())
    check("The terminal is too small: 70x20. brindleworth-ledger needs at least 80x24; make the terminal larger."
          == text, "not the ledger's note", p)
    s.keep("too-small", a.captures)
    s.tmux("resize-window", "-t", "main", "-x", "100", "-y", "30")
    s.wait("Fee Ledger")
    s.send("Escape")
    ends_well(s)


def case_controls(s, a, work):
    """A note that another program stored with a tab and an escape in it: the list shows each
    where it stands, and its border stays whole."""
    add_kitchen_wall(s)
    db = sqlite3.connect(database(work))
    try:
        db.execute("UPDATE entries SET note = ? WHERE note = 'Kitchen wall'", ("tab\there, escape\x1b]0;x",))
        db.commit()
    finally:
        db.close()
    s.send("M-s", "here", "Tab")  # the search reads the list again
    p = s.wait("\u2409here")
    s.keep("controls", a.captures)
    lines = p.splitlines()
    row, header = lines[row_of(p, "\u2409here")], lines[row_of(p, "Quantity")]
    check("escape\u241b]0;x" in row, "the escape is not shown where it stands", p)
    check(len(row) == len(header) and row.rstrip()[-1] == header.rstrip()[-1],
          "the list's border is not whole on the row", p)
    s.send("M-s", "", "Tab")
    s.send("Escape")
    ends_well(s)


WIDE_NOTE = "\u6f22\u5b57 \U0001F600 wall"  # two CJK characters and an emoji: two cells each


def cells(line):
    """The cells a line of the pane takes on the terminal."""
    return sum(2 if unicodedata.east_asian_width(ch) in "WF" else 0 if unicodedata.combining(ch) else 1 for ch in line)


def case_wide(s, a, work):
    """A note typed with wide characters: saved as typed, and in the list each takes two cells, so
    that the row's border stays in its column."""
    s.wait("Fee Ledger")
    s.send("M-i")
    s.wait("Ledger Entry")
    s.send("4", "Tab")
    s.tmux("send-keys", "-t", "main", "-l", WIDE_NOTE)
    p = s.wait(WIDE_NOTE)
    check(entry_beside(p, "Note:") == WIDE_NOTE, "the entry does not show the note whole", p)
    s.send("Tab", "M-o")
    s.wait("Record Added")
    s.send("M-n")
    s.wait("Ledger Entry", gone=True)
    p = s.wait(WIDE_NOTE)
    s.keep("wide", a.captures)
    check(notes(work) == [WIDE_NOTE], "the note was not saved as typed: %r" % notes(work), p)
    lines = p.splitlines()
    row, header = lines[row_of(p, WIDE_NOTE)], lines[row_of(p, "Quantity")]
    check(cells(row) == cells(header) and row.rstrip()[-1] == header.rstrip()[-1],
          "the list's border is not in its column on the row", p)
    s.send("Escape")
    ends_well(s)


CASES = {"story": (case_story, 100, 30), "delete": (case_delete, 100, 30), "ctrl_q": (case_ctrl_q, 100, 30),
         "network_file_system": (case_network_file_system, 100, 30), "two_copies": (case_two_copies, 100, 30),
         "erase_is_ctrl_h": (case_erase_is_ctrl_h, 100, 30), "too_small": (case_too_small, 70, 20),
         "sigterm": (lambda s, a, work: case_quit(s, a, work, signal.SIGTERM), 100, 30),
         "sighup": (lambda s, a, work: case_quit(s, a, work, signal.SIGHUP), 100, 30),
         "sigint": (lambda s, a, work: case_quit(s, a, work, signal.SIGINT), 100, 30),
         "hangup": (case_hangup, 100, 30), "controls": (case_controls, 100, 30),
         "unwritable_log": (case_unwritable_log, 100, 30), "wide": (case_wide, 100, 30)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--program", required=True)
    parser.add_argument("--captures", required=True)
    parser.add_argument("--statfs-overlay", required=True)
    a = parser.parse_args()
    work = workplace(a, "brw-ledger-terminal-")
    if work is None:
        return 1
    a.env["XDG_DATA_HOME"] = os.path.join(work, "data")
    a.env["XDG_STATE_HOME"] = os.path.join(work, "state")
    if a.case == "unwritable_log":
        open(a.env["XDG_STATE_HOME"], "w").close()  # a file where the log's folder would be made
    if a.case == "network_file_system":
        os.mkdir(os.path.join(work, "data"))
        # The data folder's file system reads as NFS; a sanitizer's runtime lets the overlay come first.
        a.env.update(LD_PRELOAD=a.statfs_overlay, BRW_STATFS_OVERLAY_DIR=a.env["XDG_DATA_HOME"],
                     BRW_STATFS_OVERLAY_TYPE="0x6969", ASAN_OPTIONS="verify_asan_link_order=0")
    # Started through a shell that leaves the program's process id for the idle measure.
    a.command = "sh -c 'echo $$ > pid.txt; exec %s'" % a.program.replace("'", "")
    run, columns, rows = CASES[a.case]
    return play("ledger-" + a.case, work, a, lambda s: run(s, a, work), columns, rows)


if __name__ == "__main__":
    sys.exit(main())
