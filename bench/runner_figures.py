#!/usr/bin/env python3
"""Whole-process figures of the headless runner, beside the in-process
benchmarks of mox-bench (the quarter turns have bench/whole_process.sh).

  runner_figures.py time   [--runner R] [--cpu C] [--repeats K]
  runner_figures.py memory [--runner R] [--size N] [case ...]

"time" runs each script and its baseline (the same loop without the
operator) K times pinned to one core, and prints the operator's time a pass
from the fastest runs: (script - baseline) / passes, with the minor page
faults and the peak resident memory of the script.  Compare the passes with
BM_resize_* and BM_op_equalize of mox-bench, and equalize with the triad
those print.

"memory" runs every case's set-up alone and then with the command, and
prints the command's peak resident memory (Maximum resident set size of
/usr/bin/time -v) against the samples it reads: "ratio" counts the whole
process, "less start" leaves out what the runner holds before its first
command.  A set-up that peaks higher than its command hides the command's
peak; such rows are marked.
"""
import argparse
import subprocess
import sys
import time

RUNNER = "build/tests/mox-cmd"

# (operator, script, baseline, passes)
TIMED = [
    ("half 4096", "random 4096; copy; do 16 {paste; half; pop}",
     "random 4096; copy; do 16 {paste; pop}", 16),
    ("rescale 4096 to 4096", "random 4096; copy; do 16 {paste; rescale 4096 4096; pop}",
     "random 4096; copy; do 16 {paste; pop}", 16),
    ("rescale 4096 to 3072", "random 4096; copy; do 16 {paste; rescale 3072 3072; pop}",
     "random 4096; copy; do 16 {paste; pop}", 16),
    ("rescale 2048 to 4096", "random 2048; copy; do 16 {paste; rescale 4096 4096; pop}",
     "random 2048; copy; do 16 {paste; pop}", 16),
    ("double 2048", "random 2048; copy; do 16 {paste; double; pop}",
     "random 2048; copy; do 16 {paste; pop}", 16),
    ("joinx 4096", "random 4096; copy; do 16 {paste; paste; joinx; pop}",
     "random 4096; copy; do 16 {paste; paste; pop; pop}", 16),
    ("joiny 4096", "random 4096; copy; do 16 {paste; paste; joiny; pop}",
     "random 4096; copy; do 16 {paste; paste; pop; pop}", 16),
    ("equalize 4096", "random 4096; do 4 {equalize}", "random 4096", 4),
]


def run(runner, script, cpu=None):
    """Seconds, minor faults and peak resident bytes of one run."""
    cmd = ["/usr/bin/time", "-f", "%e %R %M", runner]
    if cpu is not None:
        cmd = ["taskset", "-c", str(cpu)] + cmd
    p = subprocess.run(cmd, input=script + "\n", capture_output=True, text=True)
    seconds, faults, kb = p.stderr.split()[-3:]
    return float(seconds), int(faults), int(kb) * 1024


def timed(runner, script, cpu, repeats):
    best, faults, peak = 1e30, 0, 0
    for _ in range(repeats):
        t0 = time.perf_counter()
        _, f, m = run(runner, script, cpu)
        best = min(best, time.perf_counter() - t0)
        faults, peak = f, max(peak, m)
    return best, faults, peak


def time_cmd(args):
    print(f"{'operator':22s} {'ms a pass':>9s} {'faults':>8s} {'peak MiB':>8s}")
    for name, script, base, passes in TIMED:
        t, faults, peak = timed(args.runner, script, args.cpu, args.repeats)
        b, _, _ = timed(args.runner, base, args.cpu, args.repeats)
        print(f"{name:22s} {(t - b) / passes * 1e3:9.2f} {faults:8d} {peak / 2**20:8.1f}",
              flush=True)


