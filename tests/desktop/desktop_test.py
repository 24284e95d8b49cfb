#!/usr/bin/env python3
"""The program as people meet it: the built brindleworth on its own Xvfb under openbox, driven
with xdotool. Usage: desktop_test.py BINARY SCREENSHOT_DIR CASE [WHAT THE CASE NEEDS: a folder, a program]"""
import configparser
import os
import signal
import subprocess
import sys
import tempfile
import time

from desktop import Desktop, Program, Reader, until, window_class

MAIN, DATA = "Caption", "Data Entry Window"
NEAR = 2  # pixels a window may come back off where it was left
# The data entry window's size and the middles of its fee and of each method's entry, in its units.
DATA_UNITS = (260, 145)
FEE = (220, 75)
# The bits of _MOTIF_WM_HINTS that ask for maximizing.
MWM_FUNC_MAXIMIZE, MWM_DECOR_MAXIMIZE = 0x10, 0x40
ENTRY = {1: (117, 75), 2: (128, 76), 3: (126, 75), 4: (117, 74)}


def enter_text(d, how, text):
    """Types the text over the entry's, or pastes it over it."""
    if how == "type":
        d.key("ctrl+a")
        d.type(text)
    else:
        d.paste(text)


def fee(d, data):
    """Clicks the fee (leaving the quantity) and reads it."""
    d.click_units(data, DATA_UNITS, FEE)
    return d.focused_text()


def choose_method(d, method):
    """From the main window's first focus (radio 1): choose the method and press OK."""
    d.wait_window(MAIN)
    d.key("space", *["Down"] * (method - 1), "alt+o")
    return d.wait_window(DATA)


def close_both(d, p, data_key="Escape", main_key="Escape"):
    """Closes the data entry window, then the main window; the program ends with 0."""
    d.key(data_key)
    d.wait_gone(DATA)
    d.key(main_key)
    assert p.exit_code() == 0


def near(a, b):
    return all(abs(p - q) <= NEAR for p, q in zip(a, b))


def case_story(d, binary, config):
    """A method, its tab, a quantity, the fee; Done back to the main window; Cancel ends with 0."""
    p = Program(d, binary, config)
    main = d.wait_window(MAIN)
    assert ("16", "16") in d.icon_sizes(main), "the window manager gets the application's icon"
    data = choose_method(d, 3)
    d.type("3")
    d.key("Return")
    assert d.focused_text() == "3"
    assert fee(d, data) == "336.00"
    d.shot("story-data-window")
    d.key("alt+o")
    d.wait_gone(DATA)
    d.wait_window(MAIN)
    d.key("alt+o")  # the method is still chosen: its tab again, the quantity from 0
    data = d.wait_window(DATA)
    assert fee(d, data) == "0.00"
    d.click_units(data, DATA_UNITS, ENTRY[3])
    d.key("ctrl+a")
    d.type("10")
    assert fee(d, data) == "1,120.00"
    close_both(d, p, "alt+o", "alt+c")


# Method 2 (23.75 a unit). Each row: how the text arrives, the text, what the entry shows after
# Enter ("" when refused: the value before) and the fee then.
TYPED = [
    ("type", "4", "4", "95.00"),
    ("type", "12.5", "", "95.00"),
    ("type", "12,5", "", "95.00"),
    ("type", ",,,1,,,", "", "95.00"),
    ("type", "1,00", "", "95.00"),
    ("type", ",1", "", "95.00"),
    ("type", "1 000", "", "95.00"),
    ("type", "3e2", "", "95.00"),
    ("type", "-", "", "95.00"),
    ("type", "2147483648", "", "95.00"),
    ("type", "1,000", "1,000", "23,750.00"),
    ("paste", "12.5", "", "23,750.00"),
    ("type", "-2", "-2", "-47.50"),
    ("paste", "2,147,483,647", "2,147,483,647", "##########"),  # a fee its field cannot show
    ("paste", " 40 ", "40", "950.00"),  # an accepted value shows as its picture displays it
    ("type", "0012", "12", "285.00"),
    ("type", "+5", "5", "118.75"),
    ("type", "1000000", "1,000,000", "##########"),
]


