#!/usr/bin/env python3
"""The ledger in a terminal, in tmux as the calculator's family runs: a record inserted with
"add another", changed, a changed form closed with question 38, a search, and a delete confirmed;
and the row selected by a click and the keys being the one Delete removes; Ctrl+Q on a changed
entry; a ledger on a network file system; a note with control characters in the list. The panes
are kept as artifacts."""

import argparse
import os
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_family import (check, ends_well, entry_beside, mouse, play, reversed_on, row_of,  # noqa: E402
                             workplace)


def notes(work):
    db = sqlite3.connect(os.path.join(work, "data", "brindleworth", "ledger.sqlite3"))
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
    # What it logged is in its own log, not in the folder it was started from.
    with open(os.path.join(work, "state", "brindleworth", "ledger.log")) as f:
        check("This record has been added" in f.read(), "the question is not in the ledger's log")
    check(not os.path.exists(os.path.join(work, "QOXError.Log")), "the ledger logged into its working folder")


def add_one(s, quantity, note):
    """From the list: inserts one record, No to another, and waits for the list again."""
    s.wait("Fee Ledger")
    s.send("M-i")
    s.wait("Ledger Entry")
    s.send(quantity, "Tab", note, "Tab", "M-o")
    s.wait("Record Added")
    s.send("M-n")
    s.wait("Ledger Entry", gone=True)


def case_ctrl_q(s, a, work):
    """Ctrl+Q on a changed entry asks "Save Record"; Yes saves it and ends the program."""
    add_one(s, "4", "Kitchen wall")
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
    check("(!)   File /" in p, "the refusal is not listed", p)
    s.keep("network-file-system", a.captures)
    s.send("Enter")
    ends_well(s, code=3)
    check(os.listdir(os.path.join(work, "data")) == [], "something was made on the network file system")
    # The message's whole text, as the history holds it, says why.
    with open(os.path.join(work, "state", "brindleworth", "ledger.log")) as f:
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


def case_controls(s, a, work):
    """A note that another program stored with a tab and an escape in it: the list shows each
    where it stands, and its border stays whole."""
    add_one(s, "4", "marker")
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
    cases = {"story": case_story, "delete": case_delete, "ctrl_q": case_ctrl_q,
             "network_file_system": case_network_file_system, "controls": case_controls}
    parser.add_argument("case", choices=sorted(cases))
    parser.add_argument("--program", required=True)
    parser.add_argument("--captures", required=True)
    parser.add_argument("--statfs-overlay", required=True)
    a = parser.parse_args()
    work = workplace(a, "brw-ledger-terminal-")
    if work is None:
        return 1
    a.env["XDG_DATA_HOME"] = os.path.join(work, "data")
    a.env["XDG_STATE_HOME"] = os.path.join(work, "state")
    if a.case == "network_file_system":
        os.mkdir(os.path.join(work, "data"))
        # The data folder's file system reads as NFS; a sanitizer's runtime lets the overlay come first.
        a.env.update(LD_PRELOAD=a.statfs_overlay, BRW_STATFS_OVERLAY_DIR=a.env["XDG_DATA_HOME"],
                     BRW_STATFS_OVERLAY_TYPE="0x6969", ASAN_OPTIONS="verify_asan_link_order=0")
    a.command = a.program
    return play("ledger-" + a.case, work, a, lambda s: cases[a.case](s, a, work))


if __name__ == "__main__":
    sys.exit(main())