def memory_cases(n):
    h = n // 2
    r = f"seed 1; random {n}"
    c = f"{r}; cswap"
    rc = f"{r}; random {n}; cjoin"
    s = f"seed 1; fsynth {n}"
    two = f"{r}; random {n}"
    # name, set-up, command, planes read (fields of n x n samples)
    return [
        ("random", "", f"random {n}", 1), ("hmf", "", f"hmf {n}", 1),
        ("rmf1", "", f"rmf1 {n}", 1), ("turbulence", "", f"turbulence {n}", 1),
        ("const", "", f"const {n} {n} 0.5", 1), ("cfillarray", "", f"cfillarray {n} {n}", 2),
        ("fsynth", "", f"fsynth {n}", 1), ("plasma", "", f"plasma {n}", 1),
        ("gauss", r, "gauss", 1), ("crater", r, "crater 100", 1),
        ("+", r, "+ 1", 1), ("pow", r, "pow 2", 1), ("diff", r, "diff", 1),
        ("shift", r, "shift 5 7", 1), ("blocken", r, "blocken", 1),
        ("lslope", r, "lslope 0.01 2", 1), ("nsmooth", r, "nsmooth 2", 1),
        ("smooth", r, "smooth", 1), ("equalize", r, "equalize", 1),
        ("hshift", r, "hshift 0.5", 1), ("normalize", r, "normalize", 1),
        ("peak", r, "peak", 1), ("translate", r, "translate 0.1 0.2 0.5 0.6", 1),
        ("reflectx", r, "reflectx", 1), ("rotate 90", r, "rotate 90", 1),
        ("half", r, "half", 1), ("double", f"seed 1; random {h}", "double", 0.25),
        ("rescale same", r, f"rescale {n} {n}", 1), ("rescale half", r, f"rescale {h} {h}", 1),
        ("clip", r, f"clip 0 0 {h} {h}", 1),
        ("fillbasin", s, "fillbasin 10", 1), ("flowmap", s, "flowmap", 1),
        ("erode", s, "erode 5 2 1", 1),
        ("fft", c, "fft", 2), ("ifft", c + "; fft", "ifft", 2), ("hpf", r, "hpf", 1),
        ("cswap real", r, "cswap", 1), ("cswap complex", rc, "cswap", 2),
        ("cjoin", two, "cjoin", 2), ("csplit", rc, "csplit", 2),
        ("csplit after fft, ifft",
         f"seed 7; fsynth {n}; zero {n} {n}; swap; cjoin; fft; ifft", "csplit", 2),
        ("cdiff", r, "cdiff", 1), ("cint", rc, "cint", 2), ("cmag", rc, "cmag", 2),
        ("cpolar", rc, "cpolar", 2), ("add", two, "add", 2), ("atan2", two, "atan2", 2),
        ("cmul", f"{rc}; random {n}; random {n}; cjoin", "cmul", 4),
        ("twist", two, "twist", 2), ("cwarp", f"{r}; {rc}", "cwarp", 3),
        ("joinx", two, "joinx", 2), ("joiny", two, "joiny", 2),
        ("dup", r, "dup", 1), ("paste", r + "; copy; pop", "paste", 1),
        ("list", r, "list", 1), ("show", r, "show", 1),
        ("save png", r + "; normalize", "save wp.png", 1), ("load png", "", "load wp.png", 1),
        ("save gif", r + "; normalize", "save wp.gif", 1),
        ("save pot", r + "; normalize", "save wp.pot", 1),
        ("save oct", r, "save wp.oct", 1), ("load oct", "", "load wp.oct", 1),
    ]


def memory_cmd(args):
    n = args.size
    field = n * n * 4
    empty = run(args.runner, "")[2]
    print(f"# {n} x {n}: a field is {field / 2**20:.0f} MiB, the runner alone "
          f"{empty / 2**20:.1f} MiB")
    print(f"{'command':24s} {'set-up':>8s} {'peak':>8s} {'input':>8s} {'ratio':>6s} {'less start':>10s}")
    for name, setup, cmd, planes in memory_cases(n):
        if args.cases and name not in args.cases:
            continue
        before = run(args.runner, setup)[2] if setup else empty
        peak = run(args.runner, (setup + "; " if setup else "") + cmd)[2]
        read = planes * field
        hidden = "  (set-up peak)" if before >= peak else ""
        print(f"{name:24s} {before / 2**20:8.1f} {peak / 2**20:8.1f} {read / 2**20:8.0f} "
              f"{peak / read:6.2f} {(peak - empty) / read:10.2f}{hidden}", flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("what", choices=["time", "memory"])
    ap.add_argument("cases", nargs="*")
    ap.add_argument("--runner", default=RUNNER)
    ap.add_argument("--cpu", type=int, default=None)
    ap.add_argument("--repeats", type=int, default=5)
    ap.add_argument("--size", type=int, default=4096)
    args = ap.parse_intermixed_args()
    time_cmd(args) if args.what == "time" else memory_cmd(args)


if __name__ == "__main__":
    sys.exit(main())
