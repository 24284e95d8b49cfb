"""The rows of bench/README.md's table: what each figure is, its baseline and its target.

A row is (program, label, measured, baseline, target). measured names a Google Benchmark run of that
program ("BM_Name/arg", without the suffixes of the run's options); with "@KiB" its figures are a
count, not a time. The run left its figures as counters (bench/paired.h). baseline describes the
other side of the run's adjacent pairs, None for a row of one side. target: ("max", x) is met when
the median ratio is at most x, ("below", x) when it is under x, ("abs_ns", x) when the measured
median is at most x nanoseconds (no baseline), None when the row is reported only.
"""

SIZES = (100, 1000, 10000)
GROWING = (100, 1000, 10000, 100000)


# Each kind of INI row at 100, 1,000 and 10,000 entries: its label (the first row of a size gives
# it whole) and its peers: the run, what the baseline is, the target at size n.
INI_PEERS = [
    ("1 read right after a change, {n:,} entries", [
        ("BM_AfterChange_Vs_SimpleIni", "SimpleIni: load, get", lambda n: ("max", 0.1) if n >= 1000 else None),
        ("BM_AfterChange_Vs_Python", "configparser (own process, self-timed)", lambda n: None),
    ]),
    ("Warm read, {n:,} entries: `GETINI`, file unchanged", [
        ("BM_Warm_Vs_StatAndLookup", "one `stat` and an `unordered_map` lookup", lambda n: ("max", 2.0)),
        ("BM_Warm_Vs_SimpleIniLoadedOnce",
         "SimpleIni loaded once, `GetValue` (never looks at the file: not the same work)", lambda n: None),
        ("BM_Warm_Vs_Python", "configparser loaded once, lookup (never looks at the file: not the same work)",
         lambda n: None),
    ]),
    ("First read in a fresh process, {n:,} entries (exec to exit)", [
        ("BM_Fresh_Vs_SimpleIni", "SimpleIni program", lambda n: None),
        ("BM_Fresh_Vs_Limit", "limit program", lambda n: None),
        ("BM_Fresh_Vs_Python", "python3 configparser", lambda n: None),
    ]),
    ("One write, {n:,} entries: `PUTINI`, fsync off", [
        ("BM_Write_Vs_SimpleIni", "SimpleIni: load, set, save", lambda n: None),
        ("BM_Write_Vs_Python", "configparser: read, set, write", lambda n: None),
    ]),
]


def ini_rows():
    rows = []
    for reads in (1, 6):
        for n in GROWING:
            rows.append(("ini_bench", f"{reads} read{'s' if reads > 1 else ''} right after a change, {n:,} entries: "
                         "`GETINI`, the file changed on disk before each round", f"BM_AfterChange_Vs_Limit/{reads}/{n}",
                         f"the limit: read whole once, {reads} `memmem` lookup{'s' if reads > 1 else ''}",
                         ("max", 2.0)))
    for label, peers in INI_PEERS:
        for n in SIZES:
            rows += [("ini_bench", label.format(n=n) if i == 0 else label.format(n=n).split(":")[0].split(" (")[0],
                      f"{run}/{n}", text, target(n)) for i, (run, text, target) in enumerate(peers)]
    for n in (10000, 100000):
        rows.append(("ini_bench", f"One write into a file of {n:,} entries: `PUTINI`, fsync off",
                     f"BM_Write_Vs_WriteAndRename/{n}", "the same bytes written to a new file, renamed over it",
                     ("max", 1.5) if n == 100000 else None))
    for others in (0, 1000, 10000):
        rows.append(("ini_bench", f"One write in a folder of {others:,} other files: `PUTINI` of 100 entries, fsync off",
                     f"BM_WriteInFolder_Vs_Alone/{others}", "the same write in a folder of its own",
                     ("max", 1.2) if others == 10000 else None))
    rows += [
        ("ini_bench", "Window placement save (six entries), fsync off", "BM_PlacementSave_Vs_OnePutini/0",
         "one `PUTINI` of the same file", ("max", 1.3)),
        ("ini_bench", "Window placement save (six entries), fsync on", "BM_PlacementSave_Vs_OnePutini/1",
         "one `PUTINI` of the same file", ("max", 1.3)),
        ("ini_bench", "Window placement save, fsync off: processor time (the disk's jitter left out)",
         "BM_PlacementSave_Vs_OnePutini_Cpu/0", "one `PUTINI` of the same file", None),
        ("ini_bench", "Window placement save, fsync on: processor time", "BM_PlacementSave_Vs_OnePutini_Cpu/1",
         "one `PUTINI` of the same file", None),
        ("ini_bench", "Window placement read (six entries), file unchanged", "BM_PlacementRead_Vs_OneGetini",
         "one `GETINI` of the same file", None),
        ("ini_bench", "`ReadList` of 10,000 records (linear: 10)", "BM_ReadList_Vs_Thousand/10000",
         "`ReadList` of 1,000 records", None),
    ]
    return rows


