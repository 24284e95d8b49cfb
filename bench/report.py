"""Runs the benchmark programs and writes the table of bench/README.md.

  report.py BUILD_DIR                 every program; the table between the README's markers
  report.py BUILD_DIR NAME [FILTER]   one program (bench_NAME_bench); its rows printed only

Each program runs its benchmarks ROUNDS[program] times, the repetitions of all of them interleaved in
random order (Google Benchmark's random interleaving), so that the load of a shared machine falls
on both sides of a ratio alike. A row's ratio is taken per round (repetition i of the measured
run over repetition i of its baseline) and given as min, median and max; the load average is read
before and after each program.
"""
import json
import re
import os
import statistics
import subprocess
import sys

from rows import ROWS

# Start-up: few, long, noisy iterations; the terminal's runs a fixed number of starts per round.
ROUNDS = {"ini": 7, "event": 7, "startup": 15, "errors": 7, "terminal_startup": 9, "terminal_keystroke": 7}
MIN_TIME = {"ini": "0.05", "event": "0.2", "startup": "0.1", "errors": "0.1", "terminal_startup": "0.1",
            "terminal_keystroke": "0.1"}
PROGRAMS = ("ini", "event", "startup", "errors", "terminal_startup", "terminal_keystroke")
HERE = os.path.dirname(os.path.abspath(__file__))
README = os.path.join(HERE, "README.md")
BEGIN, END = "<!-- table: scripts/bench writes from here -->", "<!-- table: to here -->"
RUN_OPTIONS = re.compile(r"/(min_time:[0-9.]+|iterations:[0-9]+|real_time|manual_time)")
NS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def run(build, program, bench_filter=None):
    out = os.path.join(build, "bench", f"results-{program}.json")
    args = [os.path.join(build, "bench", f"bench_{program}_bench"), f"--benchmark_repetitions={ROUNDS[program]}",
            "--benchmark_enable_random_interleaving=true", f"--benchmark_min_time={MIN_TIME[program]}",
            f"--benchmark_out={out}", "--benchmark_out_format=json"]
    if bench_filter:
        args.append(f"--benchmark_filter={bench_filter}")
    before = load()
    with open(out + ".log", "w") as log:
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=log)
    after = load()
    with open(out) as f:
        runs = json.load(f)["benchmarks"]
    figures = {}
    for r in runs:
        if r.get("run_type") != "iteration" or r.get("error_occurred"):
            continue
        figures.setdefault(RUN_OPTIONS.sub("", r["run_name"]), {})[r.get("repetition_index", 0)] = r
    return figures, (before, after)


def value(figures, run_name):
    name, _, counter = run_name.partition("@")
    reps = figures.get(name, {})
    if counter == "cpu":
        return {i: r["cpu_time"] * NS[r["time_unit"]] for i, r in reps.items()}
    if counter:
        return {i: r[counter] for i, r in reps.items() if counter in r}
    return {i: r["real_time"] * NS[r["time_unit"]] for i, r in reps.items()}


def show_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def show(run_name, v):
    """A counter as a count, a time (the run's, "@cpu", or a counter named "..._ns") as a time."""
    return f"{v:,.0f}" if "@" in run_name and not run_name.endswith(("@cpu", "_ns")) else show_time(v)


def row_text(figures, row):
    _, label, measured, baseline, target = row
    m = value(figures, measured)
    if not m:
        return f"| {label} | not run | | | | | |"
    m_med = statistics.median(m.values())
    target_text, met = "reported only", "—"
    if baseline is None:
        if target and target[0] == "abs_ns":
            target_text = f"≤ {show_time(target[1])}"
            met = "yes" if m_med <= target[1] else "no"
        lo, hi = min(m.values()), max(m.values())
        return (f"| {label} | {show(measured, m_med)} ({show(measured, lo)}–{show(measured, hi)}) | none | | "
                f"{target_text} | {met} |")
    b = value(figures, baseline[0])
    ratios = sorted(m[i] / b[i] for i in m if i in b and b[i])
    if not ratios:
        return f"| {label} | {show(measured, m_med)} | {baseline[1]}: not run | | | | |"
    r_med = statistics.median(ratios)
    if target:
        kind, x = target
        target_text = f"≤ {x:g}" if kind == "max" else f"< {x:g}"
        met = "yes" if (r_med <= x if kind == "max" else r_med < x) else "no"
    b_med = statistics.median(b.values())
    return (f"| {label} | {show(measured, m_med)} | {baseline[1]}: {show(baseline[0], b_med)} | "
            f"{r_med:.3g} ({ratios[0]:.3g}–{ratios[-1]:.3g}) | {target_text} | {met} |")


HEADER = ("| Row | Measured (median) | Baseline, same run (median) | Ratio: median (min–max) per round | Target "
          "| Met |\n|---|---|---|---|---|---|")


def table(results, filtered=False):
    lines = []
    for program, (figures, loads) in results.items():
        lines.append(f"\n`bench_{program}_bench`, {ROUNDS[program]} rounds, load average {loads[0]:.1f} before and "
                     f"{loads[1]:.1f} after:\n")
        lines.append(HEADER)
        texts = [row_text(figures, r) for r in ROWS if r[0] == program]
        lines += [t for t in texts if not (filtered and "| not run |" in t)]
    return "\n".join(lines)


def main():
    build = sys.argv[1]
    if len(sys.argv) > 2:
        program = sys.argv[2]
        bench_filter = sys.argv[3] if len(sys.argv) > 3 else None
        print(table({program: run(build, program, bench_filter)}, filtered=bench_filter is not None))
        return
    results = {p: run(build, p) for p in PROGRAMS}
    cores = os.cpu_count()
    with open(README) as f:
        text = f.read()
    head, rest = text.split(BEGIN)
    _, tail = rest.split(END)
    body = (f"\nOne `scripts/bench` run on {cores} cores; wall-clock times unless a row says otherwise.\n" + table(results)
            + "\n")
    with open(README, "w") as f:
        f.write(head + BEGIN + body + END + tail)
    print(table(results))


main()
