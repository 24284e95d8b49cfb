#!/usr/bin/env python3
"""Two copies of the ledger on one desktop (Xvfb under openbox, xdotool as the hands, AT-SPI as the
eyes), each with --database= the PostgreSQL server of the test's own (run_on_own_server.sh): each
copy's list shows the other's insert and change within a second, untouched, and a change meeting
the other's is told and writes nothing over it; then the server is
stopped at once (pg_ctl stop -m immediate) under an entry typed in a form: the message says which
server and what to do, the form keeps what was typed, and once the server is started again the
same OK saves it and the other copy's list shows it.
Usage: ledger_on_server_desktop.py BINARY SCREENSHOT_DIR"""
import os
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "desktop"))
sys.path.insert(0, os.path.join(here, "..", "terminal_family"))
from desktop import Desktop, Program, Reader, until  # noqa: E402
from ledger_family import FOLLOWS  # noqa: E402
from own_server import own_server, sql, start_again, stop_at_once  # noqa: E402

BROWSE, ENTRY = "Fee Ledger", "Ledger Entry"
READING = 0.3  # seconds the reader may take to read a list through AT-SPI, beyond FOLLOWS


class Copy:
    """One copy of the ledger on the server, with a settings folder of its own and a reader on it."""

    def __init__(self, d, binary, config, conninfo):
        self.d = d
        self.program = Program(d, binary, config, ["--database=" + conninfo])
        self.reader = Reader(self.program)
        self.activate(BROWSE)
        self.table = self.reader.find(self.reader.window(BROWSE), "table", "Saved fees")

    def activate(self, title):
        """Makes the copy's window of that title the active one, before keys go to it."""
        w = self.d.wait_window(title, self.program)
        self.d.x("xdotool", "windowactivate", "--sync", w)
        return w

    def answer(self, caption, key, shot=None):
        self.activate(caption)
        if shot:
            self.d.shot(shot)
        self.d.key(key)
        self.d.wait_gone(caption, self.program)

    def shown(self):
        """What the copy's list shows, cell by cell, as a reader is told."""
        return [c.name for c in self.reader.nodes(self.table) if c.getRoleName() == "table cell"]

    def follows(self, since, note, gone=False):
        """The list shows (or stops showing) the note within FOLLOWS seconds of `since`, untouched."""
        until(f"{note!r} {'gone from' if gone else 'in'} the other copy's list",
              lambda: (note in self.shown()) != gone, timeout=10)
        took = time.monotonic() - since
        print("followed %r in %.2f s" % (note, took))
        assert took <= FOLLOWS + READING, "the other copy's list took %.2f s to follow" % took

    def entry_values(self):
        """(quantity, note) the open entry form shows."""
        form = self.reader.window(ENTRY)
        return tuple(self.reader.text(self.reader.find(form, "text", label)) for label in ("Quantity:", "Note:"))

    def message(self, caption):
        """The text of the copy's message of that caption, as a reader hears it."""
        dialog = self.reader.window(caption)
        return " ".join(n.name for n in self.reader.nodes(dialog) if n.getRoleName() == "label")


def saved(conninfo, query, wanted):
    """Waits until the query on the server gives `wanted`; the moment it did."""
    until(f"{query} to give {wanted!r}", lambda: sql(conninfo, query) == wanted)
    return time.monotonic()


