#!/usr/bin/env python3
"""The ledger in a terminal, in tmux as the calculator's family runs: a record inserted with
"add another", changed, a changed form closed with question 38, a search, and a delete confirmed.
The panes are kept as artifacts."""

import argparse
import os
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_family import check, ends_well, entry_beside, play, row_of, workplace  # noqa: E402


def notes(work):
    db = sqlite3.connect(os.path.join(work, "data", "brindleworth", "ledger.sqlite3"))
    try:
        return [r[0] for r in db.execute("SELECT note FROM entries ORDER BY id DESC")]
    finally:
        db.close()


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
    check(row_of(p, "> ") >= 0 and "Hall" in p.splitlines()[row_of(p, "> ")], "the list is not on the new record", p)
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
    # Delete the one shown, confirmed.
    s.send("M-d")
    p = s.wait("Confirm Delete")
    s.keep("confirm-delete", a.captures)
    s.send("M-y")
    p = s.wait("Kitchen wall", gone=True)
    check(notes(work) == ["Hall"], "the delete did not go through: %r" % notes(work), p)
    s.send("M-s", "", "Tab")  # typing nothing into the whole entry empties it
    s.send("Escape")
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


CASES = {"story": (case_story, 100, 30), "too_small": (case_too_small, 70, 20)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--program", required=True)
    parser.add_argument("--captures", required=True)
    a = parser.parse_args()
    work = workplace(a, "brw-ledger-terminal-")
    if work is None:
        return 1
    a.env["XDG_DATA_HOME"] = os.path.join(work, "data")
    a.command = a.program
    run, columns, rows = CASES[a.case]
    return play("ledger-" + a.case, work, a, lambda s: run(s, a, work), columns, rows)


if __name__ == "__main__":
    sys.exit(main())
