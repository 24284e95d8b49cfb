#!/usr/bin/env python3
"""The ledger as people meet it on a desktop: the built brindleworth-ledger on its own Xvfb under
openbox, driven with xdotool; the delete question closed without a button, by a signal, and read
aloud by Orca; a ledger of 1,000,005 records from its end back. Usage: ledger_desktop_test.py
BINARY SCREENSHOT_DIR LAUNCHER [story|delete|long] (LAUNCHER: the ledger's built .desktop file)"""
import configparser
import os
import signal
import sqlite3
import sys
import tempfile

from desktop import Desktop, Program, Reader, until, window_class

BROWSE, ENTRY = "Fee Ledger", "Ledger Entry"


def notes(config):
    db = sqlite3.connect(os.path.join(config, ".local", "share", "brindleworth-ledger", "ledger.sqlite3"))
    try:
        return [r[0] for r in db.execute("SELECT note FROM entries ORDER BY id DESC")]
    finally:
        db.close()


def answer(d, caption, key):
    d.wait_window(caption)
    d.shot("ledger-" + caption.lower().replace(" ", "-"))
    d.key(key)
    d.wait_gone(caption)


QUESTION = "This record has been added to the file. Do you want to add another record?"
# What a reader hears of the message dialog: the question whole, the history list as a table
# with no name, its columns and the message, and the buttons by their labels.
HEARD = [("image", ""), ("label", QUESTION), ("table", ""), ("table column header", "Message"),
         ("table column header", "Category"), ("table cell", QUESTION), ("push button", "Yes"), ("push button", "No")]


def activate(d, w):
    """Makes the window the active one before keys go to it: after a window closes, the window
    manager may hand the focus back later than the next key comes on a loaded machine."""
    d.x("xdotool", "windowactivate", "--sync", w)


def start(d, binary, config, launcher):
    """The ledger with a reader beside it, its browse window active: the program, the reader and
    the window. Its own face to the desktop first: the window class its launcher names (not the
    calculator's), the same name to a reader, and its icon."""
    entry = configparser.ConfigParser(interpolation=None)
    entry.read(launcher, encoding="utf-8")
    wm_class = entry["Desktop Entry"]["StartupWMClass"]
    assert wm_class != "brindleworth", "the ledger's launcher names the calculator's class"
    d.start_accessibility()
    p = Program(d, binary, config)
    r = Reader(p)
    browse = d.wait_window(BROWSE)
    assert window_class(d, browse) == wm_class, window_class(d, browse)
    assert r.application_name() == wm_class, r.application_name()
    assert ("16", "16") in d.icon_sizes(browse), "the window manager gets the ledger's icon"
    activate(d, browse)
    return p, r, browse


def story(d, binary, config, launcher):
    """Insert with another, a changed form closed and not saved, a delete confirmed; Ctrl+Q on a
    changed entry, saved."""
    p, r, browse = start(d, binary, config, launcher)
    d.shot("ledger-browse-empty")
    d.key("alt+i")
    entry = d.wait_window(ENTRY)
    d.type("4")  # the form opens on the quantity
    d.key("Tab")
    d.type("Kitchen wall")
    d.shot("ledger-entry-filled")
    d.key("Return")  # leaves the note and presses OK, the default button
    d.wait_window("Record Added")
    dialog = r.window("Record Added")
    r.hears(dialog, HEARD)
    # An alert holding its question, as a stock message box is, so that a reader says it.
    assert dialog.getRoleName() == "alert", dialog.getRoleName()
    answer(d, "Record Added", "alt+y")
    activate(d, entry)
    d.type("2")
    d.key("Tab")
    d.type("Hall")
    d.key("Return")
    answer(d, "Record Added", "alt+n")
    d.wait_gone(ENTRY)
    activate(d, browse)
    d.shot("ledger-browse-two")
    assert notes(config) == ["Hall", "Kitchen wall"], notes(config)
    d.key("alt+c")
    d.wait_window(ENTRY)
    d.key("Tab")
    d.type("Hallway")
    d.key("Tab", "Escape")
    answer(d, "Save Record", "alt+n")
    d.wait_gone(ENTRY)
    assert notes(config) == ["Hall", "Kitchen wall"], notes(config)
    # Escape on the question, or its window closed by the window manager, deletes nothing.
    activate(d, browse)
    d.key("alt+d")
    answer(d, "Confirm Delete", "Escape")
    assert notes(config) == ["Hall", "Kitchen wall"], notes(config)
    # Its window destroyed while the program is busy (stopped here, as a loaded machine may hold
    # it): the window manager gives the browse window the keyboard at once, and Alt+D typed there
    # before the program has seen the close asks again, as soon as it runs.
    activate(d, browse)
    d.key("alt+d")
    question = d.wait_window("Confirm Delete")
    with p.stopped():
        d.x("xdotool", "windowclose", question)
        d.wait_gone("Confirm Delete")
        activate(d, browse)
        d.key("alt+d")
    answer(d, "Confirm Delete", "alt+y")
    assert notes(config) == ["Kitchen wall"], notes(config)
    activate(d, browse)
    d.key("Escape")
    assert p.exit_code() == 0
    # Started again: Ctrl+Q on a changed entry asks to save it, and Yes saves it and ends the program.
    p = Program(d, binary, config)
    browse = d.wait_window(BROWSE)
    activate(d, browse)
    d.key("alt+c")
    entry = d.wait_window(ENTRY)
    activate(d, entry)
    d.key("Tab")
    d.type("Kitchen, kept")
    d.key("ctrl+q")
    answer(d, "Save Record", "alt+y")
    assert p.exit_code() == 0
    assert notes(config) == ["Kitchen, kept"], notes(config)


