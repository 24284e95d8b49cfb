#!/usr/bin/env python3
"""Two copies of the ledger in two tmux panes, on one PostgreSQL server of the test's own (started
by run_on_own_server.sh, which names its state file in BRW_OWN_POSTGRES), with a third session
(psql): each list follows the other copy's insert and change without a keystroke, a delete of a
row the third session holds asks until it lets go, both copies are idle while nothing changes;
then the server is stopped at once (pg_ctl stop -m immediate) while an entry is typed: its OK says
which server and what to do, the form keeps what was typed, and once the server is started again
the same OK saves it and the other copy's list shows it. The panes are kept as artifacts."""

import argparse
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "terminal_family"))
from terminal_family import check, ends_well, entry_beside, play, workplace  # noqa: E402
from ledger_family import a_adds_and_b_follows, both_idle, follows, second_copy  # noqa: E402
from own_server import own_server, sql, start_again, stop_at_once  # noqa: E402


def text_of(pane):
    """The pane's words in order, borders and line breaks left out, as a wrapped message reads."""
    return " ".join(re.sub(r"[│┌┐└┘─├┤]", " ", pane).split())


def case_shared(s, a, work, conninfo, folder):
    b = second_copy(s, a, work)
    try:
        a_adds_and_b_follows(s, b)
        # B changes its quantity: A's list shows the new fee.
        b.send("M-c")
        b.wait("Ledger Entry")
        b.send("9", "Tab", "M-o")
        b.wait("Ledger Entry", gone=True)
        follows(s, "2.25")
        # The third session holds the row: A's delete asks until it lets go.
        holder = subprocess.Popen(["psql", "-X", "-q", "-d", conninfo], stdin=subprocess.PIPE, text=True,
                                  stdout=subprocess.DEVNULL)
        holder.stdin.write("BEGIN;\nSELECT 1 FROM entries FOR UPDATE;\n")
        holder.stdin.flush()
        time.sleep(0.5)
        s.send("M-d")
        s.wait("Confirm Delete")
        s.send("M-y")
        p = s.wait("Record Delete Error")
        s.keep("server-busy", a.captures)
        check(sql(conninfo, "SELECT count(*) FROM entries") == "1", "the held row was deleted", p)
        holder.stdin.write("ROLLBACK;\n\\q\n")
        holder.stdin.close()
        holder.wait(10)
        s.send("M-y")
        s.wait("Record Delete Error", gone=True)
        check(sql(conninfo, "SELECT count(*) FROM entries") == "0", "Yes did not delete once let go")
        follows(b, "Hall outlets", gone=True)
        # Idle, both listening to the server, neither takes the processor.
        both_idle(s, b)
        # The server goes away while A's entry is typed.
        s.send("M-i")
        s.wait("Ledger Entry")
        s.send("3", "Tab", "Typed in the outage", "Tab")
        stop_at_once(folder)
        s.send("M-o")
        p = s.wait("Record Insert Error")
        s.keep("server-gone", a.captures)
        told = text_of(p)
        check("the server host=" in told and "try again once the server is back" in told,
              "the message does not say which server and what to do", p)
        check("password" not in told.lower(), "the message speaks of a password", p)
        s.send("Enter")
        p = s.wait("Record Insert Error", gone=True)
        check("Ledger Entry" in p and "Typed in the outage" in p and entry_beside(p, "Quantity:") == "3",
              "the form did not keep what was typed", p)
        start_again(folder)
        s.send("M-o")  # the same OK, once the server is back
        s.wait("Record Added")
        s.keep("server-back", a.captures)
        s.send("M-n")
        s.wait("Ledger Entry", gone=True)
        check(sql(conninfo, "SELECT note FROM entries") == "Typed in the outage", "the entry was not saved")
        b.wait("Typed in the outage")  # B's listening connection is made again too
        s.send("Escape")
        b.send("Escape")
        ends_well(s)
        ends_well(b)
    finally:
        b.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--captures", required=True)
    a = parser.parse_args()
    work = workplace(a, "brw-ledger-server-")
    if work is None:
        return 1
    conninfo, folder = own_server()
    a.env["XDG_DATA_HOME"] = os.path.join(work, "data")
    a.env["XDG_STATE_HOME"] = os.path.join(work, "state")
    settings = os.path.join(a.env["XDG_CONFIG_HOME"], "brindleworth-ledger")
    os.makedirs(settings)
    with open(os.path.join(settings, "brindleworth-ledger.ini"), "w") as f:
        f.write("[Database]\nServer=%s\n" % conninfo)
    a.command = "sh -c 'echo $$ > pid.txt; exec %s'" % a.program.replace("'", "")
    return play("ledger-server", work, a, lambda s: case_shared(s, a, work, conninfo, folder))


if __name__ == "__main__":
    sys.exit(main())
