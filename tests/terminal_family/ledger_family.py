#!/usr/bin/env python3
"""The ledger in a terminal, in tmux as the calculator's family runs: a record inserted with
"add another", changed, a changed form closed with question 38, a search, and a delete confirmed;
a note with control characters in the list. The panes are kept as artifacts."""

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
    s.send("Tab", "Hallway", "Tab", "Escape")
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


def case_controls(s, a, work):
    """A note that another program stored with a tab and an escape in it: the list shows each
    where it stands, and its border stays whole."""
    s.wait("Fee Ledger")
    s.send("M-i")
    s.wait("Ledger Entry")
    s.send("4", "Tab", "marker", "Tab", "M-o")
    s.wait("Record Added")
    s.send("M-n")
    s.wait("Ledger Entry", gone=True)
    db = sqlite3.connect(os.path.join(work, "data", "brindleworth", "ledger.sqlite3"))
    try:
        db.execute("UPDATE entries SET note = ? WHERE note = 'marker'", ("tab\there, escape\x1b]0;x",))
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["story", "controls"])
    parser.add_argument("--program", required=True)
    parser.add_argument("--captures", required=True)
    a = parser.parse_args()
    work = workplace(a, "brw-ledger-terminal-")
    if work is None:
        return 1
    a.env["XDG_DATA_HOME"] = os.path.join(work, "data")
    a.command = a.program
    case = {"story": case_story, "controls": case_controls}[a.case]
    return play("ledger-" + a.case, work, a, lambda s: case(s, a, work))


if __name__ == "__main__":
    sys.exit(main())
