"""What the Python benchmarks share: a million rods (or ROWS) in the ranges
of bench/make_cases.py drawn by numpy from one seed, and the median of timed
calls after a warm-up."""
import statistics
import time

import numpy as np


def rods(rows, seed=4096):
    """q, R and Ts of `rows` rods, and the generator, for more of them."""
    rng = np.random.default_rng(seed)
    q = rng.uniform(1e7, 2e9, rows)
    R = rng.uniform(0.002, 0.008, rows)
    Ts = rng.uniform(250.0, 700.0, rows)
    return q, R, Ts, rng


def timed(call, runs):
    """Median, fastest and slowest of `runs` timed calls after one warm-up."""
    call()
    seconds = []
    for _ in range(runs):
        start = time.perf_counter()
        call()
        seconds.append(time.perf_counter() - start)
    return statistics.median(seconds), min(seconds), max(seconds)