def case_typed_text(d, binary, config):
    """Everything typed or pasted reaches the core unchanged: read as meant, or visibly refused."""
    p = Program(d, binary, config)
    data = choose_method(d, 2)
    shown = "0"
    failures = []
    for how, text, accepted, expected_fee in TYPED:
        enter_text(d, how, text)
        d.key("Return")
        shown = accepted or shown
        got = d.focused_text()
        if got != shown:
            failures.append(f"{how} {text!r}: the entry shows {got!r}, not {shown!r}")
        if not accepted and text == "12.5":
            d.shot("typed-text-refused")
        got_fee = fee(d, data)
        if got_fee != expected_fee:
            failures.append(f"{how} {text!r}: the fee shows {got_fee!r}, not {expected_fee!r}")
        d.click_units(data, DATA_UNITS, ENTRY[2])
    assert not failures, "\n".join(failures)
    close_both(d, p, "alt+o", "alt+c")


def case_placement(d, binary, config):
    """Both windows come back where they were left, across a reopen and across a restart."""
    p = Program(d, binary, config)
    main = d.wait_window(MAIN)
    d.drag(main, (150, 90))
    left_main = d.frame(main)
    data = choose_method(d, 1)
    d.drag(data, (102, 201))
    left_data = d.frame(data)
    d.key("alt+o")
    d.wait_gone(DATA)
    d.key("alt+o")
    data = d.wait_window(DATA)
    assert near(d.frame(data), left_data), f"reopened at {d.frame(data)}, left at {left_data}"
    close_both(d, p, "alt+o", "alt+c")
    stored = p.settings()
    assert {"Main", "DataWindow"} <= set(stored.sections())
    # A restart, naming the display as Qt's own option does.
    d.env.pop("DISPLAY")
    p = Program(d, binary, config, ["-display", d.display])
    d.env["DISPLAY"] = d.display
    main = d.wait_window(MAIN)
    assert near(d.frame(main), left_main), f"main restarted at {d.frame(main)}, left at {left_main}"
    data = choose_method(d, 1)
    assert near(d.frame(data), left_data), f"data window restarted at {d.frame(data)}, left at {left_data}"
    d.shot("placement-restarted")
    close_both(d, p)


def case_refusal_keeps_place(d, binary, config):
    """A refused entry does not move the window (fresh settings); the reason shows beside it."""
    p = Program(d, binary, config)
    data = choose_method(d, 2)
    before = d.frame(data)
    for text in ("2147483648", "-"):
        d.key("ctrl+a")
        d.type(text)
        d.key("Tab")
        assert d.focused_text() == "0", "the refused entry shows its value again and keeps the focus"
        assert d.frame(data) == before, f"moved from {before} to {d.frame(data)} after refusing {text!r}"
        if text == "-":
            d.shot("refusal-cue")
    d.key("ctrl+a")
    d.type("7")
    d.key("Return")
    assert d.focused_text() == "7"
    d.shot("refusal-cue-gone")
    assert d.frame(data) == before
    close_both(d, p)


def case_tab_moves_on(d, binary, config):
    """Tab after a value shown otherwise once read (grouped, a pasted line end, the first good
    value after a refusal) moves on in one press: what is typed next does not land in the entry."""
    p = Program(d, binary, config)
    data = choose_method(d, 2)
    failures = []
    for steps, shown in (((("type", "1000"),), "1,000"), ((("paste", "250\n"),), "250"),
                         ((("type", "x"), ("type", "5")), "5")):
        for how, text in steps:
            enter_text(d, how, text)
            d.key("Tab")
        d.type("9")  # on Done, which takes no typing
        d.click_units(data, DATA_UNITS, ENTRY[2])
        if (got := d.focused_text()) != shown:
            failures.append(f"{steps}: the entry shows {got!r}, not {shown!r}")
    assert not failures, "\n".join(failures)
    close_both(d, p)


def case_typed_ahead(d, binary, config):
    """Keys typed at once after the press that opens a window, before the window manager gives it
    the keyboard, reach that window in order: nothing typed is lost. Each row: the milliseconds
    between the keys."""
    p = Program(d, binary, config)
    d.wait_window(MAIN)
    d.key("space")
    failures = []
    for delay in ("0", "8", "25"):
        d.x("xdotool", "key", "--delay", delay, "alt+o", "4", "2", "5")  # no wait for the window
        d.wait_window(DATA)
        d.key("Return")
        if (got := d.focused_text()) != "425":
            failures.append(f"{delay} ms apart: the quantity shows {got!r}, not '425'")
        d.key("Escape")
        d.wait_gone(DATA)
    assert not failures, "\n".join(failures)
    d.key("Escape")
    assert p.exit_code() == 0


