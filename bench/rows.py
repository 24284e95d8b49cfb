"""The rows of bench/README.md's table: what each figure is, its baseline and its target.

A row is (program, label, measured, baseline, target). measured and baseline name Google Benchmark
runs of that program ("BM_Name/arg", without the suffixes of the run's options, or
"BM_Name/arg@counter" for a counter instead of the wall-clock time, "@cpu" for processor time; a
counter named "..._ns" is a time in nanoseconds). target: ("max", x) is met when the median ratio
is at most x, ("below", x) when it is under x, ("abs_ns", x) when the measured median is at most x
nanoseconds (no baseline), None when the row is reported only.
"""

SIZES = (100, 1000, 10000)


# Each kind of INI row: its label, our run and its peers (run, description, target at size n).
INI_KINDS = [
    ("Cold read, {n:,} entries: `GETINI`, file changed before every read", "BM_Cold_Ours", [
        ("BM_Cold_Limit", "the limit: read whole, memmem", lambda n: ("max", 2.0)),
        ("BM_Cold_SimpleIni", "SimpleIni: load, get", lambda n: ("max", 0.1) if n >= 1000 else None),
        ("BM_Cold_Python", "configparser (own process, self-timed)", lambda n: None),
    ]),
    ("Warm read, {n:,} entries: `GETINI`, file unchanged", "BM_Warm_Ours", [
        ("BM_Warm_StatAndLookup", "one `stat` and an `unordered_map` lookup", lambda n: ("max", 2.0)),
        ("BM_Warm_SimpleIniLoadedOnce", "SimpleIni loaded once, `GetValue` (never looks at the file: not the same work)",
         lambda n: None),
        ("BM_Warm_Python", "configparser loaded once, lookup (never looks at the file: not the same work)",
         lambda n: None),
    ]),
    ("First read in a fresh process, {n:,} entries (exec to exit)", "BM_Fresh_Ours", [
        ("BM_Fresh_SimpleIni", "SimpleIni program", lambda n: None),
        ("BM_Fresh_Limit", "limit program", lambda n: None),
        ("BM_Fresh_Python", "python3 configparser", lambda n: None),
    ]),
    ("One write, {n:,} entries: `PUTINI`, fsync off", "BM_Write_Ours", [
        ("BM_Write_SimpleIni", "SimpleIni: load, set, save", lambda n: None),
        ("BM_Write_Python", "configparser: read, set, write", lambda n: None),
    ]),
]


def ini_rows():
    rows = [("ini", label.format(n=n), f"{ours}/{n}", (f"{peer}/{n}", text), target(n))
            for label, ours, peers in INI_KINDS for n in SIZES for peer, text, target in peers]
    rows += [
        ("ini", "Window placement save (six entries), fsync off", "BM_PlacementSave_NoSync",
         ("BM_OnePutini_NoSync", "one `PUTINI` of the same file"), ("max", 1.3)),
        ("ini", "Window placement save (six entries), fsync on", "BM_PlacementSave_Sync",
         ("BM_OnePutini_Sync", "one `PUTINI` of the same file"), ("max", 1.3)),
        ("ini", "Window placement save, fsync off: processor time (the disk's jitter left out)",
         "BM_PlacementSave_NoSync@cpu", ("BM_OnePutini_NoSync@cpu", "one `PUTINI` of the same file"), None),
        ("ini", "Window placement save, fsync on: processor time", "BM_PlacementSave_Sync@cpu",
         ("BM_OnePutini_Sync@cpu", "one `PUTINI` of the same file"), None),
        ("ini", "`ReadList` of 10,000 records (linear: 10)", "BM_ReadList/10000",
         ("BM_ReadList/1000", "`ReadList` of 1,000 records"), None),
    ]
    return rows


ROWS = ini_rows() + [
    ("event", "Event path: queue, `RunEventLoop`, `HandleEvent` (two components)", "BM_Event_Ours",
     ("BM_Event_DirectCalls", "the same six virtual calls, direct"), ("max", 4.0)),
    ("event", "Event path", "BM_Event_Ours",
     ("BM_Event_MinimalLoop", "`std::deque`, a switch, the same calls"), ("max", 1.5)),
    ("event", "Event path", "BM_Event_Ours",
     ("BM_Event_QtPostAndProcess", "Qt `postEvent` + `processEvents`, same calls"), ("below", 1.0)),
    ("event", "Event path: resident memory growth over a million events, KiB",
     "BM_Event_Ours@rss_growth_KiB", None, None),
    ("startup", "Start-up under Xvfb: exec until the main window is mapped (MapNotify)",
     "BM_Start_Xvfb_Ours",
     ("BM_Start_Xvfb_BareQt", "bare Qt program, same widgets"), ("max", 1.05)),
    ("startup", "Start-up offscreen: exec until the main window is exposed and the process ended",
     "BM_Start_Offscreen_Ours",
     ("BM_Start_Offscreen_BareQt", "bare Qt program, same widgets"), ("max", 1.05)),
    ("startup", "Peak RSS under Xvfb, KiB (`/usr/bin/time -v`)", "BM_PeakMemory_Xvfb_Ours@peak_KiB",
     ("BM_PeakMemory_Xvfb_BareQt@peak_KiB", "bare Qt program"), ("max", 1.05)),
    ("startup", "Peak RSS offscreen, KiB (`/usr/bin/time -v`)",
     "BM_PeakMemory_Offscreen_Ours@peak_KiB",
     ("BM_PeakMemory_Offscreen_BareQt@peak_KiB", "bare Qt program"), ("max", 1.05)),
] + [
    ("errors", f"Silent report with the error history at its limit of {n:,}", f"BM_ReportWithHistoryAtLimit/{n}",
     None, ("abs_ns", 1000)) for n in (1000, 10000, 100000)
] + [
    ("errors", "Error history at its limit: 100,000 against 1,000 (flat: 1)", "BM_ReportWithHistoryAtLimit/100000",
     ("BM_ReportWithHistoryAtLimit/1000", "limit of 1,000"), ("max", 1.5)),
    ("errors", "`FetchEntry` of the oldest id among 5,000 entries (linear by design: 96)", "BM_FetchEntry/5000",
     ("BM_FetchEntry/52", "among the 52 built-in entries"), None),
    ("errors", "`Raise` of a level-0 entry", "BM_RaiseLevel0", None, None),
    ("errors", "`ExpandText` with all twelve placeholders", "BM_ExpandTextEveryPlaceholder", None, None),
    ("terminal_startup", "Start-up in tmux: exec until the main window's first full frame (median of a round's starts)",
     "BM_TerminalStart@program_ns", ("BM_TerminalStart@bare_ns", "bare ncurses program, same window"), ("max", 1.10)),
    ("terminal_startup", "Peak RSS in tmux with that frame up, KiB (`VmHWM`)", "BM_TerminalStart@program_peak_KiB",
     ("BM_TerminalStart@bare_peak_KiB", "bare ncurses program"), ("max", 1.10)),
    ("terminal_keystroke", "Keystroke in an entry to the redrawn frame, in process", "BM_KeystrokeToRedrawnFrame", None,
     ("abs_ns", 1e6)),
    ("terminal_keystroke", "Keystroke to the redrawn frame", "BM_KeystrokeToRedrawnFrame",
     ("BM_BareRedrawOfTheSameFrame", "the same frame's text put with plain curses calls"), None),
]
