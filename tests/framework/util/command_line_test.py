#!/usr/bin/env python3
"""A built program's command line, without a display: what each option prints and its exit code,
and that reading it loads no screen: the loader maps no Qt (nor curses) library for any of them,
nor any library named by the third argument, which the program never uses (SQLite for a program
without a database). Every program on the framework reads the same options; the messages name the
program."""
import glob
import os
import re
import subprocess
import sys
import tempfile


# Arguments, exit code, what stdout matches, the one line on stderr (None: nothing on stderr);
# "brindleworth" stands for the program's name.
CASES = [
    (["--help"], 0, r"^usage: brindleworth \[--help\] \[--version\] \[--screen=qt\|terminal\] \[Qt options\]\n"
                    r"SUMMARY\n\n(.*\n)*  --screen=qt\|terminal ", None),
    (["-h"], 0, r"^usage: brindleworth ", None),
    (["-platform", "offscreen", "--help"], 0, r"^usage: brindleworth ", None),
    (["--screen=terminal", "--version"], 0, r"^brindleworth \d+\.\d+\.\d+\n$", None),
    (["--version"], 0, r"^brindleworth \d+\.\d+\.\d+\n$", None),
    (["-v"], 0, r"^brindleworth \d+\.\d+\.\d+\n$", None),
    (["--bogus"], 2, r"^$", "brindleworth: unknown option '--bogus' "),
    (["--bogus=1"], 2, r"^$", "brindleworth: unknown option '--bogus' "),
    (["-x"], 2, r"^$", "brindleworth: unknown option '-x' "),
    (["--vers"], 2, r"^$", "brindleworth: unknown option '--vers' "),  # no abbreviations, as in Qt
    (["--help=yes"], 2, r"^$", "brindleworth: option '--help' takes no value "),
    (["-platform"], 2, r"^$", "brindleworth: option '-platform' needs a value "),
    (["--screen"], 2, r"^$", "brindleworth: option '--screen' needs a value "),
    (["--screen=tv"], 2, r"^$", "brindleworth: unknown screen 'tv' "),
    (["--screen", "tv", "--help"], 2, r"^$", "brindleworth: unknown screen 'tv' "),
    (["--version", "extra"], 2, r"^$", "brindleworth: unexpected argument 'extra' "),
    (["--", "--help"], 2, r"^$", "brindleworth: unexpected argument '--help' "),
    (["-"], 2, r"^$", "brindleworth: unexpected argument '-' "),
]


def main():
    program, summary = sys.argv[1], sys.argv[2]
    unused = "libQt6|libncurses|libbrw_" + "".join("|" + lib for lib in sys.argv[3:])
    name = os.path.basename(program)
    usage = "(usage: %s [--help] [--version] [--screen=qt|terminal] [Qt options])" % name
    failures = []
    base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    # Without a display, and with one named that nobody serves: the command line never opens it.
    for display in ({}, {"DISPLAY": ":97", "QT_QPA_PLATFORM": "xcb"}):
        for args, code, out, err in CASES:
            out = out.replace("brindleworth", re.escape(name)).replace("SUMMARY", re.escape(summary))
            err = err and err.replace("brindleworth", name, 1) + usage
            with tempfile.TemporaryDirectory() as work:
                env = dict(base, **display, LD_DEBUG="files", LD_DEBUG_OUTPUT=os.path.join(work, "ld"))
                r = subprocess.run([program] + args, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                   text=True, timeout=20)
                loaded = "".join(open(f).read() for f in glob.glob(os.path.join(work, "ld.*")))
            case = "%s %s" % (display, args)
            if r.returncode != code:
                failures.append("%s: exit code %d, not %d (stderr %r)" % (case, r.returncode, code, r.stderr))
            if not re.search(out, r.stdout):
                failures.append("%s: stdout %r does not match %r" % (case, r.stdout, out))
            if r.stderr != ("" if err is None else err + "\n"):
                failures.append("%s: stderr %r, not %r" % (case, r.stderr, err))
            if "file=" not in loaded:
                failures.append("%s: the loader reported nothing (LD_DEBUG)" % case)
            screens = sorted(set(re.findall(r"file=(\S*(?:%s)\S*)" % unused, loaded)))
            if screens:
                failures.append("%s: loaded %s" % (case, ", ".join(screens)))
    # What --help and --version print that cannot be written is not a success.
    for args in (["--help"], ["--version"]):
        with open("/dev/full", "w") as full:
            r = subprocess.run([program] + args, env=base, stdin=subprocess.DEVNULL, stdout=full,
                               stderr=subprocess.PIPE, text=True, timeout=20)
        want = "%s: cannot write to standard output (No space left on device)\n" % name
        if r.returncode != 1 or r.stderr != want:
            failures.append("%s to a full device: exit code %d, stderr %r" % (args, r.returncode, r.stderr))
    for f in failures:
        print(f)
    print("%d cases, %d failures" % (2 * len(CASES) + 2, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
