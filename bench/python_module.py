#!/usr/bin/python3
"""rodtemp.center_temperature against numpy_batch.py's companion matrices on
the same 1,000,000 rods held in memory: no file is read or written by either
side. Prints a Markdown table of medians; run by bench/run.sh with the module
of the release build on PYTHONPATH.

    PYTHONPATH=build/release/python bench/python_module.py [ROWS] [RUNS]
"""
import os
import statistics
import sys
import time

import numpy as np

import rodtemp
from numpy_batch import center_temperatures

rows = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5

# The ranges of bench/make_cases.py, drawn by numpy.
rng = np.random.default_rng(4096)
q = rng.uniform(1e7, 2e9, rows)
R = rng.uniform(0.002, 0.008, rows)
Ts = rng.uniform(250.0, 700.0, rows)


def timed(call):
    """Median and spread of `runs` timed calls after one warm-up."""
    call()
    seconds = []
    for _ in range(runs):
        start = time.perf_counter()
        call()
        seconds.append(time.perf_counter() - start)
    return statistics.median(seconds), min(seconds), max(seconds)


# Same rods, same answers, before any timing: the same rods without a
# solution, and the peer within 1e-9 relative elsewhere.
ours = rodtemp.center_temperature(q, R, Ts)
theirs, ok = center_temperatures(q, R, Ts)
if not np.array_equal(~np.isnan(ours), ok) or not np.allclose(ours[ok], theirs[ok], rtol=1e-9, atol=0):
    sys.exit("numpy and rodtemp disagree")

cores = os.cpu_count()
contenders = [
    (f"`rodtemp.center_temperature` (default: {cores} threads)", lambda: rodtemp.center_temperature(q, R, Ts)),
    ("`rodtemp.center_temperature`, `threads=1`", lambda: rodtemp.center_temperature(q, R, Ts, threads=1)),
    ("numpy companion matrices (`numpy_batch.center_temperatures`)", lambda: center_temperatures(q, R, Ts)),
]
results = [(name, *timed(call)) for name, call in contenders]
fastest = results[0][1]

print(f"{rows:,} rods in memory, median of {runs} runs after a warm-up\n")
print("| call | median | min … max | rods per second | relative |")
print("|---|---:|---:|---:|---:|")
for name, median, low, high in results:
    print(f"| {name} | {median:.3f} s | {low:.3f} … {high:.3f} s | {rows / median / 1e6:.2f} M "
          f"| {median / fastest:.1f} |")

# One rod a call, as a loop over a DataFrame's rows would make them.
single = 100_000
start = time.perf_counter()
for i in range(single):
    rodtemp.center_temperature(1e8, 0.005, 300.0)
per_call = (time.perf_counter() - start) / single
print(f"\nOne rod a call (Python floats in, a float out): {per_call * 1e6:.2f} µs a call")