def shared(d, binary, a_config, b_config, conninfo, folder):
    a = Copy(d, binary, a_config, conninfo)
    b = Copy(d, binary, b_config, conninfo)
    # Side by side, as on two desks, so that the screenshots show both lists.
    for copy, at in ((a, (10, 40)), (b, (650, 40))):
        d.drag(copy.activate(BROWSE), at)
    # A inserts an entry: B's list shows it.
    a.activate(BROWSE)
    d.key("alt+i")
    a.activate(ENTRY)
    d.type("4")  # the form opens on the quantity
    d.key("Tab")
    d.type("Hall outlets")
    d.key("Return")
    since = saved(conninfo, "SELECT note FROM entries", "Hall outlets")
    b.follows(since, "Hall outlets")
    a.answer("Record Added", "alt+n")
    d.wait_gone(ENTRY, a.program)
    d.shot("ledger-server-both")
    # B changes the quantity; A changes the note meanwhile.
    b.activate(BROWSE)
    d.key("alt+c")
    b.activate(ENTRY)
    d.type("9")  # over the quantity, which the form opens on
    a.activate(BROWSE)
    d.key("alt+c")
    a.activate(ENTRY)
    d.key("Tab")
    d.type("Hall outlets, moved")
    d.key("Return")
    saved(conninfo, "SELECT note FROM entries", "Hall outlets, moved")
    d.wait_gone(ENTRY, a.program)
    # B's OK does not write over A's note: it is told, and its form shows A's row; Ditto on the
    # quantity brings back what B typed, and its OK then saves both, which A's list shows.
    b.activate(ENTRY)
    d.key("Return")
    b.activate("Record Was Not Updated")
    assert "This record was changed by another station" in b.message("Record Was Not Updated")
    b.answer("Record Was Not Updated", "Return", shot="ledger-server-conflict")
    b.activate(ENTRY)
    assert b.entry_values() == ("4", "Hall outlets, moved"), b.entry_values()
    d.key("alt+d")  # Ditto
    until("the quantity B typed recalled", lambda: b.entry_values()[0] == "9")
    d.key("Return")
    since = saved(conninfo, "SELECT quantity || ' ' || note FROM entries", "9 Hall outlets, moved")
    d.wait_gone(ENTRY, b.program)
    a.follows(since, "2.25")
    until("B's list to show the row as saved", lambda: "2.25" in b.shown() and "Hall outlets, moved" in b.shown())
    # The server goes away while A's entry is typed.
    a.activate(BROWSE)
    d.key("alt+i")
    a.activate(ENTRY)
    d.type("3")
    d.key("Tab")
    d.type("Typed in the outage")
    stop_at_once(folder)
    d.key("Return")
    a.activate("Record Insert Error")
    told = a.message("Record Insert Error")
    assert "the server host=" in told and "try again once the server is back" in told, told
    assert "password" not in told.lower(), told
    a.answer("Record Insert Error", "Return", shot="ledger-server-gone")
    a.activate(ENTRY)
    assert a.entry_values() == ("3", "Typed in the outage"), a.entry_values()
    d.shot("ledger-server-form-kept")
    start_again(folder)
    d.key("Return")  # the same OK, once the server is back
    since = saved(conninfo, "SELECT count(*) FROM entries WHERE note = 'Typed in the outage'", "1")
    a.answer("Record Added", "alt+n", shot="ledger-server-back")
    d.wait_gone(ENTRY, a.program)
    until("B's list to show the entry saved after the restart",
          lambda: "Typed in the outage" in b.shown(), timeout=10)  # its listening connection made again
    print("B showed the entry %.2f s after the save" % (time.monotonic() - since))
    d.shot("ledger-server-followed")
    assert sql(conninfo, "SELECT note FROM entries ORDER BY id") == "Hall outlets, moved\nTyped in the outage"
    for copy in (a, b):
        copy.activate(BROWSE)
        d.key("Escape")
        assert copy.program.exit_code() == 0


def main():
    binary, shots = sys.argv[1:3]
    conninfo, folder = own_server()
    d = Desktop(shots)
    try:
        d.start_accessibility()
        with tempfile.TemporaryDirectory(prefix="brw-ledger-a-") as a_config, \
                tempfile.TemporaryDirectory(prefix="brw-ledger-b-") as b_config:
            shared(d, binary, a_config, b_config, conninfo, folder)
    except BaseException:
        d.shot("ledger-server-failed")  # the screen as the failure left it
        raise
    finally:
        d.close()
    print("ledger on a server, two copies on the desktop: passed")


if __name__ == "__main__":
    main()