def case_no_maximize(d, binary, config):
    """Windows of a fixed size ask the window manager for no maximize, as button or as function."""
    p = Program(d, binary, config)
    main = d.wait_window(MAIN)
    data = choose_method(d, 1)
    for title, w in ((MAIN, main), (DATA, data)):
        allowed = d.x("xprop", "-id", w, "_NET_WM_ALLOWED_ACTIONS")
        assert "_NET_WM_ACTION_MOVE" in allowed and "MAXIMIZE" not in allowed, f"{title}: {allowed}"
        hints = d.x("xprop", "-id", w, "_MOTIF_WM_HINTS").partition("=")[2]
        flags, functions, decorations = (int(v, 0) for v in hints.split(",")[:3])
        assert flags & 1 and not functions & MWM_FUNC_MAXIMIZE, f"{title} asks to be maximizable: {hints}"
        assert flags & 2 and not decorations & MWM_DECOR_MAXIMIZE, f"{title} asks for a maximize button: {hints}"
    close_both(d, p)


def case_escape(d, binary, config):
    """Escape does what the close box does, in both windows."""
    p = Program(d, binary, config)
    choose_method(d, 4)
    d.key("Escape")
    d.wait_gone(DATA)
    assert d.window(MAIN), "the main window stays"
    d.key("Escape")
    d.wait_gone(MAIN)
    assert p.exit_code() == 0


def case_shortcuts(d, binary, config):
    """Ctrl+W closes the window as Escape does; Ctrl+Q closes both as their close boxes would, so
    both placements are saved. Each is pressed with the focus in the entry."""
    p = Program(d, binary, config)
    main = d.wait_window(MAIN)
    d.drag(main, (150, 90))
    left_main = d.frame(main)
    choose_method(d, 2)
    d.key("ctrl+w")
    d.wait_gone(DATA)
    assert d.window(MAIN), "the main window stays"
    d.key("alt+o")
    data = d.wait_window(DATA)
    d.drag(data, (300, 260))
    left_data = d.frame(data)
    d.type("5")
    d.key("ctrl+q")
    assert p.exit_code() == 0
    stored = p.settings()
    assert {"Main", "DataWindow"} <= set(stored.sections()), stored.sections()
    p = Program(d, binary, config)
    main = d.wait_window(MAIN)
    assert near(d.frame(main), left_main), f"main back at {d.frame(main)}, left at {left_main}"
    data = choose_method(d, 2)
    assert near(d.frame(data), left_data), f"data window back at {d.frame(data)}, left at {left_data}"
    close_both(d, p, "ctrl+w", "ctrl+w")


def case_signals(d, binary, config):
    """SIGTERM, SIGINT and SIGHUP end the program as closing every window would: placements
    saved; then the program ends by that signal."""
    for number, where in ((signal.SIGTERM, (300, 260)), (signal.SIGINT, (40, 420)), (signal.SIGHUP, (200, 100))):
        p = Program(d, binary, config)
        data = choose_method(d, 2)
        d.drag(data, where)
        left = d.frame(data)
        p.signal(number)
        assert p.exit_code() == -number, f"{number.name}: exit code {p.proc.returncode}"
        stored = p.settings()
        assert stored["DataWindow"]["Maximize"] == "No" and "XPos" in stored["DataWindow"], dict(stored["DataWindow"])
        p = Program(d, binary, config)
        data = choose_method(d, 2)
        assert near(d.frame(data), left), f"after {number.name}: back at {d.frame(data)}, left at {left}"
        close_both(d, p)


