#!/usr/bin/python3
"""rodtemp.center_temperature against two numpy peers on the same 1,000,000
rods held in memory: numpy_batch.py's companion matrices, and Newton's method
over whole arrays (numpy_newton.py). No file is read or written by either
side. The module with one thread and two, into a fresh array and into one of
the caller's own (out=). Prints a Markdown table of medians, with the
instruction set the module's vector path runs on; run by bench/run.sh with
the module of the release build on PYTHONPATH.

    PYTHONPATH=build/release/python bench/python_module.py [ROWS] [RUNS]
"""
import os
import sys
import time

import numpy as np

import numpy_newton
import rodtemp
from numpy_batch import center_temperatures
from timed_rods import rods
from timed_rods import timed as timed_calls

rows = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5

q, R, Ts, _ = rods(rows)


def timed(call):
    return timed_calls(call, runs)


# Same rods, same answers, before any timing: the same rods without a
# solution, and the peer within 1e-9 relative elsewhere.
ours = rodtemp.center_temperature(q, R, Ts)
theirs, ok = center_temperatures(q, R, Ts)
if not np.array_equal(~np.isnan(ours), ok) or not np.allclose(ours[ok], theirs[ok], rtol=1e-9, atol=0):
    sys.exit("numpy's companion matrices and rodtemp disagree")
newton, ok = numpy_newton.center_temperatures(q, R, Ts, rodtemp.CONDUCTOR_LIMIT)
if not np.array_equal(~np.isnan(ours), ok) or not np.allclose(ours[ok], newton[ok], rtol=1e-9, atol=0):
    sys.exit("numpy's Newton and rodtemp disagree")

out = np.empty(rows)
cores = os.cpu_count()
contenders = [
    (f"`rodtemp.center_temperature` (default: {cores} threads)", lambda: rodtemp.center_temperature(q, R, Ts)),
    ("`rodtemp.center_temperature`, `threads=2`", lambda: rodtemp.center_temperature(q, R, Ts, threads=2)),
    ("`rodtemp.center_temperature`, `threads=1`", lambda: rodtemp.center_temperature(q, R, Ts, threads=1)),
    (
        "`rodtemp.center_temperature`, `threads=2, out=`",
        lambda: rodtemp.center_temperature(q, R, Ts, threads=2, out=out),
    ),
    (
        "`rodtemp.center_temperature`, `threads=1, out=`",
        lambda: rodtemp.center_temperature(q, R, Ts, threads=1, out=out),
    ),
    (
        "numpy Newton (`numpy_newton.center_temperatures`)",
        lambda: numpy_newton.center_temperatures(q, R, Ts, rodtemp.CONDUCTOR_LIMIT),
    ),
    ("numpy companion matrices (`numpy_batch.center_temperatures`)", lambda: center_temperatures(q, R, Ts)),
]
results = [(name, *timed(call)) for name, call in contenders]
fastest = results[0][1]
newton_median = results[-2][1]

print(
    f"{rows:,} rods in memory, median of {runs} runs after a warm-up; "
    f"the vector path on {rodtemp._rodtemp.VECTOR_TARGET}\n"
)
print("| call | median | min … max | rods per second | relative | numpy Newton's time over this |")
print("|---|---:|---:|---:|---:|---:|")
for name, median, low, high in results:
    print(
        f"| {name} | {median * 1e3:.1f} ms | {low * 1e3:.1f} … {high * 1e3:.1f} ms | {rows / median / 1e6:.1f} M "
        f"| {median / fastest:.2f} | {newton_median / median:.1f} |"
    )

# One rod a call, as a loop over a DataFrame's rows would make them.
single = 100_000
start = time.perf_counter()
for i in range(single):
    rodtemp.center_temperature(1e8, 0.005, 300.0)
per_call = (time.perf_counter() - start) / single
print(f"\nOne rod a call (Python floats in, a float out): {per_call * 1e6:.2f} µs a call")
