"""A desktop of its own for the tests: Xvfb on a free display, openbox as the window manager, the
built program as a separate process, and xdotool as the user's hands. Every process started here
is stopped by its own id."""
import re
import configparser
import contextlib
import os
import signal
import subprocess
import sys
import tempfile
import time

WAIT = 20.0  # seconds any expected change on the screen may take, on a loaded machine too
# A definition's own name for a control, which no screen reader may say.
INTERNAL = re.compile(r"^\??[A-Z][A-Z0-9]*(:[A-Z0-9]+)?$")


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=WAIT, **kw)


def until(what, probe, timeout=WAIT):
    end = time.monotonic() + timeout
    while True:
        got = probe()
        if got:
            return got
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.05)


class Desktop:
    def __init__(self, shots):
        self.shots = shots
        os.makedirs(shots, exist_ok=True)
        self.procs = []
        # -displayfd: the server picks a free display itself and writes its number.
        number = self._start_telling(lambda fd: ["Xvfb", "-displayfd", fd, "-screen", "0", "1280x800x24",
                                                 "-nolisten", "tcp"])
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        for v in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR"):
            self.env.pop(v, None)
        self._start_window_manager()

    def _start_window_manager(self):
        # On a loaded machine (CI runs the sanitizer builds beside it) the window manager can be
        # slow to come up, or end at once: it gets time, and two more tries.
        def up():
            return "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
        for _ in range(3):
            wm = self._start(["openbox", "--sm-disable"], env=self.env)
            with contextlib.suppress(AssertionError):
                until("the window manager", lambda: wm.poll() is not None or up(), timeout=3 * WAIT)
            if wm.poll() is None and up():
                return
            if wm.poll() is None:
                wm.terminate()
                wm.wait()
        raise AssertionError("the window manager did not start")

    def start_accessibility(self):
        """A session bus and the accessibility bus of this display, as a desktop session has them;
        programs started afterwards expose their windows to screen readers."""
        address = self._start_telling(lambda fd: ["dbus-daemon", "--session", "--nofork", "--nosyslog",
                                                  f"--print-address={fd}"])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self._start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=self.env)
        # The reader's side, in this process: the same session, the same display.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DISPLAY"] = self.display
        until("the accessibility bus", lambda: "org.a11y.Bus" in run(
            "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.ListNames", env=self.env).stdout)

    def start_reader(self, home):
        """Orca on this desktop's accessibility bus, after start_accessibility, speaking through a
        speech-dispatcher module that makes no sound: what it says is read from its debug file
        (spoken()). Orca is started from a copy of its launcher that writes that file line by
        line, so that a line is there as soon as it is said."""
        with open("/usr/bin/orca") as f:
            launcher = f.read().replace("open(args.debug_file, 'w')", "open(args.debug_file, 'w', buffering=1)")
        assert "buffering=1" in launcher, "Orca's launcher opens its debug file differently"
        # Orca refuses to start beside another of the same user anywhere on the machine; this one
        # has a bus and a display of its own.
        launcher = launcher.replace("    if otherOrcas():\n", "    if False:\n")
        assert "if False:" in launcher, "Orca's launcher checks for other readers differently"
        orca = os.path.join(home, "orca")
        with open(orca, "w") as f:
            f.write(launcher)
        modules = os.path.join(home, ".config", "speech-dispatcher", "modules")
        os.makedirs(modules, exist_ok=True)
        with open(os.path.join(home, ".config", "speech-dispatcher", "speechd.conf"), "w") as f:
            f.write('AudioOutputMethod "alsa"\nAddModule "silent" "sd_generic" "silent.conf"\n'
                    'DefaultModule silent\nTimeout 2\n')
        with open(os.path.join(modules, "silent.conf"), "w") as f:
            f.write('GenericExecuteSynth "true"\nAddVoice "en" "MALE1" "x"\n')
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\n")
        self.spoken_file = os.path.join(home, "orca.log")
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=home)
        interpreter = launcher.splitlines()[0][2:].split()  # Debian's, which holds Orca's modules
        self._start(interpreter + [orca, "--debug-file=" + self.spoken_file], env=env)
        until("the screen reader", lambda: "Screen reader on." in "".join(self.spoken()))

    def spoken(self):
        """What the reader has said so far, line by line."""
        if not os.path.exists(self.spoken_file):
            return []
        with open(self.spoken_file, errors="replace") as f:
            return [m.group(1) for m in re.finditer(r"SPEECH OUTPUT: '(.*?)' ?\{", f.read())]

    def _start_telling(self, command):
        """Starts command(fd), a server that writes where it listens on descriptor fd; that line."""
        read, write = os.pipe()
        args = command(str(write))
        self._start(args, pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as f:
            told = f.readline().strip()
        if not told:
            raise RuntimeError(f"{args[0]} did not start")
        return told

    def _start(self, args, **kw):
        p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)
        self.procs.append(p)
        return p

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    def x(self, *args):
        return run(*args, env=self.env).stdout

    def shot(self, name):
        run("import", "-window", "root", os.path.join(self.shots, name + ".png"), env=self.env)

    # ---- The user's hands ----------------------------------------------------------------
    def key(self, *keys):
        self.x("xdotool", "key", "--delay", "30", *keys)
        time.sleep(0.15)

    def type(self, text):
        self.x("xdotool", "type", "--delay", "30", "--", text)
        time.sleep(0.1)

    def focused_text(self):
        """What the focused entry shows, as the user would copy it."""
        marker = "(nothing copied yet)"
        with self.clipboard(marker):
            self.key("ctrl+a", "ctrl+c")
            return until("the copied text", lambda: (t := self.x("xclip", "-selection", "clipboard", "-o")) != marker and t)

    def paste(self, text):
        """Puts text on the clipboard, as another program would, and pastes it over the entry."""
        with self.clipboard(text):
            self.key("ctrl+a", "ctrl+v")

    @contextlib.contextmanager
    def clipboard(self, text):
        """Holds `text` on the clipboard (an xclip of our own, stopped by its id afterwards)."""
        holder = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)
        holder.stdin.write(text.encode())
        holder.stdin.close()
        try:
            until("the clipboard", lambda: self.x("xclip", "-selection", "clipboard", "-o") == text)
            yield
        finally:
            if holder.poll() is None:
                holder.terminate()
            holder.wait()

    # ---- Windows ----------------------------------------------------------------------------
    def window(self, title, program=None):
        """The shown window of that title; of that program's process only, when given (copies of
        one program show windows of the same titles)."""
        owner = ["--all", "--pid", str(program.proc.pid)] if program else []
        out = self.x("xdotool", "search", "--onlyvisible", *owner, "--name", f"^{title}$").split()
        return out[-1] if out else None

    def wait_window(self, title, program=None):
        w = until(f'the window "{title}"', lambda: self.window(title, program))
        until(f'"{title}" framed', lambda: self.extents(w))
        time.sleep(0.2)
        return w

    def wait_gone(self, title, program=None):
        until(f'"{title}" to close', lambda: self.window(title, program) is None)

    def extents(self, w):
        out = self.x("xprop", "-id", w, "_NET_FRAME_EXTENTS")
        if "=" not in out:
            return None
        return [int(v) for v in out.split("=")[1].split(",")]

    def icon_sizes(self, w):
        """The sizes (width, height) of the icons the window gives the window manager."""
        out = self.x("xprop", "-id", w, "_NET_WM_ICON")
        return re.findall(r"Icon \((\d+) x (\d+)\)", out)

    def click_units(self, w, definition_size, at):
        """Clicks the window at a point given in its definition's units (its size in units given)."""
        info = self.geometry(w)
        x = info[0] + at[0] * info[2] // definition_size[0]
        y = info[1] + at[1] * info[3] // definition_size[1]
        self.x("xdotool", "mousemove", str(x), str(y), "click", "1")
        time.sleep(0.15)

    def geometry(self, w):
        """The window's inside: (x, y, width, height)."""
        info = {}
        for line in self.x("xwininfo", "-id", w).splitlines():
            k, _, v = line.strip().partition(":")
            info[k] = v.strip()
        return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
                int(info["Width"]), int(info["Height"]))

    def frame(self, w):
        """The window's frame as the user sees it: (x, y, width, height)."""
        x, y, width, height = self.geometry(w)
        left, right, top, bottom = self.extents(w)
        return (x - left, y - top, width + left + right, height + top + bottom)

    def drag(self, w, to):
        """Drags the window by its title bar until its frame stands at `to`."""
        x, y, width, _ = self.frame(w)
        top = self.extents(w)[2]
        gx, gy = x + width // 3, y + top // 2
        dx, dy = to[0] - x, to[1] - y
        self.x("xdotool", "mousemove", str(gx), str(gy), "mousedown", "1")
        for i in range(1, 6):
            time.sleep(0.05)
            self.x("xdotool", "mousemove", str(gx + dx * i // 5), str(gy + dy * i // 5))
        time.sleep(0.1)
        self.x("xdotool", "mouseup", "1")
        until("the move", lambda: self.frame(w)[:2] == tuple(to), timeout=3)


class Program:
    """The built program on the desktop, with a settings folder of its own."""

    def __init__(self, desktop, binary, config, args=()):
        self.desktop = desktop
        self.config = config
        env = dict(desktop.env, XDG_CONFIG_HOME=config, HOME=config)
        self.proc = subprocess.Popen([binary, *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     text=True)
        desktop.procs.append(self.proc)  # stopped with the desktop if a test fails on the way

    def exit_code(self):
        try:
            out, err = self.proc.communicate(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError("the program did not end")
        if err.strip():
            print("program's stderr:", err.strip())
        return self.proc.returncode

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def signal(self, number):
        self.proc.send_signal(number)

    @contextlib.contextmanager
    def stopped(self):
        """The program held still, as a loaded machine may hold it: what the desktop does meanwhile
        waits in its X queue until it runs again."""
        self.signal(signal.SIGSTOP)
        try:
            yield
        finally:
            self.signal(signal.SIGCONT)

    def settings(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        path = os.path.join(self.config, "brindleworth", "brindleworth.ini")
        with open(path, encoding="utf-8") as f:
            parser.read_file(f)
        return parser


def window_class(d, w):
    """The class of the window's WM_CLASS (instance, class), which a shell matches to launchers."""
    found = re.findall(r'"([^"]*)"', d.x("xprop", "-id", w, "WM_CLASS"))
    assert len(found) == 2, f"WM_CLASS: {found}"
    return found[1]


class Reader:
    """A program's windows as a screen reader meets them, through AT-SPI (the desktop must have
    started its accessibility first). Also the way to read any entry without the clipboard."""

    def __init__(self, program):
        try:
            import pyatspi
        except ImportError:  # an interpreter of its own beside Debian's, which holds the bindings
            sys.path.append("/usr/lib/python3/dist-packages")
            import pyatspi
        self.atspi = pyatspi
        self.pid = program.proc.pid

    def _application(self):
        for app in self.atspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def application_name(self):
        """The name the program gives itself to a screen reader."""
        return until("the program's accessible application", self._application).name

    def window(self, title):
        """The program's window of that title, once the reader sees it."""
        def found():
            app = self._application()
            return next((w for w in (app or []) if w is not None and w.name == title), None)
        return until(f'the accessible window "{title}"', found)

    def nodes(self, window):
        """Every node below the window that is showing, depth first."""
        out = []

        def walk(node):
            for child in node:
                if child is None or not child.getState().contains(self.atspi.STATE_SHOWING):
                    continue
                out.append(child)
                walk(child)
        walk(window)
        return out

    def tree(self, window):
        """(role, name) of every showing node below the window."""
        return [(n.getRoleName(), n.name) for n in self.nodes(window)]

    def hears(self, window, expected):
        """Checks the window as heard: each (role, name) expected, as often as listed, and no
        control called by its definition's own name ("SHEET1", "?SQFT", "?METHOD:RADIO1")."""
        tree = self.tree(window)
        for pair in expected:
            assert tree.count(pair) >= expected.count(pair), f"{pair} not heard in {window.name}: {tree}"
        for node in self.nodes(window):
            if node.getRoleName() == "table cell":
                continue  # a list's data, which may be any text
            for said in (node.name, node.description):
                assert not INTERNAL.match(said), f"{node.getRoleName()} reads as {said!r}"

    def find(self, window, role, name):
        found = [n for n in self.nodes(window) if n.getRoleName() == role and n.name == name]
        assert len(found) == 1, f"{role} {name!r}: {len(found)} found in {self.tree(window)}"
        return found[0]

    @staticmethod
    def text(node):
        """What the node shows, read through its text interface."""
        return node.queryText().getText(0, -1)

    @staticmethod
    def set_text(node, text):
        """Replaces the text, as dictation and voice control do."""
        assert node.queryEditableText().setTextContents(text), "the entry took no text"

    @staticmethod
    def insert_text(node, position, text):
        assert node.queryEditableText().insertText(position, text, len(text)), "the entry took no text"