def event_rows():
    rows = []
    for n in (2, 16, 64):
        what = "queue, `RunEventLoop`, `HandleEvent`" if n == 2 else "the same path"
        rows += [
            ("event_bench", f"Event path, {n} components: {what}", f"BM_Event_Ours_Vs_DirectCalls/{n}",
             "the same calls, direct, through pointers", ("max", 2.0) if n == 2 else None),
            ("event_bench", f"Event path, {n} components", f"BM_Event_Ours_Vs_MinimalLoop/{n}",
             "`std::deque`, a switch, the same calls", ("max", 1.5) if n == 2 else None),
        ]
    rows += [
        ("event_bench", "Event path, 2 components", "BM_Event_Ours_Vs_QtPostAndProcess/2",
         "Qt `postEvent` + `processEvents`, the same calls", ("max", 0.05)),
        ("event_bench", "Event path, 2 components, against itself (how far two like sides spread)",
         "BM_Event_Ours_Vs_TwoComponents/2", "the event path with 2 components", None),
        ("event_bench", "Event path, 16 components", "BM_Event_Ours_Vs_TwoComponents/16",
         "the event path with 2 components", None),
        ("event_bench", "Event path, 64 components", "BM_Event_Ours_Vs_TwoComponents/64",
         "the event path with 2 components", None),
        ("event_bench", "Event path: resident memory growth over a million events, KiB (3 runs)",
         "BM_Event_ResidentGrowth@KiB", None, None),
    ]
    return rows


STARTUP_ROWS = [
    ("startup_bench", "Start-up under Xvfb: exec until the main window is mapped (MapNotify)",
     "BM_Start_Vs_BareQt/0", "bare Qt program, same widgets", ("max", 1.03)),
    ("startup_bench", "Start-up offscreen: exec until the main window is exposed and the process ended",
     "BM_Start_Vs_BareQt/1", "bare Qt program, same widgets", ("max", 1.03)),
    ("startup_bench", "Peak RSS under Xvfb, KiB", "BM_PeakMemory_Vs_BareQt/0@KiB", "bare Qt program", ("max", 1.03)),
    ("startup_bench", "Peak RSS offscreen, KiB", "BM_PeakMemory_Vs_BareQt/1@KiB", "bare Qt program", ("max", 1.03)),
    ("startup_bench", "Ledger on Qt under Xvfb, its browse window up on 1,000,000 entries: peak RSS, KiB",
     "BM_LedgerPeakMemory_Vs_Thousand/0@KiB", "on 1,000 entries", ("max", 1.03)),
    ("startup_bench", "Ledger on Qt offscreen, 1,000,000 entries: peak RSS, KiB",
     "BM_LedgerPeakMemory_Vs_Thousand/1@KiB", "on 1,000 entries", ("max", 1.03)),
]

ERRORS_ROWS = [
    ("errors_bench", f"Silent report with the error history at its limit of {n:,}", f"BM_ReportWithHistoryAtLimit/{n}",
     None, ("abs_ns", 1000)) for n in (1000, 10000, 100000)
] + [
    ("errors_bench", "Error history at its limit: 100,000 against 1,000 (flat: 1)",
     "BM_ReportWithHistoryAtLimit_Vs_Thousand/100000", "limit of 1,000", ("max", 1.5)),
    ("errors_bench", "`FetchEntry` of the oldest id among 5,000 entries", "BM_FetchEntry_Vs_Builtin/5000",
     "among the 52 built-in entries", None),
] + [
    ("errors_bench", f"`Raise` of a built-in information message (silent), {n:,} entries in the table", f"BM_Raise_Vs_Builtin/{n}",
     "the same `Raise` among the 52 built-in entries", ("max", 1.2) if n == 5000 else None) for n in (52, 500, 5000)
] + [
    ("errors_bench", "`DeleteEntry` of an entry just defined, then `FetchEntry` of the oldest id, among 5,000 entries",
     "BM_DeleteEntry_Vs_Builtin/5000", "the same among the 52 built-in entries", ("max", 1.2)),
] + [
    ("errors_bench", "`ExpandText` with all twelve placeholders", "BM_ExpandTextEveryPlaceholder", None, None),
]