def quit_while_asked(d, binary, config):
    """SIGTERM while "Confirm Delete" is open answers No: the record stays, and the program ends by
    the signal."""
    kept = notes(config)
    p = Program(d, binary, config)
    activate(d, d.wait_window(BROWSE))
    d.key("alt+d")
    d.wait_window("Confirm Delete")
    p.signal(signal.SIGTERM)
    assert p.exit_code() == -signal.SIGTERM
    assert kept and notes(config) == kept, notes(config)


def read_aloud(d, binary, config, home):
    """With Orca running, the question is said as it opens: the alert's title, then the question,
    then the button in focus, as for a stock message box."""
    d.start_reader(home)
    kept = notes(config)
    p = Program(d, binary, config)
    activate(d, d.wait_window(BROWSE))
    before = len(d.spoken())
    d.key("alt+d")
    d.wait_window("Confirm Delete")
    question = "Are you sure you want to delete the highlighted record?"
    try:
        until("the question said", lambda: question in d.spoken()[before:])
    except AssertionError:
        raise AssertionError("the reader said %r" % d.spoken())
    said = d.spoken()[before:]
    at = said.index(question)
    assert at > 0 and said[at - 1] == "alert Confirm Delete.", said
    d.key("Escape")
    d.wait_gone("Confirm Delete")
    assert kept and notes(config) == kept, notes(config)
    activate(d, d.wait_window(BROWSE))
    d.key("Escape")
    assert p.exit_code() == 0


def selected_notes(r, table):
    """The notes of the rows a reader is told are selected."""
    return [c.name for c in r.nodes(table) if c.getRoleName() == "table cell"
            and c.getState().contains(r.atspi.STATE_SELECTED) and c.name in ("Alpha", "Bravo", "Charlie")]


def click_row(d, r, table, note, clicks=1):
    """Clicks the row by its note's cell, where the reader says it is."""
    cell = next(c for c in r.nodes(table) if c.getRoleName() == "table cell" and c.name == note)
    box = cell.queryComponent().getExtents(r.atspi.DESKTOP_COORDS)
    d.x("xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
        "click", "--repeat", str(clicks), "1")


def wait_selected(r, table, wanted):
    return until(f"{wanted} selected", lambda: selected_notes(r, table) == wanted)


