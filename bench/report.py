"""Runs the benchmark programs and writes the table of bench/README.md.

  report.py BUILD_DIR PROGRAM...               every program named; the table between the README's markers
  report.py BUILD_DIR --one PROGRAM [FILTER]   one program; its rows printed only

PROGRAM is the name of a benchmark program of build/bench/programs.txt (ini_bench, ...). Each benchmark runs once: it times
its two sides itself in strictly alternating blocks (bench/paired.h) and leaves the medians, minima and
maxima of each side and of the per-pair ratios as counters. The load average is read before and after
each program.
"""
import json
import os
import re
import subprocess
import sys

from rows import ROWS

HERE = os.path.dirname(os.path.abspath(__file__))
README = os.path.join(HERE, "README.md")
BEGIN, END = "<!-- table: scripts/bench writes from here -->", "<!-- table: to here -->"
RUN_OPTIONS = re.compile(r"/(min_time:[0-9.]+|iterations:[0-9]+|real_time|manual_time)")


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def run(build, program, bench_filter=None):
    out = os.path.join(build, "bench", f"results-{program}.json")
    args = [os.path.join(build, "bench", program), f"--benchmark_out={out}", "--benchmark_out_format=json"]
    if bench_filter:
        args.append(f"--benchmark_filter={bench_filter}")
    before = load()
    with open(out + ".log", "w") as log:
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=log)
    after = load()
    with open(out) as f:
        runs = json.load(f)["benchmarks"]
    figures = {RUN_OPTIONS.sub("", r["run_name"]): r for r in runs
               if r.get("run_type") == "iteration" and not r.get("error_occurred")}
    return figures, (before, after)


def show_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def show_ratio(x):
    """Three decimals from 0.1 up, so that a ratio just above a target does not print as the target."""
    return f"{x:.3f}" if x >= 0.1 else f"{x:.3g}"


def spread(r, prefix, show):
    return f"{show(r[prefix])} ({show(r[prefix + '_min'])}–{show(r[prefix + '_max'])})"


def row_text(figures, row):
    _, label, measured, baseline, target = row
    name, _, unit = measured.partition("@")
    r = figures.get(name)
    if r is None or "ns" not in r:
        return f"| {label} | not run | | | | |"
    show = (lambda v: f"{v:,.0f}") if unit else show_time
    target_text, met = "reported only", "—"
    if baseline is None:
        if target and target[0] == "abs_ns":
            target_text = f"≤ {show_time(target[1])}"
            met = "yes" if r["ns"] <= target[1] else "no"
        return f"| {label} | {spread(r, 'ns', show)} | none | | {target_text} | {met} |"
    if "ratio" not in r:
        return f"| {label} | {spread(r, 'ns', show)} | {baseline}: not run | | | |"
    if target:
        kind, x = target
        target_text = f"≤ {x:g}" if kind == "max" else f"< {x:g}"
        met = "yes" if (r["ratio"] <= x if kind == "max" else r["ratio"] < x) else "no"
    ratio = f"{show_ratio(r['ratio'])} ({show_ratio(r['ratio_min'])}–{show_ratio(r['ratio_max'])}), {r['pairs']:.0f} pairs"
    return (f"| {label} | {spread(r, 'ns', show)} | {baseline}: {spread(r, 'base_ns', show)} | {ratio} | "
            f"{target_text} | {met} |")


HEADER = ("| Row | Measured: median (min–max) | Baseline, same run: median (min–max) | Ratio of adjacent pairs: "
          "median (min–max) | Target | Met |\n|---|---|---|---|---|---|")


def table(results, filtered=False):
    lines = []
    for program, (figures, loads) in results.items():
        lines.append(f"\n`{program}`, load average {loads[0]:.1f} before and {loads[1]:.1f} after:\n")
        lines.append(HEADER)
        texts = [row_text(figures, r) for r in ROWS if r[0] == program]
        lines += [t for t in texts if not (filtered and "| not run |" in t)]
    return "\n".join(lines)


def main():
    build = sys.argv[1]
    if sys.argv[2] == "--one":
        program = sys.argv[3]
        bench_filter = sys.argv[4] if len(sys.argv) > 4 else None
        print(table({program: run(build, program, bench_filter)}, filtered=bench_filter is not None))
        return
    results = {p: run(build, p) for p in sys.argv[2:]}
    with open(README) as f:
        text = f.read()
    head, rest = text.split(BEGIN)
    _, tail = rest.split(END)
    body = (f"\nOne `scripts/bench` run on {os.cpu_count()} cores, shared with other work (the load average is "
            "given above each program's rows); wall-clock times unless a row says otherwise.\n" + table(results) + "\n")
    with open(README, "w") as f:
        f.write(head + BEGIN + body + END + tail)
    print(table(results))


main()
