#!/usr/bin/python3
"""1,000,000 rods with a conductivity factor each, against the same rods
with the factor 1 for all (the vector path) and with an array of ones (the
loop that takes a factor per rod, whatever the factors). Median of RUNS
calls after a warm-up, on all cores and on one. Run by bench/run.sh with
the release build's module on PYTHONPATH.

    PYTHONPATH=build/release/python bench/python_settings.py [ROWS] [RUNS]
"""
import os
import sys

import numpy as np

import rodtemp
from timed_rods import rods, timed

rows = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5

# The rods of the other benchmarks, and a factor within ±10 %.
q, R, Ts, rng = rods(rows)
factor = rng.uniform(0.9, 1.1, rows)
ones = np.ones(rows)


def median(call):
    return timed(call, runs)[0]


# The factor 1 given rod by rod must not change a bit.
same = rodtemp.center_temperature(q, R, Ts)
assert np.array_equal(rodtemp.center_temperature(q, R, Ts, conductivity_factor=ones), same, equal_nan=True)

print(f"{rows:,} rods in memory, median of {runs} runs after a warm-up\n")
print("| call | threads | median | rods per second | over factor 1 |")
print("|---|---:|---:|---:|---:|")
for threads in (os.cpu_count(), 1):
    base = median(lambda: rodtemp.center_temperature(q, R, Ts, threads=threads))
    for name, call in (
        ("factor 1 (one number)", lambda: rodtemp.center_temperature(q, R, Ts, threads=threads)),
        ("an array of ones", lambda: rodtemp.center_temperature(q, R, Ts, threads=threads, conductivity_factor=ones)),
        ("a factor per rod", lambda: rodtemp.center_temperature(q, R, Ts, threads=threads, conductivity_factor=factor)),
    ):
        seconds = base if name.startswith("factor 1") else median(call)
        print(f"| {name} | {threads} | {seconds * 1e3:.1f} ms | {rows / seconds / 1e6:.2f} M | {seconds / base:.1f} |")