def delete_selected(d, binary, config, launcher):
    """Three records; a click on a row and Up select the middle one, as the reader is told, and
    Delete, Yes removes that one and no other. Enter and a double-click on a row change it; Tab
    leaves the list in one press."""
    p, r, browse = start(d, binary, config, launcher)
    d.key("alt+i")
    entry = d.wait_window(ENTRY)
    for note, again in (("Alpha", "alt+y"), ("Bravo", "alt+y"), ("Charlie", "alt+n")):
        activate(d, entry)
        d.type("1")
        d.key("Tab")
        d.type(note)
        d.key("Return")
        answer(d, "Record Added", again)
    d.wait_gone(ENTRY)
    activate(d, browse)
    table = r.find(r.window(BROWSE), "table", "Saved fees")
    wait_selected(r, table, ["Charlie"])  # the record added last, with the focus back in the list
    click_row(d, r, table, "Alpha")
    wait_selected(r, table, ["Alpha"])
    d.key("Up")
    wait_selected(r, table, ["Bravo"])
    d.shot("ledger-selected")
    d.key("alt+d")
    answer(d, "Confirm Delete", "alt+y")
    assert notes(config) == ["Charlie", "Alpha"], notes(config)
    activate(d, browse)
    wait_selected(r, table, ["Alpha"])  # the row after the one deleted, in the list again
    d.shot("ledger-deleted")
    d.key("Return")  # Enter on a row changes it
    d.wait_window(ENTRY)
    assert r.text(r.find(r.window(ENTRY), "text", "Note:")) == "Alpha"
    d.key("Escape")
    d.wait_gone(ENTRY)
    activate(d, browse)
    click_row(d, r, table, "Charlie", clicks=2)
    d.wait_window(ENTRY)
    assert r.text(r.find(r.window(ENTRY), "text", "Note:")) == "Charlie"
    d.key("Escape")
    d.wait_gone(ENTRY)
    activate(d, browse)
    wait_selected(r, table, ["Charlie"])
    d.key("Tab")
    insert = r.find(r.window(BROWSE), "push button", "Insert")
    until("Insert focused after one Tab", lambda: insert.getState().contains(r.atspi.STATE_FOCUSED))
    d.key("Escape")
    assert p.exit_code() == 0


def shown_notes(r, table, selected=False):
    """The notes of the rows a reader is told of (those in view), or of those it is told are selected."""
    return [c.name for c in r.nodes(table) if c.getRoleName() == "table cell" and c.name.startswith("entry ")
            and (not selected or c.getState().contains(r.atspi.STATE_SELECTED))]


def long_list(d, binary, config, launcher):
    """A ledger of 1,000,005 records: End shows the oldest, selected; the wheel scrolls the rows
    without moving the selection, and Home shows the newest again."""
    p = Program(d, binary, config)  # makes the file
    activate(d, d.wait_window(BROWSE))
    d.key("Escape")
    assert p.exit_code() == 0
    db = sqlite3.connect(os.path.join(config, ".local", "share", "brindleworth-ledger", "ledger.sqlite3"))
    db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000005) "
               "INSERT INTO entries (day, method, quantity, fee, note, version) "
               "SELECT '2026-12-25', 2, 1, '23.75', 'entry ' || i, 1 FROM n")
    db.commit()
    db.close()
    p, r, browse = start(d, binary, config, launcher)
    table = r.find(r.window(BROWSE), "table", "Saved fees")
    until("the newest shown", lambda: "entry 1000005" in shown_notes(r, table))
    click_row(d, r, table, "entry 1000005")
    until("the newest selected", lambda: shown_notes(r, table, selected=True) == ["entry 1000005"])
    d.key("End")
    until("the oldest selected", lambda: shown_notes(r, table, selected=True) == ["entry 1"])
    d.shot("ledger-long-end")
    shown = shown_notes(r, table)
    assert shown[-1] == "entry 1", shown
    cell = next(c for c in r.nodes(table) if c.getRoleName() == "table cell" and c.name == "entry 1")
    box = cell.queryComponent().getExtents(r.atspi.DESKTOP_COORDS)
    d.x("xdotool", "mousemove", str(box.x), str(box.y + box.height // 2), "click", "4", "click", "4")
    until("scrolled up six rows", lambda: shown_notes(r, table)[-1:] == ["entry 7"])
    assert shown_notes(r, table, selected=True) == [], shown_notes(r, table, selected=True)
    d.shot("ledger-long-scrolled")
    d.key("Home")
    until("the newest selected again", lambda: shown_notes(r, table, selected=True) == ["entry 1000005"])
    d.key("Escape")
    assert p.exit_code() == 0


def main():
    binary, shots, launcher = sys.argv[1:4]
    case = sys.argv[4] if len(sys.argv) > 4 else "story"
    d = Desktop(shots)
    try:
        with tempfile.TemporaryDirectory(prefix="brw-ledger-desktop-") as config:
            if case == "story":
                story(d, binary, config, launcher)
                quit_while_asked(d, binary, config)
                with tempfile.TemporaryDirectory(prefix="brw-ledger-reader-") as home:
                    read_aloud(d, binary, config, home)
            elif case == "long":
                long_list(d, binary, config, launcher)
            else:
                delete_selected(d, binary, config, launcher)
    finally:
        d.close()
    print("ledger %s: passed" % case)


if __name__ == "__main__":
    main()