def case_early_signals(d, binary, config):
    """A quit signal at any moment of the start, from before the program's first line to its main
    window up: every run ends by that signal, leaving the settings file whole and no stray file."""
    folder = os.path.join(config, "brindleworth")
    failures = []
    for i in range(24):
        number = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)[i % 3]
        delay = (i // 3) * 0.05  # 0 to 350 ms
        p = Program(d, binary, config)
        time.sleep(delay)
        p.signal(number)
        code = p.exit_code()
        what = f"{number.name} after {delay * 1000:.0f} ms"
        if code != -number:
            failures.append(f"{what}: ended with {code}, not by the signal")
        names = os.listdir(folder) if os.path.isdir(folder) else []
        if [n for n in names if n not in ("brindleworth.ini", "brindleworth.ini.lock")]:
            failures.append(f"{what}: stray files {names}")
        if "brindleworth.ini" in names:
            p.settings()  # reads whole, or raises
    assert not failures, "\n".join(failures)


def case_unreachable_position(d, binary, config):
    """A stored position where the window no longer lies wholly on the screen (far off, its title
    bar alone on it, or saved at another scale, so that it grew): the window appears wholly on the
    nearest screen, and the file keeps the stored values."""
    for x, y, scale in (("-5000", "-5000", None), ("100", "330", None), ("640", "380", "2"), ("200", "200", "2")):
        os.makedirs(os.path.join(config, "brindleworth"), exist_ok=True)
        with open(os.path.join(config, "brindleworth", "brindleworth.ini"), "w") as f:
            f.write(f"[Main]\nMaximize=No\nMinimize=No\nXPos={x}\nYPos={y}\n")
        if scale:
            d.env["QT_SCALE_FACTOR"] = scale
        p = Program(d, binary, config)
        d.env.pop("QT_SCALE_FACTOR", None)
        fx, fy, w, h = d.frame(d.wait_window(MAIN))
        # On the screen, but for the frame's border, which is unknown until the window is framed.
        on = fx >= -NEAR and fy >= -NEAR and fx + w <= 1280 + NEAR and fy + h <= 800 + NEAR
        assert on, f"{x},{y} at scale {scale}: {(fx, fy, w, h)}"
        d.shot(f"unreachable-position-{x}")
        d.key("alt+c")
        assert p.exit_code() == 0
        assert (p.settings()["Main"]["XPos"], p.settings()["Main"]["YPos"]) == (x, y)


# What a reader hears in each window: (role, name) pairs it must find, and the unnamed controls
# (a sheet, a line) it must find unnamed.
HEARD = {
    MAIN: [("panel", "Method:"), *[("radio button", n) for n in "1234"], ("push button", "Ok"),
           ("push button", "Cancel")],
    DATA: [("text", "Nbr Outlets:"), ("label", "Nbr Outlets:"), ("text", "Fee:"), ("push button", "Done"),
           *[("page tab", f"Tab{n}") for n in "1234"], ("filler", "Tab2"), ("filler", ""), ("filler", "")],
}
# Method 2 (23.75 a unit), the quantity given as dictation does. Each row: how, its arguments, the
# quantity then, the fee then, and whether a reason is given.
DICTATED = [
    ("set", ("4",), "4", "95.00", False),
    ("insert", (0, "1"), "14", "332.50", False),
    ("set", ("-",), "14", "332.50", True),
    ("set", ("7",), "7", "166.25", False),
]


def case_accessible(d, binary, config):
    """A screen reader hears the main window as a frame, the one over it as a dialog, each control
    by its role and the definition's text, and can set the
    quantity through the accessible text interface: the fee follows once the entry is left, and a
    refusal's reason is the entry's description. The fee is read-only text, and each new fee, as
    each reason, is a notification, which a reader speaks as it appears."""
    d.start_accessibility()
    p = Program(d, binary, config)
    r = Reader(p)
    d.wait_window(MAIN)
    main = r.window(MAIN)
    r.hears(main, HEARD[MAIN])
    choose_method(d, 2)
    data = r.window(DATA)
    r.hears(data, HEARD[DATA])
    assert (main.getRoleName(), data.getRoleName()) == ("frame", "dialog"), "the windows' roles"
    quantity, fee = r.find(data, "text", "Nbr Outlets:"), r.find(data, "text", "Fee:")
    # The fee is read, not typed into: exposed read-only, not editable; the quantity editable.
    for node, read_only in ((fee, True), (quantity, False)):
        states = node.getState()
        assert (states.contains(r.atspi.STATE_READ_ONLY), states.contains(r.atspi.STATE_EDITABLE)) == (
            read_only, not read_only), f"{node.name} read-only {read_only}: {states.getStates()}"
    for how, args, shown, fee_then, refused in DICTATED:
        quantity.queryComponent().grabFocus()
        getattr(r, how + "_text")(quantity, *args)
        d.key("Tab")
        step = f"{how} {args}"
        until(f"the fee after {step}", lambda: r.text(fee) == fee_then)
        assert r.text(quantity) == shown, f"{step}: the quantity reads {r.text(quantity)!r}"
        assert bool(quantity.description) == refused, f"{step}: described as {quantity.description!r}"
        # Told as notifications, which a reader speaks as they appear: the reason, or the new fee.
        told = f"{quantity.description}" if refused else f"Fee: {fee_then}"
        until(f"{step}: {told!r} as a notification", lambda: told in [
            n.name for n in r.nodes(data) if n.getRoleName() == "notification"])
    close_both(d, p)


def case_closed_from_outside(d, binary, config):
    """The data entry window's native window destroyed from outside (xdotool windowclose): the
    window closes as its close box would (its placement saved), and the program goes on."""
    p = Program(d, binary, config)
    data = choose_method(d, 2)
    d.drag(data, (260, 230))
    left = d.frame(data)
    # Destroyed while the program is busy (stopped here, as a loaded machine may hold it): the
    # window manager gives the main window the keyboard at once, and a key typed there before the
    # program has taken the closed window down still counts, once it runs.
    with p.stopped():
        d.x("xdotool", "windowclose", data)
        d.wait_gone(DATA)
        # As a user clicks it, should the window manager not have moved the focus yet.
        d.x("xdotool", "windowactivate", "--sync", d.window(MAIN))
        d.key("alt+o")  # the method is still chosen
    data = d.wait_window(DATA)
    assert near(d.frame(data), left), f"reopened at {d.frame(data)}, left at {left}"
    d.shot("closed-from-outside-reopened")
    close_both(d, p)
    assert p.settings()["DataWindow"]["Maximize"] == "No"


def case_refusing_window_closed_from_outside(d, binary, config, probe):
    """A window whose handlers refuse every close: its close box leaves it open, but destroyed
    from outside it closes all the same, and the program goes on to its next window."""
    p = Program(d, probe, config)
    refuses = d.wait_window("Refuses Close")
    d.key("Escape")
    d.key("Escape")
    assert d.window("Refuses Close") == refuses, "the close box closed a window that refuses it"
    d.x("xdotool", "windowclose", refuses)
    d.wait_gone("Refuses Close")
    d.wait_window("Goes On")
    d.key("Escape")
    assert p.exit_code() == 0, "the probe saw no refused close, or the second window did not close"


def case_held_keys(d, binary, config, probe):
    """Keys held while the program is busy, one of them held again on its way back, reach the
    window in the order typed."""
    p = Program(d, probe, config)
    assert p.exit_code() == 0, "the held keys reached the window out of order, or not at all"


def case_launcher(d, binary, config, build):
    """Installed, both windows carry the window class that the installed launcher names, also
    when the program is started by another name (a link), so that a shell groups them under it.
    The ledger's launcher names another class (the ledger's own story checks its windows)."""
    prefix = os.path.join(config, "prefix")
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, capture_output=True, timeout=60)
    apps = os.path.join(prefix, "share", "applications")
    desktop_file = "org.brindleworth.brindleworth.desktop"  # the calculator's; the ledger has its own
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(apps, desktop_file), encoding="utf-8")
    launcher = entry["Desktop Entry"]
    assert "StartupWMClass" in launcher, f"{desktop_file} names no window class"
    classes = set()
    for name in os.listdir(apps):
        other = configparser.ConfigParser(interpolation=None)
        other.read(os.path.join(apps, name), encoding="utf-8")
        classes.add(other["Desktop Entry"]["StartupWMClass"])
    assert len(classes) == len(os.listdir(apps)) == 2, f"the launchers' classes: {classes}"
    link = os.path.join(config, "fees")
    os.symlink(os.path.join(prefix, "bin", launcher["Exec"]), link)
    for program in (os.path.join(prefix, "bin", launcher["Exec"]), link):
        p = Program(d, program, config)
        assert window_class(d, d.wait_window(MAIN)) == launcher["StartupWMClass"], program
        data = choose_method(d, 1)
        assert window_class(d, data) == launcher["StartupWMClass"], program
        close_both(d, p)


def main():
    binary, shots, name = sys.argv[1:4]
    case = globals()["case_" + name]
    d = Desktop(shots)
    try:
        with tempfile.TemporaryDirectory(prefix="brw-desktop-") as config:
            case(d, binary, config, *sys.argv[4:])
    finally:
        d.close()
    print(f"{name}: passed")


if __name__ == "__main__":
    main()