TERMINAL_ROWS = [
    ("terminal_startup_bench", "Start-up in tmux: exec until the main window's first full frame",
     "BM_TerminalStart_Vs_Bare/0", "bare ncurses program, same window", ("max", 1.05)),
    ("terminal_startup_bench", "Peak RSS in tmux with that frame up, KiB (`VmHWM`)",
     "BM_TerminalStart_Vs_Bare/1@KiB", "bare ncurses program", ("max", 1.10)),
    ("terminal_keystroke_bench", "Keystroke in an entry to the redrawn frame, in process", "BM_Keystroke", None,
     ("abs_ns", 1e6)),
    ("terminal_keystroke_bench", "Keystroke to the redrawn frame", "BM_Keystroke_Vs_BareRedraw",
     "the same frames' cells, attributes included, put with plain curses calls", None),
    ("terminal_keystroke_bench", "Keystroke to the redrawn frame, 32 windows beneath", "BM_Keystroke_Vs_OneWindow/32",
     "the same keystroke, the window alone", ("max", 1.2)),
]

RECORDS_ROWS = [
    ("records_bench", "Ledger record form: insert, change and delete through the record source, the file's durability "
     "(WAL, synchronous FULL)", "BM_FormPath_Vs_BareSqlite/1", "the same three statements, bare sqlite3, prepared once",
     None),
    ("records_bench", "Ledger record form: insert, change and delete, synchronous OFF", "BM_FormPath_Vs_BareSqlite/0",
     "the same three statements, bare sqlite3, prepared once", None),
    ("records_bench", "Opening the browse list on 100,000 records (rows counted, one screen's rows read)",
     "BM_OpenBrowse_Vs_BareSelect", "a bare `SELECT` of the rows shown", None),
    ("records_bench", "The open browse list following another copy's change, 100,000 records (data version, rows "
     "counted, current row found by its key, one screen read)", "BM_FollowChange_Vs_PageReread",
     "reading the screen's page again alone, after the same change", None),
    ("records_bench", "Processor time of one idle second with the list's database watch on",
     "BM_IdleSecondWithWatch", None, None),
] + [
    ("records_bench", f"Ledger list, 1,000,000 rows: {move}", f"BM_ListMove_Vs_Thousand/{n}",
     "the same on 1,000 rows", ("max", 1.5)) for n, move in enumerate([
         "End, from the top (the screen's 12 rows read)", "Home, from the end",
         "eight Page Downs from the middle", "eight Page Ups from the end"])
] + [
    ("records_bench", "Ledger list, 1,000,000 rows: eight Page Ups from the end (flat: 1)",
     "BM_PageUpNearEnd_Vs_PageDownAtTop", "eight Page Downs from the top", ("max", 1.5)),
    ("records_bench", "Ledger search of the notes, 1,000,000 rows, made at the list's end: counted, the first screen read",
     "BM_Search_Vs_BareSql", "the same rule in SQL (`note LIKE '%kitchen%'`) counted and paged, bare sqlite3",
     ("max", 1.5)),
]

POSTGRES_ROWS = [
    ("postgres_bench", "Ledger list on PostgreSQL, 100,000 records: opened (rows counted, one screen read), Unix socket",
     "BM_ServerPage_Vs_BareLibpq/0", "the same two statements through bare libpq calls", None),
    ("postgres_bench", "Ledger list on PostgreSQL, 100,000 records: the page at row 50,000 read again",
     "BM_ServerPage_Vs_BareLibpq/1", "the same two statements through bare libpq calls", None),
    ("postgres_bench", "Ledger record form on PostgreSQL: an insert's round trip, the key it made read back",
     "BM_ServerInsert_Vs_BareLibpq", "the same `INSERT ... RETURNING` through bare libpq calls", None),
    ("postgres_bench", "Ledger search of the notes on PostgreSQL, 100,000 records: every note read and filtered in the "
     "program, the keys kept stored in a session setting, counted, the first screen read",
     "BM_ServerSearch_Vs_BareSql", "the same rule in SQL (`note ILIKE '%kitchen%'`) counted and paged by the server, "
     "bare libpq", None),
    ("postgres_bench", "Ledger list on PostgreSQL, 1,000 records: another session's change, from its commit to the list "
     "read again (the runtime's wait, the watch, rows counted, one screen read)", "BM_NotifyToList_Vs_BareLibpq",
     "bare libpq: `poll` on the listening socket, the notification, the count and the page", None),
]

ROWS = ini_rows() + event_rows() + STARTUP_ROWS + ERRORS_ROWS + TERMINAL_ROWS + RECORDS_ROWS + POSTGRES_ROWS
